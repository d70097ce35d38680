#include "printout/schedule_printout.h"

#include <string>
#include <vector>

#include "report/change_lines.h"
#include "report/credit_lines.h"
#include "report/housing_lines.h"
#include "report/scenario_lines.h"
#include "schedule/calendar_walk.h"

namespace qx {

const PrintoutProfile kConventionalPrintout{
    .program = "QX002",
    .reportStyle = {.blankLinesBeforePageFeed = 4, .titleBlockExtraCount = false},
    .levelPayment = {.paymentRoundUpAddend = kStandardRoundUpAddend},
};

const PrintoutProfile kBalloonPrintout{
    .program = "QX004",
    .reportStyle = {.blankLinesBeforePageFeed = 0, .titleBlockExtraCount = true},
    .levelPayment = {.paymentRoundUpAddend = kBalloonPrinterRoundUpAddend},
};

const PrintoutProfile& printoutProfileOf(LoanKind kind) {
  return kind == LoanKind::balloon ? kBalloonPrintout : kConventionalPrintout;
}

namespace {

// The blocks before the schedule, a blank line between two: how a loan
// that changes changes, then what its extra payments save; the whole
// monthly payment's; the cost of credit's.
template <class A>
std::vector<std::string> summaryBlocksOf(const ComputedLoanOf<A>& loan) {
  std::vector<std::string> changes = changeLinesOf(loan);
  for (std::string& line : scenarioLinesOf(loan)) changes.push_back(std::move(line));
  std::vector<std::string> lines;
  for (const std::vector<std::string>& block : {changes, housingLinesOf(loan), creditLinesOf(loan)}) {
    if (!lines.empty() && !block.empty()) lines.emplace_back();
    lines.insert(lines.end(), block.begin(), block.end());
  }
  return lines;
}

// An answer of 1 or less prints one copy. A printer that has failed gets no
// further copies. `copiesPrinted` counts the copies sent, also when a signal
// ends the printout. The first copy is made, and kept for the others.
template <class A>
void printCopies(PrintedScheduleReportOf<A>& report, const Printer& printer, const ComputedLoanOf<A>& loan,
                 int16_t copiesAnswer, int16_t& copiesPrinted) {
  report.beginCopy(copiesAnswer > 1);
  report.printPaymentSummary(loan.table, summaryBlocksOf(loan));
  walkCalendarYears(loan.table, loan.terms, report);
  for (;;) {
    ++copiesPrinted;
    bool another = copiesAnswer > copiesPrinted && printer.status().isOk();
    report.endCopy(another);
    if (!another) return;
    report.printKeptCopy();
  }
}

}  // namespace

template <class A>
int16_t printScheduleCopies(const SchedulePrintout& printout, const ComputedLoanOf<A>& loan) {
  printout.printer.setDocumentTitle(printout.address.scheduleName);
  int16_t copies = 0;
  try {
    PrintedScheduleReportOf<A> report(printout.printer, printout.date, printout.rules, printout.address, loan.terms,
                                      printout.profile.reportStyle);
    printCopies(report, printout.printer, loan, printout.copiesAnswer, copies);
    report.endRun();
  } catch (const Interrupted& interrupted) {
    throw PrintoutInterrupted(interrupted.signal, copies);
  }
  return copies;
}

template int16_t printScheduleCopies(const SchedulePrintout&, const ComputedLoanOf<SinglePrecision>&);
template int16_t printScheduleCopies(const SchedulePrintout&, const ComputedLoanOf<ExactCents>&);

}  // namespace qx
