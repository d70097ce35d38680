#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "apr/apr_result.h"
#include "apr/period.h"
#include "apr/transaction.h"
#include "exact/cents.h"

namespace qx {

using Quad = __float128;

// The time from the start of the term to a flow, in unit periods: whole
// ones, and what is left as a fraction of one (below 1).
struct UnitTime {
  int64_t whole = 0;
  Ratio fraction;

  friend bool operator==(const UnitTime&, const UnitTime&) = default;
};

// An advance or a payment at its time.
struct TimedFlow {
  CashStream::Kind kind = CashStream::Kind::payment;
  Cents amount;
  UnitTime time;
};

// How the rate per unit period is found.
struct SolverSettings {
  // The rate per unit period the iteration starts from (0.01 for 1%);
  // when not given, where the straight line between the balances at the
  // ends of the bracket the search found crosses 0. A start outside that
  // bracket is taken to its nearer end.
  std::optional<Quad> start;
  // The most steps of the iteration before it counts as not converging.
  int iterationLimit = 100;
};

// The rate per unit period that solves the equation, and the steps the
// iteration took to settle on it.
struct UnitRate {
  Quad rate = 0;
  int iterations = 0;
};

// The bounds of the rate per unit period searched for a solution: from
// -99% to 1000% a unit period, far beyond any loan.
inline constexpr double kLeastUnitRate = -0.99;
inline constexpr double kMostUnitRate = 1000;

// Solves the general equation of the actuarial method,
//
//   sum of A / ((1 + e i)(1 + i)^q) over the advances
//     = sum of P / ((1 + f i)(1 + i)^t) over the payments,
//
// q and t the whole unit periods from the start of the term and e and f the
// fractions left over, for i, the rate per unit period, in quad precision
// (113-bit significand). A search over 200 rates spread evenly in log(1 + i)
// between the bounds brackets each sign change; exactly one must be found
// (noSolution for none, severalSolutions for more). Newton's iteration then
// runs inside that bracket, with a halving of the bracket wherever a step
// would leave it or gain too little, until a step moves the rate by less
// than 1e-28 of 1 + i (noConvergence past the settings' limit).
// A negative rate is a solution like any other: payments that repay less
// than was advanced. The amounts are above 0. A pure function: any thread.
AprResult<UnitRate> solveUnitRate(std::span<const TimedFlow> flows, const SolverSettings& settings = {});

// What the advances less the payments are worth at the start of the term
// at rate `rate` per unit period: 0 at the solution.
Quad equationBalance(std::span<const TimedFlow> flows, Quad rate);

}  // namespace qx
