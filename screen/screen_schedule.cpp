/*
 * Shows an amortization schedule on the console for two loan kinds that share one path and differ
 * only in their constant profiles. The loan terms do not depend on the number type, so they are
 * read first; the arithmetic set in the runtime then picks the type that table and report are
 * built on. The profile's payment rule goes to both the dialog and the table.
 */
#include "screen/screen_schedule.h"

#include "schedule/amortization.h"
#include "schedule/calendar_walk.h"
#include "schedule/level_payment.h"
#include "screen/screen_programs.h"

namespace qx {

const ScreenProgramProfile kQX001Profile{
    .opening = {.titleRow = "Conventional Mortgage Amortization Schedule",
                .firstDescriptionRow = "THIS PROGRAM WILL AMORTIZE A CONVENTIONAL MORTGAGE AND PROVIDE",
                .blankRowsAfterTitle = 3,
                .blankRowsAfterDescription = 5},
    .termsDialog = kScreenConventionalTerms,
    .layout = kConventionalScreenLayout,
    .levelPayment = {.paymentRoundUpAddend = kStandardRoundUpAddend},
};

const ScreenProgramProfile kQX003Profile{
    .opening = {.titleRow = "Balloon Mortgage Amortization Schedule",
                .firstDescriptionRow = "THIS PROGRAM WILL AMORTIZE A BALLOON MORTGAGE AND PROVIDE",
                .blankRowsAfterTitle = 3,
                .blankRowsAfterDescription = 5},
    .termsDialog = kScreenBalloonTerms,
    .layout = kBalloonScreenLayout,
    .levelPayment = {.paymentRoundUpAddend = kStandardRoundUpAddend},
};

namespace {

template <class A>
void showSchedule(Console& console, const ScreenProgramProfile& profile, const LoanTerms& terms) {
  ScreenReportOf<A> report(console, profile.layout, terms);
  report.showTerms();
  const AmortizationTableOf<A> table = scheduleTableOf<A>(profile.levelPayment, terms);
  // False means the user stopped at the summary. A one-year loan starting in July has two year
  // pages; S here shows neither, yet finish() must still put up the closing page.
  if (report.showPaymentCount(table)) {
    walkCalendarYears(table, terms, report);
  } else {
    report.finish();
  }
}

}  // namespace

Transfer runScreenSchedule(Runtime& runtime, const ScreenProgramProfile& profile) {
  Console& console = runtime.console;
  showOpeningBlock(console, profile.opening);
  const LoanTerms terms = enterLoanTerms(console, profile.termsDialog, profile.levelPayment, runtime.arithmetic);
  withArithmetic(runtime.arithmetic, [&]<class A>() { showSchedule<A>(console, profile, terms); });
  // Stopping early and reaching the last year both end here, since showSchedule reports no
  // outcome.
  return Transfer::handOver("QX000");
}

Transfer runQX001(Runtime& runtime) { return runScreenSchedule(runtime, kQX001Profile); }

Transfer runQX003(Runtime& runtime) { return runScreenSchedule(runtime, kQX003Profile); }

}  // namespace qx
