#pragma once

#include <string_view>

#include "dialog/opening_block.h"
#include "dialog/terms_dialog.h"
#include "printed/printed_report.h"
#include "printer/stop_signals.h"
#include "program/runtime.h"
#include "schedule/amortization.h"
#include "schedule/level_payment.h"

namespace qx {

// Everything that sets QX002 and QX004 apart; the run itself is the same.
struct PrinterProgramProfile {
  OpeningBlock opening;
  const TermsDialogProfile& termsDialog;
  PrintedReportStyle reportStyle;
  LevelPaymentRule levelPayment;
  std::string_view printingNotice;
  int emptyRowsBeforeClosingRow;
};

extern const PrinterProgramProfile kQX002Profile;  // conventional
extern const PrinterProgramProfile kQX004Profile;  // balloon

// The table a copy of the program's printout is built from.
AmortizationTable scheduleTable(const LoanTerms& terms, const PrinterProgramProfile& profile);

// One printout of a schedule: where it goes, what it shows, how many copies
// were asked for (1 or less prints one) and the arithmetic of its figures.
struct SchedulePrintout {
  Printer& printer;
  DateService& date;
  const RuleTexts& rules;
  const ScheduleAddress& address;
  const LoanTerms& terms;
  const PrinterProgramProfile& program;
  int16_t copiesAnswer = 1;
  Arithmetic arithmetic = Arithmetic::single;
};

// What ends a printout cut short by a signal to stop: the signal, and the
// copies counted as sent by then, for the journal.
struct PrintoutInterrupted : Interrupted {
  int16_t copiesSent = 0;
};

// Every copy of the printout and the last form feed, as the program prints
// them; gives the copies sent. The printer stays open. A signal to stop
// ends the printout with PrintoutInterrupted.
int16_t printScheduleCopies(const SchedulePrintout& printout);

// Opening, date, address, terms and copies questions, the printout, and the
// hand-over to the menu.
Transfer runPrinterSchedule(Runtime& runtime, const PrinterProgramProfile& profile);

}  // namespace qx
