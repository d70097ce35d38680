#pragma once

#include <array>

#include "exact/cents.h"
#include "exact/decimal.h"

namespace qx {

// How fast borrowers repay ahead of schedule, as the market states it: a
// constant annual rate (CPR), or a multiple of the standard ramp (PSA).
struct PrepaymentSpeed {
  enum class Measure { none, cpr, psa };
  Measure measure = Measure::none;
  // cpr: the annual fraction of the balance prepaid (0.06 for 6%); psa:
  // the multiple of the standard ramp (1.5 for 150%).
  Decimal rate;

  bool given() const { return measure != Measure::none; }
};

// The standard ramp: 0.2% CPR in the first month of a loan's age, 0.2%
// more each month, 6% from month 30 on.
inline constexpr int kRampMonths = 30;

// The annual rate of `speed` in month `age` of a loan (1 is its first
// payment): the CPR itself, or min(age, 30) x 0.2% times the PSA multiple,
// exact to Decimal::kMaxScale places. 0 without a speed or before month 1.
Decimal conditionalRateIn(const PrepaymentSpeed& speed, int age);

// The single monthly mortality of an annual rate from 0 to 1: the monthly
// fraction that compounds to it over twelve months, 1 - (1 - cpr)^(1/12).
// Held in quadruple precision (a 113-bit significand, some 34 digits).
struct MonthlyMortality {
  __float128 share = 0;
};
MonthlyMortality monthlyMortalityOf(Decimal annualRate);
// The same to 18 places, halves up: what it is, for a reader.
Decimal decimalOf(MonthlyMortality mortality);

// What a payment prepays of the balance its scheduled principal leaves:
// that balance times the month's mortality, to the cent, halves up.
// Plain values, made once a loan and kept for its table; their making
// keeps the mortalities of the last few speeds per thread, since a
// portfolio's loans share a handful and each takes logarithms in quadruple
// precision.
class SpeedPrepayment {
 public:
  SpeedPrepayment() = default;
  explicit SpeedPrepayment(const PrepaymentSpeed& speed);

  // The part of `remaining` prepaid with payment `age` (from 1); nothing
  // of a balance of 0 or less.
  Cents prepaidOf(int age, Cents remaining) const;

 private:
  bool given_ = false;
  // Months 1 to 30 of the ramp at index 0 to 29; a CPR fills them all alike.
  std::array<MonthlyMortality, kRampMonths> mortality_{};
};

}  // namespace qx
