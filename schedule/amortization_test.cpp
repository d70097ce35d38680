/*
 * Checks cent rounding, the level payment and both kinds of amortization table, against figures
 * worked out beforehand and against rules the rows must keep. The single-precision tests come
 * first and mostly compare floats for exact equality, so they pin the order of the arithmetic as
 * well as its result; values left unrounded go through inCents or EXPECT_FLOAT_EQ. One
 * parameterized test recomputes the rows from the loan's own terms. The exact tests at the end add
 * extra principal, first on a loan traced by hand, then on random loans where rules are checked
 * instead of figures. No test relies on another having run.
 */
#include "schedule/amortization.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace qx {
namespace {

// Whole cents of a value the engine leaves unrounded, as a mask shows it.
long long inCents(float value) { return std::llround(static_cast<double>(value) * 100.0); }

// The second addend lies two float steps below 0.9f, which is 0x3F666666. Comparing bits catches a
// shortened literal that would still look right when printed.
TEST(RoundingTest, AddendsHaveTheirSinglePrecisionBits) {
  EXPECT_EQ(std::bit_cast<uint32_t>(kStandardRoundUpAddend), 0x3F7D70A4u);
  EXPECT_EQ(std::bit_cast<uint32_t>(kBalloonPrinterRoundUpAddend), 0x3F666664u);
}

TEST(RoundingTest, RoundToCentTakesHalvesUpwards) {
  struct Case {
    float value;
    float expected;
  };
  // The negative cases show that floor is used, not rounding away from zero: -0.125 gives
  // floor(-12.5 + 0.5) = -12, so -0.12, while -0.126 gives floor(-12.1) = -13, so -0.13.
  const std::vector<Case> cases = {
      {100.004f, 100.00f}, {92.1151f, 92.12f}, {0.125f, 0.13f},
      {-0.125f, -0.12f},   {-0.126f, -0.13f},  {0.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(roundToCent(c.value), c.expected) << c.value;
}

// Both values overflow float once multiplied by 100 (1e37 becomes 1e39, above about 3.4e38), so
// the rounding must hand back its argument rather than infinity.
TEST(RoundingTest, HugeValuesKeepTheirValue) {
  EXPECT_EQ(roundToCent(1e37f), 1e37f);
  EXPECT_EQ(roundUpToCent(-3e38f, kStandardRoundUpAddend), -3e38f);
}

TEST(LevelPaymentTest, RoundsUpWithTheProgramsAddend) {
  struct Case {
    float amount, rate, years, addend, expected;
  };
  // The two ten-year rows differ in nothing but the addend. The unrounded payment is about
  // 111.0205: 11102.05 + 0.99 floors to 11103, while 11102.05 + 0.89999986 stays below 11103 and
  // floors to 11102. An amount already in whole cents is not pushed up, since 100000 + 0.99 floors
  // to 100000.
  const std::vector<Case> cases = {
      {10000, .12f, 1, kStandardRoundUpAddend, 888.49f},
      {10000, .06f, 10, kStandardRoundUpAddend, 111.03f},
      {10000, .06f, 10, kBalloonPrinterRoundUpAddend, 111.02f},
      {0, .12f, 30, kStandardRoundUpAddend, 0.0f},
      // No interest: the amount spread over the payments, rounded up.
      {12000, 0, 1, kStandardRoundUpAddend, 1000.00f},
      {10000, 0, 3, kStandardRoundUpAddend, 277.78f},
      // A rate too small to change 1 + i behaves as no interest.
      {12000, 1e-9f, 1, kStandardRoundUpAddend, 1000.00f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(computeLevelPayment(c.amount, c.rate, c.years, c.addend), c.expected)
        << c.amount << " at " << c.rate << " for " << c.years;
  }
}

TEST(LevelPaymentTest, UnsoundTermsGiveAFinitePayment) {
  struct Case {
    float rate, years;
  };
  // Terms of no payment, and rates at or below -12 where the power has no
  // real value, give no payment at all.
  const std::vector<Case> noPayment = {{.12f, 0}, {.12f, -5}, {.12f, 0.02f},
                                       {-12, 10}, {-24, 10},  {-30, 2.5f}};
  // 0.02 years is 0.24 of a payment and rounds to none. A rate of -12 makes 1 + i exactly 0, and
  // -24 makes it -1; both are turned away before the power is taken.
  for (const Case& c : noPayment) {
    EXPECT_EQ(computeLevelPayment(10000, c.rate, c.years, kStandardRoundUpAddend), 0.0f)
        << c.rate << " for " << c.years;
  }
  // Here 1 + i is about 0.0083, just above 0, so the early return is not taken. Raised to -480 it
  // is far beyond the float range, and the result must still be finite.
  EXPECT_TRUE(std::isfinite(computeLevelPayment(10000, -11.9f, 40, kStandardRoundUpAddend)));
  // Beyond forty years the payment is the forty-year one, as the table is.
  EXPECT_EQ(computeLevelPayment(10000, .12f, 45, kStandardRoundUpAddend),
            computeLevelPayment(10000, .12f, 40, kStandardRoundUpAddend));
}

TEST(AmortizationTableTest, OneYearAtTwelvePercent) {
  AmortizationTable table = buildAmortizationTable(10000, .12f, 1, 888.49f);
  EXPECT_EQ(table.monthlyRate, 0.01f);
  EXPECT_EQ(table.paymentCount, 12.0f);
  EXPECT_EQ(table.levelPayment, 888.49f);

  EXPECT_EQ(table.interest[1], 100.00f);
  EXPECT_EQ(table.principal[1], 788.49f);
  // The balance is a plain float difference, never rounded to the cent, so it is compared in whole
  // cents. The next interest is rounded: 9,211.51 x 0.01 = 92.1151 becomes 92.12.
  EXPECT_EQ(inCents(table.balance[1]), 921151);
  EXPECT_EQ(table.interest[2], 92.12f);
  EXPECT_EQ(table.principal[2], 796.37f);

  // The last payment is 879.67 + 8.80 = 888.47, two cents under the level one, because the level
  // payment was rounded up.
  EXPECT_EQ(inCents(table.finalPayment), 88847);
  EXPECT_EQ(inCents(table.principal[12]), 87967);
  EXPECT_EQ(table.interest[12], 8.80f);
  EXPECT_EQ(table.balance[12], 0.0f);
}

TEST(AmortizationTableTest, TypedPaymentIsNotRounded) {
  AmortizationTable table = buildAmortizationTable(10000, .12f, 5, 250.005f);
  EXPECT_EQ(table.levelPayment, 250.005f);
  EXPECT_EQ(table.interest[1], 100.00f);
  EXPECT_FLOAT_EQ(table.principal[1], 150.005f);
  EXPECT_FLOAT_EQ(table.balance[1], 9849.995f);
  // Interest is still rounded to the cent; the principal keeps the half cent.
  EXPECT_EQ(table.interest[2], 98.50f);
  EXPECT_FLOAT_EQ(table.principal[2], 151.505f);
}

// Index 480 is the last one the fixed arrays have, so this is the longest term they can hold.
TEST(AmortizationTableTest, FortyYearsFillIndexesOneTo480) {
  AmortizationTable table =
      buildAmortizationTable(100000, .10f, 40, computeLevelPayment(100000, .10f, 40, .99f));
  EXPECT_EQ(lastPaymentNumber(table), 480);
  EXPECT_EQ(table.principal[0], 0.0f);
  EXPECT_EQ(table.interest[0], 0.0f);
  EXPECT_EQ(table.balance[0], 0.0f);
  EXPECT_GT(table.interest[1], 0.0f);
  EXPECT_GT(table.balance[479], 0.0f);
  EXPECT_GT(table.principal[480], 0.0f);
  EXPECT_EQ(table.balance[480], 0.0f);
}

// 45 years would be 540 payments. The cap comes before the table is built, so payment 480 becomes
// the last and repays all that is still owed.
TEST(AmortizationTableTest, TermsBeyondFortyYearsStopAt480) {
  AmortizationTable table = buildAmortizationTable(100000, .10f, 45, 900);
  EXPECT_EQ(table.paymentCount, 480.0f);
  EXPECT_EQ(lastPaymentNumber(table), 480);
  EXPECT_EQ(table.balance[480], 0.0f);
  EXPECT_EQ(table.finalPayment, table.principal[480] + table.interest[480]);
}

TEST(AmortizationTableTest, LoanOfZeroIsAllZeros) {
  float payment = computeLevelPayment(0, .12f, 30, kStandardRoundUpAddend);
  AmortizationTable table = buildAmortizationTable(0, .12f, 30, payment);
  EXPECT_EQ(table.levelPayment, 0.0f);
  EXPECT_EQ(table.finalPayment, 0.0f);
  for (int k = 0; k <= maxPayments; ++k) {
    EXPECT_EQ(table.principal[k], 0.0f) << k;
    EXPECT_EQ(table.interest[k], 0.0f) << k;
    EXPECT_EQ(table.balance[k], 0.0f) << k;
  }
}

// A single-precision table does not stop when the balance is used up. Past payment 60 the balance
// is negative, so its interest is negative too and the principal, payment minus interest, exceeds
// the payment. Payment 120 still brings the balance to 0, which makes the final payment negative.
TEST(AmortizationTableTest, BalloonBeyondTheAmortizedYearsGoesNegative) {
  float payment = computeLevelPayment(10000, .12f, 5, kStandardRoundUpAddend);
  AmortizationTable table = buildAmortizationTable(10000, .12f, 10, payment);
  EXPECT_LT(table.balance[60], 0.0f);  // the rounded-up payment overpays
  EXPECT_LT(table.interest[70], 0.0f);
  EXPECT_GT(table.principal[70], payment);
  EXPECT_LT(table.finalPayment, 0.0f);
  EXPECT_EQ(table.finalPayment, table.principal[120] + table.interest[120]);
}

TEST(AmortizationTableTest, NoInterestRepaysTheAmountInEqualParts) {
  float payment = computeLevelPayment(10000, 0, 3, kStandardRoundUpAddend);
  AmortizationTable table = buildAmortizationTable(10000, 0, 3, payment);
  for (int k = 1; k <= 36; ++k) EXPECT_EQ(table.interest[k], 0.0f) << k;
  EXPECT_EQ(table.principal[1], 277.78f);
  EXPECT_EQ(table.finalPayment, table.balance[35]);
  // 35 payments of 277.78 repay 9,722.30, which leaves 277.70 for the last.
  EXPECT_EQ(inCents(table.finalPayment), 1000000 - 35 * 27778);
}

// With a single payment the loop over ordinary payments never runs, so the typed 500 has no effect
// on what is repaid. The amount borrowed is not stored at balance[0], which stays 0.
TEST(AmortizationTableTest, OnePaymentRepaysTheAmountWithItsInterest) {
  AmortizationTable table = buildAmortizationTable(1000, .12f, 1.0f / 12.0f, 500);
  ASSERT_EQ(lastPaymentNumber(table), 1);
  EXPECT_EQ(table.principal[1], 1000.0f);
  EXPECT_EQ(table.interest[1], 10.00f);
  EXPECT_EQ(table.balance[1], 0.0f);
  EXPECT_EQ(table.finalPayment, 1010.00f);
  EXPECT_EQ(table.balance[0], 0.0f);
}

// Negative counts are clamped to 0 and 0.24 rounds to 0, so the builder returns before it writes a
// row.
TEST(AmortizationTableTest, LessThanOnePaymentBuildsAnEmptyTable) {
  for (float years : {0.0f, -1.0f, -40.0f, 0.02f}) {
    AmortizationTable table = buildAmortizationTable(10000, .12f, years, 100);
    EXPECT_EQ(lastPaymentNumber(table), 0) << years;
    EXPECT_EQ(table.finalPayment, 0.0f) << years;
    for (int k = 0; k <= maxPayments; ++k) {
      ASSERT_EQ(table.principal[k], 0.0f) << years << " " << k;
      ASSERT_EQ(table.interest[k], 0.0f) << years << " " << k;
      ASSERT_EQ(table.balance[k], 0.0f) << years << " " << k;
    }
  }
}

struct LoanCase {
  const char* name;
  float amount, rate, years, payment;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoanCase; failures then show the loan's name.
void PrintTo(const LoanCase& loan, std::ostream* out) { *out << loan.name; }

class TableInvariantTest : public testing::TestWithParam<LoanCase> {};

TEST_P(TableInvariantTest, EveryPaymentFollowsTheSteps) {
  const LoanCase& loan = GetParam();
  AmortizationTable table = buildAmortizationTable(loan.amount, loan.rate, loan.years, loan.payment);
  const int n = lastPaymentNumber(table);
  // Below two payments there would be no ordinary row to check.
  ASSERT_GE(n, 2);
  const float i = loan.rate / 12.0f;

  float before = loan.amount;
  for (int k = 1; k < n; ++k) {
    // The expected values repeat the builder's float operations in the same order, and no
    // tolerance is allowed: regrouping either side can break the equality.
    ASSERT_EQ(table.interest[k], roundToCent(before * i)) << k;
    ASSERT_EQ(table.principal[k], loan.payment - table.interest[k]) << k;
    ASSERT_EQ(table.balance[k], before - table.principal[k]) << k;
    before = table.balance[k];
  }
  // Payment N's interest is the month's interest on what is left, as for
  // every other payment; its principal is all of what is left.
  EXPECT_EQ(table.interest[n], roundToCent(table.balance[n - 1] * i));
  EXPECT_EQ(table.principal[n], table.balance[n - 1]);
  EXPECT_EQ(table.balance[n], 0.0f);
  EXPECT_EQ(table.finalPayment, table.principal[n] + table.interest[n]);
  for (int k = n + 1; k <= maxPayments; ++k) {
    ASSERT_EQ(table.principal[k] + table.interest[k] + table.balance[k], 0.0f) << k;
  }
  EXPECT_EQ(table.principal[0] + table.interest[0] + table.balance[0], 0.0f);
}

// BalloonAtSeven pays less than its interest: 60,000 x 0.11 / 12 = 550.00 against 450.00, so its
// first principal is -100 and the balance grows. FortyYears fills the table and leaves no rows
// above N to check.
INSTANTIATE_TEST_SUITE_P(Loans, TableInvariantTest,
                         testing::Values(LoanCase{"OneYear", 10000, .12f, 1, 888.49f},
                                         LoanCase{"TenYears", 10000, .06f, 10, 111.02f},
                                         LoanCase{"ThirtyYears", 85000, .105f, 30, 777.53f},
                                         LoanCase{"FortyYears", 250000, .0875f, 40, 1880.50f},
                                         LoanCase{"BalloonAtSeven", 60000, .11f, 7, 450.00f},
                                         LoanCase{"ThirtyPayments", 5000, .09f, 2.5f, 210.00f},
                                         LoanCase{"TypedPayment", 10000, .12f, 5, 250.005f}),
                         [](const testing::TestParamInfo<LoanCase>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // made of letters and digits.
                           return std::string(info.param.name);
                         });

// A lump sum that brings the balance exactly to 0.00 makes its payment the
// last. By hand: 10,000 at 12% for a year, exact level payment ROUND(PMT)
// = 888.49; payment 1: interest 100.00, principal 788.49, balance 9,211.51;
// payment 2: interest 92.12 and 796.37 of regular principal leave 8,415.14,
// which the lump of 8,415.14 repays, so payment 2 is 92.12 + 9,211.51 =
// 9,303.63 and there is no payment 3.
TEST(ExactTableTest, ALumpThatClearsTheBalanceExactlyEndsTheLoan) {
  ExtraPayments extras{};
  extras[2] = Cents::of(841514);
  const ExactAmortizationTable table =
      buildAmortizationTable(Cents::of(1000000), *parseDecimal(".12"), 1, Cents::of(88849), &extras);
  ASSERT_EQ(lastPaymentNumber(table), 2);
  EXPECT_EQ(table.interest[2], Cents::of(9212));
  EXPECT_EQ(table.principal[2], Cents::of(921151));
  // The balance was short by 9,211.51 - 796.37 = 8,415.14, exactly the lump, so none of it is cut
  // off. The principal above already includes it.
  EXPECT_EQ(table.extra[2], Cents::of(841514));
  EXPECT_EQ(table.balance[2], Cents{});
  EXPECT_EQ(table.finalPayment, Cents::of(930363));
  EXPECT_EQ(table.principal[3] + table.interest[3] + table.balance[3], Cents{});
}

// Over random loans and scenarios: every payment before the last leaves a
// balance above 0.00, the last leaves 0.00, nothing stands after it, and
// the principal repays the loan to the cent.
TEST(ExactTableTest, NoPaymentAfterTheBalanceReachesZero) {
  // The fixed seed repeats the same loans from run to run, though another standard library may
  // draw different ones from it.
  std::mt19937 random(27);
  auto uniform = [&](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random); };
  for (int loan = 0; loan < 2000; ++loan) {
    const Cents amount = Cents::of(uniform(100000, 200000000));
    const Decimal rate{uniform(0, 150000), 6};
    const float years = static_cast<float>(uniform(1, 40));
    const int payments = paymentsOver(years);
    // A term of at least one year and a rate not below 0 always have a payment, so value() does
    // not throw.
    const Cents level = computeExactLevelPayment(amount, rate, years).value();
    ExtraPayments extras{};
    const Cents monthly = Cents::of(uniform(0, 1) == 0 ? 0 : uniform(1, 100000));
    const int from = static_cast<int>(uniform(1, payments));
    // This assigns, so it must come before the lumps, which are added on top; several lumps may
    // fall on the same payment.
    for (int k = from; k <= payments; ++k) extras[k] = monthly;
    for (int lumps = static_cast<int>(uniform(0, 3)); lumps > 0; --lumps) {
      extras[uniform(1, payments)] += Cents::of(uniform(1, amount.value));
    }
    const ExactAmortizationTable table = buildAmortizationTable(amount, rate, years, level, &extras);
    const int last = lastPaymentNumber(table);
    ASSERT_GE(last, 1);
    ASSERT_LE(last, payments);
    Cents repaid{};
    for (int k = 1; k <= last; ++k) {
      repaid += table.principal[k];
      if (k < last) {
        // Strictly above zero: a payment that brings the balance to exactly 0.00 has to be the
        // last.
        ASSERT_GT(table.balance[k], Cents{}) << "loan " << loan << " payment " << k;
      }
    }
    ASSERT_EQ(table.balance[last], Cents{}) << "loan " << loan;
    ASSERT_EQ(repaid, amount) << "loan " << loan;
    // Reading up to maxPayments is within bounds even for a one-year loan, because the exact
    // columns get at least that many rows plus index 0.
    for (int k = last + 1; k <= maxPayments; ++k) {
      ASSERT_EQ(table.principal[k] + table.interest[k] + table.balance[k] + table.extra[k], Cents{})
          << "loan " << loan << " payment " << k;
    }
  }
}

}  // namespace
}  // namespace qx
