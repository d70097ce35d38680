/*
 * Joins the checked costs and the loan's schedules into one set of figures. The insurance's end is
 * found first, since it decides which payments carry the premium.
 */
#include "housing/housing_figures.h"

namespace qx {

HousingFigures housingFiguresOf(const HomeCosts& costs, const HousingSchedule& schedule) {
  HousingFigures figures{.costs = costs,
                         .monthlyPremium = monthlyPremium(costs.mortgageInsurance, costs.loanAmount)};
  // Without a value there is no loan-to-value, and the reading refused any
  // mortgage insurance: no payment carries it.
  InsuranceTermination none;
  if (costs.originalValue) {
    figures.insurance = insuranceTerminationOf({.originalValue = *costs.originalValue,
                                                .originalAmount = costs.loanAmount,
                                                .scheduled = schedule.scheduled,
                                                .actual = schedule.actual,
                                                .amortizationPayments = schedule.amortizationPayments});
  }
  // A default termination has lastCharged 0, so it marks no payment as insured.
  figures.payments = paymentPartsOf(costs, figures.insurance.value_or(none), schedule.loanPayments);
  // The summary and the years are both derived from these payments, so they must be filled first.
  figures.summary = summaryOf(figures.payments);
  figures.years = yearPartsOf(figures.payments, schedule.firstMonth, schedule.firstYear);
  return figures;
}

}  // namespace qx
