#include "apr/actuarial_equation.h"

#include <algorithm>
#include <vector>

// Declared here rather than through <quadmath.h>, which only GCC's own
// include folder holds; the library is GCC's libquadmath, which exact/ links.
extern "C" {
__float128 expm1q(__float128 x);
__float128 log1pq(__float128 x);
}

namespace qx {
namespace {

constexpr int kSearchRates = 200;
const Quad kSettled = static_cast<Quad>(1e-28);

Quad quadOf(Ratio ratio) { return static_cast<Quad>(ratio.numerator) / static_cast<Quad>(ratio.denominator); }
Quad magnitude(Quad value) { return value < 0 ? -value : value; }
// Neither infinite nor NaN: x - x is 0 only for a finite x.
bool isFinite(Quad value) { return value - value == 0; }
int signOf(Quad value) { return (value > 0) - (value < 0); }

Quad power(Quad base, int64_t exponent) {
  Quad result = 1;
  for (; exponent > 0; exponent >>= 1) {
    if (exponent & 1) result *= base;
    base *= base;
  }
  return result;
}

struct Evaluation {
  Quad balance = 0;  // advances less payments, at the start of the term
  Quad slope = 0;    // its derivative in the rate
};

// The equation's terms in the order of their whole unit periods, so that
// (1 + i)^q grows by one multiplication per step instead of a power each.
class Equation {
 public:
  explicit Equation(std::span<const TimedFlow> flows) {
    terms_.reserve(flows.size());
    for (const TimedFlow& flow : flows) {
      const Quad amount = static_cast<Quad>(flow.amount.value);
      terms_.push_back(
          {flow.kind == CashStream::Kind::advance ? amount : -amount, flow.time.whole, quadOf(flow.time.fraction)});
    }
    std::ranges::stable_sort(terms_, {}, &Term::whole);
  }

  Evaluation at(Quad rate) const {
    const Quad base = 1 + rate;
    Evaluation sum;
    Quad grown = 1;
    int64_t grownTo = 0;
    for (const Term& term : terms_) {
      if (term.whole != grownTo) {
        grown *= power(base, term.whole - grownTo);
        grownTo = term.whole;
      }
      const Quad simple = 1 + term.fraction * rate;
      const Quad value = term.signedAmount / (simple * grown);
      sum.balance += value;
      sum.slope -= value * (term.fraction / simple + static_cast<Quad>(term.whole) / base);
    }
    return sum;
  }

 private:
  struct Term {
    Quad signedAmount;
    int64_t whole;
    Quad fraction;
  };
  std::vector<Term> terms_;
};

// Where the search found the balance change sign: between `low` and
// `high`, or exactly at a searched rate when the two are equal.
struct Bracket {
  Quad low = 0;
  Quad high = 0;
  int lowSign = 0;
  // Where the straight line between the balances at the ends crosses 0.
  Quad interpolated = 0;
};

struct Search {
  int signChanges = 0;
  Bracket bracket;
};

Search searchSignChanges(const Equation& equation) {
  const Quad from = log1pq(static_cast<Quad>(kLeastUnitRate));
  const Quad to = log1pq(static_cast<Quad>(kMostUnitRate));
  Search search;
  int lastSign = 0;
  Quad lastRate = 0, lastBalance = 0;
  for (int k = 0; k < kSearchRates; ++k) {
    const Quad rate = expm1q(from + (to - from) * k / (kSearchRates - 1));
    const Quad balance = equation.at(rate).balance;
    if (!isFinite(balance)) continue;
    const int sign = signOf(balance);
    if (sign == 0) {
      ++search.signChanges;
      search.bracket = {rate, rate, 0, rate};
    } else if (lastSign != 0 && sign != lastSign) {
      ++search.signChanges;
      search.bracket = {lastRate, rate, lastSign, lastRate - lastBalance * (rate - lastRate) / (balance - lastBalance)};
    }
    lastSign = sign;
    lastRate = rate;
    lastBalance = balance;
  }
  return search;
}

// Newton's iteration kept inside the bracket: a step that would leave it,
// or that would not halve the distance as fast as halving the bracket, is
// replaced by a halving.
AprResult<UnitRate> refine(const Equation& equation, Bracket bracket, const SolverSettings& settings) {
  Quad rate = std::clamp(settings.start.value_or(bracket.interpolated), bracket.low, bracket.high);
  Quad lastStep = bracket.high - bracket.low;
  for (int iteration = 1; iteration <= settings.iterationLimit; ++iteration) {
    const Evaluation here = equation.at(rate);
    if (here.balance == 0) return UnitRate{rate, iteration};
    if (signOf(here.balance) == bracket.lowSign) {
      bracket.low = rate;
    } else {
      bracket.high = rate;
    }
    Quad next = rate - here.balance / here.slope;
    const bool newtonHolds = isFinite(next) && next > bracket.low && next < bracket.high &&
                             magnitude(2 * here.balance) <= magnitude(lastStep * here.slope);
    if (!newtonHolds) next = (bracket.low + bracket.high) / 2;
    lastStep = next - rate;
    if (magnitude(lastStep) <= kSettled * (1 + next) || bracket.high - bracket.low <= kSettled * (1 + next)) {
      return UnitRate{next, iteration};
    }
    rate = next;
  }
  return AprFailure{AprFailureKind::noConvergence};
}

}  // namespace

AprResult<UnitRate> solveUnitRate(std::span<const TimedFlow> flows, const SolverSettings& settings) {
  const Equation equation(flows);
  const Search search = searchSignChanges(equation);
  if (search.signChanges == 0) return AprFailure{AprFailureKind::noSolution};
  if (search.signChanges > 1) return AprFailure{AprFailureKind::severalSolutions};
  if (search.bracket.lowSign == 0) return UnitRate{search.bracket.low, 0};
  return refine(equation, search.bracket, settings);
}

Quad equationBalance(std::span<const TimedFlow> flows, Quad rate) { return Equation(flows).at(rate).balance; }

}  // namespace qx
