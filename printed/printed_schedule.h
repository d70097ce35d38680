#pragma once

#include <string_view>

#include "dialog/opening_block.h"
#include "dialog/terms_dialog.h"
#include "printed/printed_report.h"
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

// Every copy of the printout and the last form feed, as the program prints
// them; an answer of 1 or less prints one copy. The printer stays open.
// `copiesSent`, when given, counts the copies sent, also when a signal to
// stop ends the printout (Interrupted). The figures are computed in
// `arithmetic`.
void printScheduleCopies(Printer& printer, DateService& date, const RuleTexts& rules,
                         const ScheduleAddress& address, const LoanTerms& terms,
                         const PrinterProgramProfile& profile, int16_t copiesAnswer,
                         int16_t* copiesSent = nullptr, Arithmetic arithmetic = Arithmetic::single);

// Opening, date, address, terms and copies questions, the printout, and the
// hand-over to the menu.
Transfer runPrinterSchedule(Runtime& runtime, const PrinterProgramProfile& profile);

}  // namespace qx
