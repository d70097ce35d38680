#pragma once

#include "apr/actuarial_equation.h"
#include "apr/transaction.h"
#include "exact/cents.h"
#include "exact/decimal.h"

namespace qx {

// What makes a transaction irregular for the tolerance of its disclosed
// APR (Regulation Z, 12 CFR 1026.22(a)(3)): multiple advances, irregular
// payment periods, or irregular payment amounts, other than an irregular
// first period or an irregular first or final payment. Here:
// - multiple advances: advances on more than one date;
// - irregular periods: the periods between consecutive payment dates (see
//   gapsBetween) are not all the same; the first period, from the start
//   of the term to the first payment, is left out;
// - irregular amounts: the sums paid on the payment dates other than the
//   first and the last are not all the same.
struct TransactionShape {
  bool multipleAdvances = false;
  bool irregularPeriods = false;
  bool irregularAmounts = false;

  bool irregular() const { return multipleAdvances || irregularPeriods || irregularAmounts; }
};

// `transaction` has no fault (transactionFault). Pure, as is the check below:
// any thread.
TransactionShape shapeOf(const Transaction& transaction);

// Whether a disclosed APR is accurate: within 1/8 of a percentage point
// of the APR the method gives, above or below, or within 1/4 of a point
// for an irregular transaction (12 CFR 1026.22(a)(2) and (3)).
struct ToleranceCheck {
  Quad tolerance = 0;   // in percentage points: 0.125 or 0.25
  Quad difference = 0;  // disclosed less computed, in percentage points
  bool accurate = false;
};

// `disclosedPercent` as disclosed (9.75 for 9.75%); `computedPercent` as
// AprFigure::percent. A difference of exactly the tolerance is accurate.
ToleranceCheck checkDisclosedApr(Decimal disclosedPercent, Quad computedPercent, bool irregular);

// A mortgage's disclosed finance charge beside the actual one: accurate
// when understated by no more than $100, or overstated by any amount
// (12 CFR 1026.18(d)(1) and 1026.38(o)(2)).
inline constexpr Cents kFinanceChargeTolerance = {10000};
struct FinanceChargeCheck {
  Cents difference{};  // disclosed less actual
  bool accurate = false;
};
FinanceChargeCheck checkDisclosedFinanceCharge(Cents disclosed, Cents actual);

// The disclosed APR of a transaction secured by a dwelling (12 CFR
// 1026.22(a)(4) and (a)(5)). Besides the tolerance of checkDisclosedApr it
// is accurate when the disclosed finance charge is accurate and
// - (a)(4) the APR results from the disclosed finance charge: the APR of
//   the transaction with that finance charge, rounded to the places the
//   disclosed APR has (at least two), halves up, is the disclosed APR; or
// - (a)(5) the finance charge and the APR are both understated, or both
//   overstated, and the APR is closer to the actual one than the APR of
//   the disclosed charge is.
struct MortgageAprCheck {
  ToleranceCheck rate;               // (a)(2) or (a)(3)
  FinanceChargeCheck financeCharge;
  Quad aprOfDisclosedCharge = 0;     // percent
  bool resultsFromCharge = false;    // (a)(4)
  bool closerThanCharge = false;     // (a)(5)

  bool accurate() const {
    return rate.accurate || (financeCharge.accurate && (resultsFromCharge || closerThanCharge));
  }
};
MortgageAprCheck checkMortgageApr(Decimal disclosedPercent, Quad computedPercent, bool irregular,
                                  FinanceChargeCheck financeCharge, Quad aprOfDisclosedCharge);

}  // namespace qx
