#include "screen/screen_schedule.h"

#include <string>

#include "schedule/amortization.h"
#include "schedule/calendar_walk.h"
#include "screen/screen_programs.h"
#include "screen/screen_report.h"

namespace qx {

const ScreenProgramProfile kConventionalScreenProgram{
    .titleRow = "Conventional Mortgage Amortization Schedule",
    .firstDescriptionRow = "THIS PROGRAM WILL AMORTIZE A CONVENTIONAL MORTGAGE AND PROVIDE",
    .termsDialog = kScreenConventionalTerms,
    .levelPayment = LevelPaymentSource::computedFromTerms,
};

const ScreenProgramProfile kBalloonScreenProgram{
    .titleRow = "Balloon Mortgage Amortization Schedule",
    .firstDescriptionRow = "THIS PROGRAM WILL AMORTIZE A BALLOON MORTGAGE AND PROVIDE",
    .termsDialog = kScreenBalloonTerms,
    .levelPayment = LevelPaymentSource::fromDialog,
};

namespace {

void showOpeningBlock(Console& console, const ScreenProgramProfile& profile) {
  console.clear();
  console.printLine("QUORVALEX");
  console.printLine(std::string(profile.titleRow.size(), '-'));
  console.printLine(profile.titleRow);
  for (int i = 0; i < 3; ++i) console.printLine();
  console.printLine(profile.firstDescriptionRow);
  console.printLine("TAX BENEFIT PROJECTIONS FOR EACH YEAR OF THE LOAN.");
  for (int i = 0; i < 5; ++i) console.printLine();
}

// The payment of payments 1 to N - 1 that the program's table is built with.
float levelPaymentOf(const ScreenProgramProfile& profile, const LoanTerms& terms) {
  if (profile.levelPayment == LevelPaymentSource::fromDialog) return terms.monthlyPayment;
  return computeLevelPayment(terms.loanAmount, terms.annualRate, terms.termYears,
                             kStandardRoundUpAddend);
}

}  // namespace

Transfer runScreenSchedule(Runtime& runtime, const ScreenProgramProfile& profile) {
  Console& console = runtime.console;
  showOpeningBlock(console, profile);
  const LoanTerms terms = enterLoanTerms(console, profile.termsDialog);

  ScreenReport report(console, terms);
  report.showTerms();
  const AmortizationTable table =
      buildAmortizationTable(terms.loanAmount, terms.annualRate, terms.termYears,
                             levelPaymentOf(profile, terms));
  if (report.showPaymentCount(table)) {
    walkCalendarYears(table, terms, report);
  } else {
    report.finish();
  }
  return Transfer::handOver("QX000");
}

Transfer runQX001(Runtime& runtime) { return runScreenSchedule(runtime, kConventionalScreenProgram); }

Transfer runQX003(Runtime& runtime) { return runScreenSchedule(runtime, kBalloonScreenProgram); }

}  // namespace qx
