/*
 * Checks the monthly premium, the loan-to-value and the payment that ends the insurance against
 * hand-worked figures. The termination tests pass short made-up balance lists instead of real
 * amortizations, so each threshold, tie and early payoff falls on a known payment.
 */
#include "housing/mortgage_insurance.h"

#include <gtest/gtest.h>

#include <vector>

namespace qx {
namespace {

// Dereferenced without a check: the text must parse as a decimal.
Decimal d(const char* text) { return *parseDecimal(text); }

TEST(MonthlyPremiumTest, YearlyRateOfTheOriginalAmountOrTheMonthlyAmount) {
  struct Case {
    InsurancePremium premium;
    int64_t amount;
    int64_t expected;  // by hand: amount x rate / 12, halves up
  };
  using Basis = InsurancePremium::Basis;
  // The last case fills in both a rate and an amount to show that the basis alone decides: with
  // none, neither is charged.
  const std::vector<Case> cases = {
      {{.basis = Basis::yearlyRate, .yearlyRate = d(".0061")}, 16200000, 8235},   // 988.20 / 12
      {{.basis = Basis::yearlyRate, .yearlyRate = d(".0055")}, 19000000, 8708},   // 87.0833...
      {{.basis = Basis::yearlyRate, .yearlyRate = d(".006")}, 1000, 1},           // half a cent goes up
      {{.basis = Basis::yearlyRate, .yearlyRate = d(".006")}, 999, 0},            // 0.4995 of a cent
      {{.basis = Basis::monthlyAmount, .monthlyAmount = Cents{8235}}, 16200000, 8235},
      {{.basis = Basis::none, .yearlyRate = d(".01"), .monthlyAmount = Cents{1}}, 16200000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(monthlyPremium(c.premium, Cents{c.amount}).value, c.expected) << c.amount;
  }
}

TEST(LoanToValueTest, APercentageToTwoPlacesHalvesUp) {
  struct Case {
    int64_t balance, value;
    const char* expected;  // by hand: balance x 100 / value
  };
  // The pair at 20000 and 20001 sits on either side of the rounding boundary.
  const std::vector<Case> cases = {
      {16200000, 18000000, "90.00"},
      {14388437, 18000000, "79.94"},  // 79.93576...
      {1, 20000, "0.01"},             // 0.005 exactly goes up
      {1, 20001, "0.00"},             // just under 0.005
      {18000000, 18000000, "100.00"},
      {0, 18000000, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loanToValue(Cents{c.balance}, Cents{c.value}), d(c.expected)) << c.balance << " of " << c.value;
  }
}

// Hand-made balances on a $100,000 home, where 80% is $80,000.00 and 78%
// $78,000.00; each figure below read off the balances by hand.
TEST(TerminationTest, TheEarliestWayEndsIt) {
  // The last payment charged is the earliest of the scheduled 78%, the midpoint and the last
  // payment made. In the lump sum case these are 4, 6 and 3, so the loan's repayment ends it at 3.
  struct Case {
    const char* what;
    std::vector<int64_t> scheduled;  // whole dollars after each payment
    std::vector<int64_t> actual;
    int amortizationPayments;
    InsuranceEnd end;
    int lastCharged;
    int midpoint;
    // The earlier 80% payment of the two lists, absent if neither reaches it before lastCharged.
    // In the last case the schedule gets there at payment 2 and the payments made at 3, so 2 is
    // expected.
    std::optional<int> cancellationFrom;
  };
  const std::vector<Case> cases = {
      {"78% exactly is reached", {85000, 81000, 80000, 78000, 70000}, {85000, 81000, 80000, 78000, 70000}, 20,
       InsuranceEnd::automaticTermination, 4, 10, 3},
      {"the midpoint of an odd amortization is its middle payment", {90000, 89000, 88000, 87000, 86000, 85000},
       {90000, 89000, 88000, 87000, 86000, 85000}, 7, InsuranceEnd::finalTermination, 4, 4, std::nullopt},
      {"a tie with the midpoint is told as automatic", {85000, 82000, 79000, 78000, 70000, 60000},
       {85000, 82000, 79000, 78000, 70000, 60000}, 8, InsuranceEnd::automaticTermination, 4, 4, 3},
      {"repaid by a lump sum before either", {85000, 82000, 80000, 78000, 70000, 60000}, {84000, 79000, 0}, 12,
       InsuranceEnd::loanRepaid, 3, 6, 2},
      {"a balloon due before 78% and the midpoint", {88000, 86000, 84000}, {88000, 86000, 84000}, 360,
       InsuranceEnd::loanRepaid, 3, 180, std::nullopt},
      {"the payments made reach 80% after the schedule does", {85000, 80000, 78000}, {85000, 82000, 80000}, 360,
       InsuranceEnd::automaticTermination, 3, 180, 2},
  };
  auto inCents = [](const std::vector<int64_t>& wholeDollars) {
    std::vector<Cents> cents;
    for (int64_t dollars : wholeDollars) cents.push_back(Cents{dollars * 100});
    return cents;
  };
  for (const Case& c : cases) {
    // Named vectors, because the loan passed below holds spans that must stay valid through the
    // call.
    const std::vector<Cents> scheduled = inCents(c.scheduled);
    const std::vector<Cents> actual = inCents(c.actual);
    // The loan starts at 90% of the value. At 80% or below, the function would return early with
    // no insurance required and never search the balances.
    const InsuranceTermination found =
        insuranceTerminationOf({.originalValue = Cents{10000000}, .originalAmount = Cents{9000000},
                                .scheduled = scheduled, .actual = actual,
                                .amortizationPayments = c.amortizationPayments});
    EXPECT_EQ(found.end, c.end) << c.what;
    EXPECT_EQ(found.lastCharged, c.lastCharged) << c.what;
    EXPECT_EQ(found.midpoint, c.midpoint) << c.what;
    EXPECT_EQ(found.cancellationFrom, c.cancellationFrom) << c.what;
  }
}

TEST(TerminationTest, ACentAboveTheShareHasNotReachedIt) {
  // The first two balances would round to 80.00 and 78.00, yet each is one cent over its share.
  // The comparison is exact, so 80% is reached at the second payment and 78% at the third.
  const std::vector<Cents> balances = {Cents{8000001}, Cents{7800001}, Cents{7800000}};
  const InsuranceTermination found =
      insuranceTerminationOf({.originalValue = Cents{10000000}, .originalAmount = Cents{9000000},
                              .scheduled = balances, .actual = balances, .amortizationPayments = 360});
  // Stops the test before either optional is dereferenced empty.
  ASSERT_TRUE(found.scheduledCancellation && found.scheduledTermination);
  EXPECT_EQ(found.scheduledCancellation->payment, 2);
  EXPECT_EQ(found.scheduledTermination->payment, 3);
  EXPECT_EQ(found.scheduledTermination->loanToValue, d("78.00"));
}

}  // namespace
}  // namespace qx
