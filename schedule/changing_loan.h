#pragma once

#include "schedule/amortization.h"
#include "schedule/loan_terms.h"

namespace qx {

// The plan of the table of a loan that changes (changesOverTime): its rates
// along `path`, its payments of interest alone, how its payment is set, and
// with `withScenario` its extra principal and the recasts it asks for: after
// each payment with a lump sum, and after each year of the loan (12 or 26
// payments) in which an extra with every payment was paid.
ChangingPlan changingPlanOf(const LoanTerms& terms, RatePath path, bool withScenario);

// Its table, in exact cents.
ExactAmortizationTable changingTableOf(const LoanTerms& terms, RatePath path, bool withScenario);

}  // namespace qx
