#include "schedule/prepayment.h"

#include <algorithm>

// Declared here rather than through <quadmath.h>, which only GCC's own
// include folder holds; the library itself is GCC's libquadmath, which
// exact/ links.
extern "C" {
__float128 expm1q(__float128 x);
__float128 log1pq(__float128 x);
}

namespace qx {
namespace {

using Quad = __float128;

// The ramp's step: 0.2% a month.
constexpr Decimal kRampStep{2, 3};

Quad quadOf(Decimal value) {
  return static_cast<Quad>(value.mantissa) / static_cast<Quad>(powerOfTen128(value.scale));
}

bool same(const PrepaymentSpeed& a, const PrepaymentSpeed& b) {
  return a.measure == b.measure && a.rate.mantissa == b.rate.mantissa && a.rate.scale == b.rate.scale;
}

struct KeptSpeed {
  PrepaymentSpeed speed;
  std::array<MonthlyMortality, kRampMonths> mortality{};
};

std::array<MonthlyMortality, kRampMonths> mortalitiesOf(const PrepaymentSpeed& speed) {
  std::array<MonthlyMortality, kRampMonths> mortality{};
  if (speed.measure == PrepaymentSpeed::Measure::cpr) {
    mortality.fill(monthlyMortalityOf(speed.rate));
    return mortality;
  }
  for (int age = 1; age <= kRampMonths; ++age) mortality[age - 1] = monthlyMortalityOf(conditionalRateIn(speed, age));
  return mortality;
}

const std::array<MonthlyMortality, kRampMonths>& recentMortalities(const PrepaymentSpeed& speed) {
  constexpr size_t kKept = 8;
  thread_local std::array<KeptSpeed, kKept> kept{};
  thread_local size_t next = 0;
  // A slot not yet filled holds no speed, which is never looked up here.
  for (const KeptSpeed& known : kept) {
    if (same(known.speed, speed)) return known.mortality;
  }
  KeptSpeed& slot = kept[next];
  next = (next + 1) % kKept;
  slot = KeptSpeed{speed, mortalitiesOf(speed)};
  return slot.mortality;
}

}  // namespace

Decimal conditionalRateIn(const PrepaymentSpeed& speed, int age) {
  if (age < 1) return Decimal{};
  switch (speed.measure) {
    case PrepaymentSpeed::Measure::none:
      return Decimal{};
    case PrepaymentSpeed::Measure::cpr:
      return speed.rate;
    case PrepaymentSpeed::Measure::psa: {
      const Decimal ramp{kRampStep.mantissa * std::min(age, kRampMonths), kRampStep.scale};
      const Result<Decimal> rate = product(ramp, speed.rate);
      return rate ? *rate : Decimal{};
    }
  }
  return Decimal{};
}

MonthlyMortality monthlyMortalityOf(Decimal annualRate) {
  const Quad cpr = quadOf(annualRate);
  if (!(cpr > 0)) return {};
  if (!(cpr < 1)) return {Quad{1}};
  // 1 - (1 - cpr)^(1/12) = -expm1(log1p(-cpr) / 12), without the
  // cancellation of the plain form at small rates.
  return {-expm1q(log1pq(-cpr) / 12)};
}

Decimal decimalOf(MonthlyMortality mortality) {
  constexpr int kPlaces = 18;
  const Quad scaled = mortality.share * static_cast<Quad>(powerOfTen128(kPlaces)) + Quad{0.5};
  __int128 whole = static_cast<__int128>(scaled);
  if (static_cast<Quad>(whole) > scaled) whole -= 1;
  return normalized(Decimal{whole, kPlaces});
}

SpeedPrepayment::SpeedPrepayment(const PrepaymentSpeed& speed) : given_(speed.given()) {
  if (given_) mortality_ = recentMortalities(speed);
}

Cents SpeedPrepayment::prepaidOf(int age, Cents remaining) const {
  if (!given_ || age < 1 || remaining.value <= 0) return Cents{};
  const MonthlyMortality mortality = mortality_[static_cast<size_t>(std::min(age, kRampMonths) - 1)];
  // A share of at most 1 of a balance within the cents' range stays in it.
  return nearestCent(static_cast<Quad>(remaining.value) * mortality.share).value_or(remaining);
}

}  // namespace qx
