#include "exact/cents.h"

#include <array>
#include <limits>

// Declared here rather than through <quadmath.h>, which only GCC's own
// include folder holds; the library itself is GCC's libquadmath.
extern "C" {
__float128 expm1q(__float128 x);
__float128 log1pq(__float128 x);
}

namespace qx {
namespace {

using Wide = __int128;
using Quad = __float128;

constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();

Cents saturated(Wide value) {
  if (value > kMost) return Cents{kMost};
  if (value < kLeast) return Cents{kLeast};
  return Cents{static_cast<int64_t>(value)};
}

Quad quadOf(Decimal value) {
  return static_cast<Quad>(value.mantissa) / static_cast<Quad>(powerOfTen128(value.scale));
}

}  // namespace

// floor(x + 1/2) of a finite value, or nothing beyond the cents' range.
std::optional<Cents> nearestCent(Quad cents) {
  if (!(cents < static_cast<Quad>(kMost) && cents > static_cast<Quad>(kLeast))) return std::nullopt;
  Quad half = cents + Quad{0.5};
  Wide whole = static_cast<Wide>(half);  // towards zero
  if (static_cast<Quad>(whole) > half) whole -= 1;
  return saturated(whole);
}

Cents operator+(Cents a, Cents b) {
  int64_t sum = 0;
  if (__builtin_add_overflow(a.value, b.value, &sum)) return Cents{b.value > 0 ? kMost : kLeast};
  return Cents{sum};
}

Cents operator-(Cents a, Cents b) {
  int64_t difference = 0;
  if (__builtin_sub_overflow(a.value, b.value, &difference)) return Cents{b.value < 0 ? kMost : kLeast};
  return Cents{difference};
}

Cents toCents(Decimal value) {
  const Result<Decimal> cents = roundedHalfUp(value, 2);
  // Only a value beyond 10^36 dollars leaves 128 bits: the end of the range.
  if (!cents) return Cents{value.mantissa > 0 ? kMost : kLeast};
  const Wide scaled = cents->scale == 2 ? cents->mantissa : cents->mantissa * powerOfTen128(2 - cents->scale);
  return saturated(scaled);
}

namespace {

// roundedProduct in 64 bits, for the sizes of every real loan: a month's
// interest is one of these for each payment of a portfolio.
std::optional<Cents> narrowRoundedProduct(Cents money, Decimal factor, int divisor) {
  constexpr int64_t kNarrow = int64_t{1} << 31;
  if (factor.scale > 9 || money.value >= kNarrow || money.value <= -kNarrow || factor.mantissa >= kNarrow ||
      factor.mantissa <= -kNarrow) {
    return std::nullopt;
  }
  const int64_t numerator = money.value * static_cast<int64_t>(factor.mantissa);
  const int64_t denominator = divisor * static_cast<int64_t>(powerOfTen128(factor.scale));
  int64_t quotient = numerator / denominator;
  int64_t remainder = numerator % denominator;
  if (remainder < 0) {
    quotient -= 1;
    remainder += denominator;
  }
  return Cents{remainder >= denominator - remainder ? quotient + 1 : quotient};
}

}  // namespace

Cents roundedProduct(Cents money, Decimal factor, int divisor) {
  if (std::optional<Cents> narrow = narrowRoundedProduct(money, factor, divisor)) return *narrow;
  Wide product = 0;
  const Wide denominator = static_cast<Wide>(divisor) * powerOfTen128(factor.scale);
  if (__builtin_mul_overflow(static_cast<Wide>(money.value), factor.mantissa, &product)) {
    bool positive = (money.value > 0) == (factor.mantissa > 0);
    return Cents{positive ? kMost : kLeast};
  }
  return saturated(roundedQuotient(product, denominator));
}

namespace {

bool same(Decimal a, Decimal b) { return a.mantissa == b.mantissa && a.scale == b.scale; }

// The rate's part of a level payment: the rate per payment i, and the
// growth (1 + i)^n - 1 over the n payments, without the cancellation of
// 1 - (1 + i)^-n at small rates.
struct RateGrowth {
  Decimal annualRate, perYear, periods;
  Quad i = 0;
  Quad growth = 0;
};

RateGrowth rateGrowthOf(Decimal annualRate, Decimal perYear, Decimal periods) {
  const Quad i = quadOf(annualRate) / quadOf(perYear);
  const Quad growth = i > Quad{-1} ? expm1q(quadOf(periods) * log1pq(i)) : Quad{0};
  return {annualRate, perYear, periods, i, growth};
}

// The same for the rates and terms met last. A portfolio's loans share a
// handful of them, and the logarithm and exponential in quadruple precision
// take longer than all the rest of a loan's payment; kept per thread, as
// the server computes in several.
const RateGrowth& recentRateGrowth(Decimal annualRate, Decimal perYear, Decimal periods) {
  constexpr size_t kKept = 16;
  // A slot not yet filled holds a rate of 0, which is never looked up here.
  thread_local std::array<RateGrowth, kKept> kept{};
  thread_local size_t next = 0;
  for (const RateGrowth& known : kept) {
    if (same(known.annualRate, annualRate) && same(known.periods, periods) && same(known.perYear, perYear)) {
      return known;
    }
  }
  RateGrowth& slot = kept[next];
  next = (next + 1) % kKept;
  slot = rateGrowthOf(annualRate, perYear, periods);
  return slot;
}

}  // namespace

std::optional<Cents> exactLevelPayment(Cents amount, Decimal annualRate, Decimal perYear, Decimal periods) {
  periods = normalized(periods);
  if (periods.mantissa <= 0 || perYear.mantissa <= 0) return std::nullopt;
  if (annualRate.isZero()) {
    if (periods.scale == 0) return saturated(roundedQuotient(amount.value, periods.mantissa));
    return nearestCent(static_cast<Quad>(amount.value) / quadOf(periods));
  }
  const RateGrowth& rate = recentRateGrowth(annualRate, perYear, periods);
  if (!(rate.i > Quad{-1})) return std::nullopt;
  // amount x i / (1 - (1 + i)^-n) = amount x i x (1 + 1 / growth).
  if (rate.growth == 0) return nearestCent(static_cast<Quad>(amount.value) / quadOf(periods));
  return nearestCent(static_cast<Quad>(amount.value) * rate.i * (Quad{1} + Quad{1} / rate.growth));
}

}  // namespace qx
