#include "apr/actuarial_equation.h"

#include <gtest/gtest.h>

#include <vector>

namespace qx {
namespace {

using Kind = CashStream::Kind;

TimedFlow flow(Kind kind, int64_t cents, int64_t whole, Ratio fraction = {0, 1}) {
  return {kind, Cents::of(cents), {whole, fraction}};
}

double asDouble(Quad value) { return static_cast<double>(value); }

// 100 advanced, 230 paid a period later, 132 advanced a period after that:
// 100 - 230 v + 132 v^2 = 0 at v = 1/1.1 and v = 1/1.2, so 10% and 20%
// a period both solve it (worked by hand).
TEST(SolveUnitRate, RefusesToChooseBetweenSeveralRates) {
  const std::vector<TimedFlow> flows = {flow(Kind::advance, 100, 0), flow(Kind::payment, 230, 1),
                                        flow(Kind::advance, 132, 2)};
  EXPECT_NEAR(asDouble(equationBalance(flows, static_cast<Quad>(0.1))), 0, 1e-12);
  EXPECT_NEAR(asDouble(equationBalance(flows, static_cast<Quad>(0.2))), 0, 1e-12);
  const AprResult<UnitRate> result = solveUnitRate(flows);
  ASSERT_FALSE(result.ok()) << asDouble(result.value().rate);
  EXPECT_EQ(result.error().kind, AprFailureKind::severalSolutions);
}

TEST(SolveUnitRate, FailsWhereNoRateInReachSolves) {
  struct Case {
    const char* name;
    std::vector<TimedFlow> flows;
  };
  const std::vector<Case> cases = {
      // Repaid at once, and more later: worth more than the advance at any rate.
      {"repaid at once", {flow(Kind::advance, 1000, 0), flow(Kind::payment, 1000, 0), flow(Kind::payment, 10, 1)}},
      // 1 of 1,000,000 repaid: below -99% a period.
      {"next to nothing repaid", {flow(Kind::advance, 1000000, 0), flow(Kind::payment, 1, 1)}},
      // 2,000 times the advance a period later: above 1000% a period.
      {"a fortune repaid", {flow(Kind::advance, 1, 0), flow(Kind::payment, 2000, 1)}},
  };
  for (const Case& c : cases) {
    const AprResult<UnitRate> result = solveUnitRate(c.flows);
    ASSERT_FALSE(result.ok()) << c.name << ": " << asDouble(result.value().rate);
    EXPECT_EQ(result.error().kind, AprFailureKind::noSolution) << c.name;
  }
}

// 1,000 advanced and 1,100 paid one period and a half later, the half at
// simple interest: 1000 (1 + i/2)(1 + i) = 1100, so i^2/2 + 3i/2 - 0.1 = 0,
// i = (-3/2 + sqrt(9/4 + 0.2)) = 0.0652475842498527... (worked by hand).
TEST(SolveUnitRate, SettlesOnTheRootFromAnyStartAndCountsItsSteps) {
  const std::vector<TimedFlow> flows = {flow(Kind::advance, 100000, 0), flow(Kind::payment, 110000, 1, {1, 2})};
  const double root = 0.06524758424985277;
  int mostSteps = 0;
  for (const double start : {-0.99, -0.5, 0.0, 0.0652, 0.07, 3.0, 1000.0}) {
    const AprResult<UnitRate> result = solveUnitRate(flows, {.start = start});
    ASSERT_TRUE(result.ok()) << start;
    EXPECT_NEAR(asDouble(result.value().rate), root, 1e-15) << start;
    EXPECT_GT(result.value().iterations, 0);
    mostSteps = std::max(mostSteps, result.value().iterations);
  }
  EXPECT_LE(mostSteps, 12);
  // The quad-precision root itself, not only its double: the balance there
  // is nothing next to the amounts.
  const Quad rate = solveUnitRate(flows).value().rate;
  EXPECT_LT(asDouble(equationBalance(flows, rate)), 1e-20);
  EXPECT_GT(asDouble(equationBalance(flows, rate)), -1e-20);
}

TEST(SolveUnitRate, StopsAtItsLimitWithoutAFigure) {
  const std::vector<TimedFlow> flows = {flow(Kind::advance, 100000, 0), flow(Kind::payment, 110000, 1, {1, 2})};
  const AprResult<UnitRate> result = solveUnitRate(flows, {.start = 0.5, .iterationLimit = 2});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, AprFailureKind::noConvergence);
}

}  // namespace
}  // namespace qx
