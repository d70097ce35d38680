#pragma once

#include <optional>
#include <vector>

#include "schedule/loan_terms.h"
#include "schedule/payment_dates.h"

namespace qx {

// A rate of a table from payment `fromPayment` on, until the next step.
// `change` marks a change date of an adjustable rate (the first step of
// every loan is none), where the payment may be computed again.
struct RateStep {
  int fromPayment = 1;
  Decimal rate;
  bool change = false;
};

// The rates of the loan's table, from payment 1: its one rate; for an
// adjustable loan the initial rate, then a step at each change date that
// falls within `payments`, along `path`. A change falls on the first payment
// in its month (fixedYears x 12 months after the first payment's month, then
// every adjustMonths): there the rate becomes the index in effect + the
// margin, rounded to an eighth of a point as the terms say, moved no more
// than the change's cap from the rate before it, then kept within the
// floor and the initial rate + the lifetime cap. The worst case takes each
// change to its cap upwards, the best case downwards.
std::vector<RateStep> rateStepsOf(const LoanTerms& terms, RatePath path, int payments);

// The rate to a whole multiple of 1/8 of a point (0.00125): the nearest
// (halves up), or the next one up or down.
Decimal toEighthOfAPoint(Decimal rate, RateRounding rounding);

// The index value in effect at a change in `month`: the last one dated at
// or before it, else the undated one; nothing when there is none.
std::optional<Decimal> indexAt(const std::vector<IndexValue>& index, PaymentMonth month);

// The months of the adjustable loan's changes within its first `payments`.
std::vector<PaymentMonth> changeMonthsOf(const LoanTerms& terms, int payments);

}  // namespace qx
