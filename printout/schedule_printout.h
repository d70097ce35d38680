#pragma once

#include <cstdint>
#include <string_view>

#include "date/date_service.h"
#include "loan/schedule_address.h"
#include "printer/printer.h"
#include "printer/stop_signals.h"
#include "printout/printed_report.h"
#include "schedule/computed_loan.h"
#include "schedule/level_payment.h"

namespace qx {

// How the office prints one kind of loan: its printer program's report
// style and level-payment rule, and the program the printout names. The
// printer programs and the command both print by these.
struct PrintoutProfile {
  std::string_view program;  // "QX002": the PDF's document title names it
  PrintedReportStyle reportStyle;
  LevelPaymentRule levelPayment;
};

extern const PrintoutProfile kConventionalPrintout;  // QX002's
extern const PrintoutProfile kBalloonPrintout;       // QX004's

const PrintoutProfile& printoutProfileOf(LoanKind kind);

// One printout of a schedule: where it goes, whose it is, how it is
// printed and how many copies were asked for (1 or less prints one).
struct SchedulePrintout {
  Printer& printer;
  DateService& date;
  const RuleTexts& rules;
  const ScheduleAddress& address;
  const PrintoutProfile& profile;
  int16_t copiesAnswer = 1;
};

// What ends a printout cut short by a signal to stop: the signal, and the
// copies counted as sent by then, for the journal.
struct PrintoutInterrupted : Interrupted {
  PrintoutInterrupted(int signal, int16_t copies) : Interrupted(signal), copiesSent(copies) {}
  int16_t copiesSent = 0;
};

// Every copy of the printout of `loan` and the last form feed; gives the
// copies sent. The printer stays open. A signal to stop ends the printout
// with PrintoutInterrupted.
template <class A>
int16_t printScheduleCopies(const SchedulePrintout& printout, const ComputedLoanOf<A>& loan);

}  // namespace qx
