#pragma once

#include "apr/actuarial_equation.h"
#include "apr/transaction.h"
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

}  // namespace qx
