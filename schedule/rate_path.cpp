/*
 * Builds the rates of a loan's table as steps, each starting at a payment number. rateStepsOf
 * begins with the initial rate and walks the months that changeMonthsOf gives. changedRate works
 * out each new rate from the one before it, so the changes must be taken in order. The limits are
 * converted once, in RateLimits, and then serve every change.
 */
#include "schedule/rate_path.h"

#include <algorithm>
#include <cmath>

#include "schedule/arithmetics.h"

namespace qx {
namespace {

constexpr int kEighthsPerUnit = 800;  // 1/8 of a point is 1/800

// The quotient of a by b (b above 0), rounded down, up or to the nearest
// with halves up.
__int128 dividedAs(__int128 a, __int128 b, RateRounding rounding) {
  __int128 down = a / b;
  if (a % b != 0 && a < 0) --down;  // towards minus infinity
  // The step above keeps rest within 0 to b - 1, so up and nearest need no case for negatives: -7
  // / 2 gives -4 with rest 1, and nearest then goes up to -3.
  const __int128 rest = a - down * b;
  switch (rounding) {
    case RateRounding::down:
      return down;
    case RateRounding::up:
      return rest == 0 ? down : down + 1;
    case RateRounding::nearest:
      break;
  }
  return 2 * rest >= b ? down + 1 : down;
}

int wholeMonths(float years) { return static_cast<int>(std::lround(static_cast<double>(years) * 12)); }

// Payment 1 is `month` itself, hence the + 1.
PaymentMonth monthsAfter(PaymentMonth month, int months) { return monthOfPayment(months + 1, month); }

// The rates of the terms a change is limited by, each taken once.
struct RateLimits {
  explicit RateLimits(const LoanTerms& terms)
      : margin(exactRate(terms.margin)),
        firstCap(exactRate(terms.firstCap)),
        periodicCap(exactRate(terms.periodicCap)),
        highest(exactRate(terms.annualRate) + exactRate(terms.lifetimeCap)),
        lowest(exactRate(terms.rateFloor)) {}
  Decimal margin;
  Decimal firstCap;
  Decimal periodicCap;
  Decimal highest;  // the initial rate + the lifetime cap
  Decimal lowest;   // the floor
};

// The rate of change `number` (from 1) after `before`.
Decimal changedRate(const LoanTerms& terms, const RateLimits& limits, RatePath path, int number, Decimal before,
                    PaymentMonth month) {
  const Decimal cap = number == 1 ? limits.firstCap : limits.periodicCap;
  const Decimal highest = std::min(before + cap, limits.highest);
  Decimal rate = path == RatePath::worstCase ? highest : before - cap;
  if (path == RatePath::index) {
    // The reader makes sure that every change has its index value.
    const Decimal index = indexAt(terms.index, month).value_or(Decimal{});
    // An index of 0.045 with a margin of 0.0275 gives 0.0725; after a rate of 0.05 with a cap of
    // 0.02 it stops at 0.07.
    rate = std::clamp(toEighthOfAPoint(exactRate(index) + limits.margin, terms.rounding), before - cap, before + cap);
  }
  // The floor comes last, so it wins where it lies above the cap or the lifetime limit.
  return std::max(std::min(rate, highest), limits.lowest);
}

}  // namespace

Decimal toEighthOfAPoint(Decimal rate, RateRounding rounding) {
  // 0.0731 is 58.48 eighths; the nearest is 58, and 58 x 125 at scale 5 is 0.0725.
  const __int128 eighths = dividedAs(rate.mantissa * kEighthsPerUnit, powerOfTen128(rate.scale), rounding);
  return normalized(Decimal{eighths * 125, 5});
}

std::optional<Decimal> indexAt(const std::vector<IndexValue>& index, PaymentMonth month) {
  std::optional<Decimal> found;
  for (const IndexValue& value : index) {
    // Stopping at the first later date relies on the values being in date order, with an undated
    // one in front.
    if (value.from && paymentNumberIn(month, *value.from) < 1) break;
    found = value.rate;
  }
  return found;
}

std::vector<PaymentMonth> changeMonthsOf(const LoanTerms& terms, int payments) {
  std::vector<PaymentMonth> months;
  // A step that rounds to 0 would keep the loop below on the same month, and it would not reach
  // its break.
  if (terms.kind != LoanKind::adjustable || terms.adjustMonths < 1) return months;
  const PaymentCalendar calendar = paymentCalendarOf(terms);
  const int every = static_cast<int>(std::lround(terms.adjustMonths));
  // With fixedYears 5 and adjustMonths 12, monthly payments from 01-2020 change in 01-2025
  // (payment 61), then 01-2026 (payment 73).
  for (int after = wholeMonths(terms.fixedYears);; after += every) {
    const PaymentMonth month = monthsAfter(calendar.first, after);
    if (calendar.firstPaymentIn(month) > payments) break;
    months.push_back(month);
  }
  return months;
}

std::vector<RateStep> rateStepsOf(const LoanTerms& terms, RatePath path, int payments) {
  std::vector<RateStep> steps = {RateStep{.fromPayment = 1, .rate = exactRate(terms.annualRate), .change = false}};
  const PaymentCalendar calendar = paymentCalendarOf(terms);
  const RateLimits limits(terms);
  int number = 0;
  for (const PaymentMonth month : changeMonthsOf(terms, payments)) {
    const Decimal rate = changedRate(terms, limits, path, ++number, steps.back().rate, month);
    steps.push_back(RateStep{.fromPayment = calendar.firstPaymentIn(month), .rate = rate, .change = true});
  }
  return steps;
}

}  // namespace qx
