#pragma once

#include <vector>

#include "apr/actuarial_equation.h"
#include "apr/apr_result.h"
#include "apr/transaction.h"
#include "apr/unit_period.h"
#include "exact/decimal.h"

namespace qx {

// The annual percentage rate of a transaction and how it was found.
struct AprFigure {
  UnitPeriod unitPeriod;
  Ratio unitPeriodsPerYear;    // 12 for a month; 365/255 for a term of 255 days
  Quad ratePerUnitPeriod = 0;  // 0.01 for 1%
  Quad percent = 0;            // the APR: the rate per unit period x unit periods a year, x 100
  int iterations = 0;          // the steps of the iteration (see solveUnitRate)
  // The time of each stream's first flow from the start of the term, in
  // the transaction's order; timedFlows gives every flow's.
  std::vector<UnitTime> streamStarts;
};

// The annual percentage rate of `transaction` by the actuarial method of
// Regulation Z (12 CFR 1026, Appendix J): the unit period chosen
// (chooseUnitPeriod), every advance and payment counted from the start of
// the term in unit periods (unitTimeOf), the general equation solved for
// the rate per unit period (solveUnitRate), times the unit periods in a
// year. A fault of the transaction (transactionFault) or of the iteration
// is the failure. A pure function: any thread.
AprResult<AprFigure> annualPercentageRate(const Transaction& transaction, const SolverSettings& settings = {});

// `percent` rounded to `places` decimals (0 to 12), halves up, as an exact
// decimal for the text of a figure: 9.685708... to 2 places is 9.69.
Decimal roundedPercent(Quad percent, int places);

}  // namespace qx
