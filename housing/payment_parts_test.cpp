/*
 * Checks the housing payment figures against amounts worked out by hand. A fixture holds a loan of
 * four payments and its costs; the tests pass them through paymentPartsOf and give the result to
 * summaryOf or yearPartsOf, varying mainly the last payment that carries mortgage insurance and
 * the starting month. The yearly costs divide evenly by 12, so rounding enters only where a test
 * asks for it.
 */
#include "housing/payment_parts.h"

#include <gtest/gtest.h>

#include <vector>

namespace qx {
namespace {

// Cents holds a count of cents, so 500 becomes a value of 50000.
Cents dollars(int64_t whole) { return Cents{whole * 100}; }

TEST(MonthlyEscrowTest, ATwelfthToTheCentHalvesUp) {
  struct Case {
    int64_t perYear, monthly;  // by hand: perYear / 12
  };
  // Expected values are in cents. 6 / 12 is exactly one half and goes up to 1, while 5 / 12 stays
  // below it and gives 0.
  const std::vector<Case> cases = {
      {360000, 30000},  // 3,600.00 a year: 300.00
      {200000, 16667},  // 166.666...: a year of it collects 2,000.04
      {123456, 10288},  // 102.88
      {6, 1},           // half a cent goes up
      {5, 0},           // 0.41 of a cent
      {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(monthlyEscrow(Cents{c.perYear}).value, c.monthly) << c.perYear;
}

// Four payments of $500.00, the last $400.00; $1,200 of tax, $600 of
// insurance a year, $25 of dues and a premium of $30 a month.
class PaymentPartsTest : public ::testing::Test {
 protected:
  // The last payment differs from the others, so a result that repeated one level payment would
  // fail.
  const std::vector<Cents> loanPayments = {dollars(500), dollars(500), dollars(500), dollars(400)};
  const HomeCosts costs{.loanAmount = dollars(90'000), .originalValue = dollars(100'000),
                        .propertyTaxPerYear = dollars(1'200), .insurancePerYear = dollars(600),
                        .hoaPerMonth = dollars(25),
                        .mortgageInsurance = {.basis = InsurancePremium::Basis::monthlyAmount,
                                              .monthlyAmount = dollars(30)}};

  // Only lastCharged steers paymentPartsOf; the end reason is filled in to make a plausible
  // termination and does not change the parts.
  static InsuranceTermination chargedThrough(int lastCharged) {
    return {.end = InsuranceEnd::automaticTermination, .lastCharged = lastCharged};
  }
};

TEST_F(PaymentPartsTest, TheInsuranceUpToItsLastPaymentAndTheRestOnEvery) {
  const std::vector<PaymentParts> parts = paymentPartsOf(costs, chargedThrough(2), loanPayments);
  ASSERT_EQ(parts.size(), 4u);
  const PaymentParts second{.principalAndInterest = dollars(500), .propertyTax = dollars(100),
                            .insurance = dollars(50), .hoa = dollars(25), .mortgageInsurance = dollars(30)};
  // Payment 2 is the last one charged: 500 + 100 + 50 + 25 + 30 = 705, of which 100 + 50 is
  // escrow.
  EXPECT_EQ(parts[1], second);
  EXPECT_EQ(parts[1].escrow(), dollars(150));
  EXPECT_EQ(parts[1].total(), dollars(705));
  EXPECT_EQ(parts[2].mortgageInsurance, Cents{});
  // The final payment has no premium left: 400 + 100 + 50 + 25 = 575.
  EXPECT_EQ(parts[3].total(), dollars(575));

  const HousingSummary summary = summaryOf(parts);
  EXPECT_EQ(summary.first, parts[0]);
  // The stop is a payment number, not an index: entry 2 is the first without a premium, hence
  // payment 3.
  EXPECT_EQ(summary.insuranceStops, 3);
  EXPECT_EQ(summary.afterInsurance.total(), dollars(675));
  // Three payments of 500 and one of 400 make 1,900; the premium is summed over two payments only,
  // 2 x 30 = 60.
  EXPECT_EQ(summary.overLoan, (PaymentParts{.principalAndInterest = dollars(1'900), .propertyTax = dollars(400),
                                            .insurance = dollars(200), .hoa = dollars(100),
                                            .mortgageInsurance = dollars(60)}));
}

TEST_F(PaymentPartsTest, NoStopToTellWhenNoneOrEveryPaymentCarriesIt) {
  struct Case {
    InsuranceTermination termination;
    int64_t insuranceOverLoan;
  };
  // 3000 is the $30 premium in cents. A termination at payment 4 or 9 charges all four payments
  // alike, since the list ends before any payment without the premium.
  const std::vector<Case> cases = {
      {InsuranceTermination{}, 0},  // not required
      {chargedThrough(4), 4 * 3000},
      {chargedThrough(9), 4 * 3000},  // beyond the payments made
  };
  for (const Case& c : cases) {
    const HousingSummary summary = summaryOf(paymentPartsOf(costs, c.termination, loanPayments));
    EXPECT_FALSE(summary.insuranceStops.has_value()) << c.termination.lastCharged;
    EXPECT_EQ(summary.afterInsurance, PaymentParts{}) << c.termination.lastCharged;
    EXPECT_EQ(summary.overLoan.mortgageInsurance.value, c.insuranceOverLoan) << c.termination.lastCharged;
  }
  // An empty list must return before its front entry is read, leaving zeros.
  const HousingSummary empty = summaryOf({});
  EXPECT_EQ(empty.first, PaymentParts{});
  EXPECT_EQ(empty.overLoan, PaymentParts{});
}

TEST_F(PaymentPartsTest, CalendarYearsFromTheFirstPaymentsMonth) {
  const std::vector<PaymentParts> parts = paymentPartsOf(costs, chargedThrough(2), loanPayments);
  // November 2025: two payments that year, two the next.
  const std::vector<YearParts> years = yearPartsOf(parts, 11, 2025);
  ASSERT_EQ(years.size(), 2u);
  EXPECT_EQ(years[0].year, 2025);
  EXPECT_EQ(years[0].payments, 2);
  EXPECT_EQ(years[0].sum.mortgageInsurance, dollars(60));
  EXPECT_EQ(years[1].year, 2026);
  EXPECT_EQ(years[1].payments, 2);
  EXPECT_EQ(years[1].sum.principalAndInterest, dollars(900));
  // Without the premium, each payment adds 100 + 50 + 25 = 175 to its principal and interest.
  EXPECT_EQ(years[1].sum.total(), dollars(900 + 2 * 175));
  // December: the first payment alone in its year.
  const std::vector<YearParts> fromDecember = yearPartsOf(parts, 12, 2025);
  ASSERT_EQ(fromDecember.size(), 2u);
  EXPECT_EQ(fromDecember[0].payments, 1);
  EXPECT_EQ(fromDecember[1].payments, 3);
  // January: all four in one year.
  ASSERT_EQ(yearPartsOf(parts, 1, 2026).size(), 1u);
}

// A servicer's level twelfths: a $2,000 tax bill is collected at $166.67,
// $2,000.04 over a year of payments.
TEST_F(PaymentPartsTest, AYearOfEscrowIsTwelveLevelTwelfths) {
  HomeCosts odd = costs;
  odd.propertyTaxPerYear = dollars(2'000);
  const std::vector<Cents> year(12, dollars(500));
  // Twelve payments from January stay in one calendar year, so the sum is 12 x 16667 = 200004
  // cents.
  const std::vector<YearParts> years = yearPartsOf(paymentPartsOf(odd, chargedThrough(0), year), 1, 2026);
  ASSERT_EQ(years.size(), 1u);
  EXPECT_EQ(years[0].sum.propertyTax.value, 200004);
}

}  // namespace
}  // namespace qx
