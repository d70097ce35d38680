// The mortgage insurance and the whole payment of real schedules, built by
// the exact engine as the command builds them.
//
// Expected figures: an independent Python `decimal` computation at 60
// digits, run once. It makes the level payment amount x i / (1 - (1 + i)^-n)
// to the cent, halves up, then each month's interest balance x rate / 12 to
// the cent, halves up, the principal the payment less it (plus the extra),
// the last payment the balance left; and looks for the first balance at or
// below 80% and 78% of the value, the loan-to-value balance x 100 / value
// to 2 places, halves up. Sums and counts by hand from those figures.

#include <gtest/gtest.h>

#include <vector>

#include "housing/housing_figures.h"
#include "housing/mortgage_insurance.h"
#include "housing/payment_parts.h"
#include "schedule/amortization.h"

namespace qx {
namespace {

Decimal d(const char* text) { return *parseDecimal(text); }
Cents dollars(int64_t whole) { return Cents{whole * 100}; }

// A thirty-year loan as agreed and as paid with `monthlyExtra`.
struct BuiltLoan {
  Cents amount;
  Cents levelPayment;
  std::vector<Cents> scheduled;     // after payment k at k - 1
  std::vector<Cents> actual;
  std::vector<Cents> loanPayments;  // as paid: principal and interest

  BuiltLoan(Cents loanAmount, const char* rate, Cents monthlyExtra = {}) : amount(loanAmount) {
    levelPayment = computeExactLevelPayment(amount, d(rate), 30).value();
    const ExactAmortizationTable agreed = buildAmortizationTable(amount, d(rate), 30, levelPayment);
    ExtraPayments extras{};
    for (size_t k = 1; k < extras.size(); ++k) extras[k] = monthlyExtra;
    const ExactAmortizationTable paid = buildAmortizationTable(amount, d(rate), 30, levelPayment, &extras);
    for (int k = 1; k <= lastPaymentNumber(agreed); ++k) scheduled.push_back(agreed.balance[k]);
    for (int k = 1; k <= lastPaymentNumber(paid); ++k) {
      actual.push_back(paid.balance[k]);
      loanPayments.push_back(paid.principal[k] + paid.interest[k]);
    }
  }

  InsuranceTermination termination(Cents value) const {
    return insuranceTerminationOf({.originalValue = value, .originalAmount = amount, .scheduled = scheduled,
                                   .actual = actual, .amortizationPayments = 360});
  }
};

void expectReached(const std::optional<ValueShareReached>& reached, int payment, int64_t balance,
                   const char* loanToValue) {
  ASSERT_TRUE(reached.has_value());
  EXPECT_EQ(reached->payment, payment);
  EXPECT_EQ(reached->balance.value, balance);
  EXPECT_EQ(reached->loanToValue, d(loanToValue));
}

// $162,000 at 3.875% for 30 years on a $180,000 home.
TEST(AnchorLoanTest, InsuranceEndsWhenTheScheduleFirstReaches78Percent) {
  const BuiltLoan loan(dollars(162'000), ".03875");
  ASSERT_EQ(loan.levelPayment.value, 76178);  // $761.78
  const InsuranceTermination found = loan.termination(dollars(180'000));
  EXPECT_EQ(found.startLoanToValue, d("90.00"));
  expectReached(found.scheduledCancellation, 68, 14388437, "79.94");  // $143,884.37 <= $144,000
  expectReached(found.scheduledTermination, 80, 14025451, "77.92");   // $140,254.51 <= $140,400
  // Paid as agreed, the payments made reach each share with the schedule.
  expectReached(found.actualCancellation, 68, 14388437, "79.94");
  expectReached(found.actualTermination, 80, 14025451, "77.92");
  EXPECT_EQ(found.end, InsuranceEnd::automaticTermination);
  EXPECT_EQ(found.lastCharged, 80);
  EXPECT_EQ(found.midpoint, 180);
  EXPECT_EQ(found.cancellationFrom, 68);
}

// 5% down on a $200,000 home: $190,000 at 3.875%, $500 more each month.
TEST(AnchorLoanTest, ExtraPaymentsBringTheCancellationForwardButNotTheTermination) {
  const BuiltLoan loan(dollars(190'000), ".03875", dollars(500));
  ASSERT_EQ(loan.levelPayment.value, 89345);  // $893.45
  ASSERT_EQ(loan.actual.size(), 181u);        // repaid with payment 181
  const InsuranceTermination found = loan.termination(dollars(200'000));
  EXPECT_EQ(found.startLoanToValue, d("95.00"));
  expectReached(found.scheduledCancellation, 93, 15969381, "79.85");
  expectReached(found.scheduledTermination, 103, 15586073, "77.93");
  expectReached(found.actualCancellation, 37, 15940113, "79.70");
  expectReached(found.actualTermination, 41, 15586920, "77.93");
  EXPECT_EQ(found.end, InsuranceEnd::automaticTermination);
  EXPECT_EQ(found.lastCharged, 103);
  EXPECT_EQ(found.cancellationFrom, 37);
}

// $190,000 at 12% on a $200,000 home: the midpoint comes before 80%.
TEST(AnchorLoanTest, TheMidpointEndsItWhenTheBalanceIsStillHigh) {
  const BuiltLoan loan(dollars(190'000), ".12");
  ASSERT_EQ(loan.levelPayment.value, 195436);  // $1,954.36
  const InsuranceTermination found = loan.termination(dollars(200'000));
  expectReached(found.scheduledCancellation, 189, 15978949, "79.89");
  expectReached(found.scheduledTermination, 200, 15566631, "77.83");
  EXPECT_EQ(found.end, InsuranceEnd::finalTermination);
  EXPECT_EQ(found.lastCharged, 180);
  // 80% comes only after the insurance has ended: nothing to ask for.
  EXPECT_FALSE(found.cancellationFrom.has_value());
}

TEST(AnchorLoanTest, ALoanAtOrBelow80PercentHasNone) {
  const BuiltLoan atEighty(dollars(144'000), ".03875");
  const InsuranceTermination none = atEighty.termination(dollars(180'000));
  EXPECT_EQ(none.end, InsuranceEnd::notRequired);
  EXPECT_EQ(none.lastCharged, 0);
  EXPECT_EQ(none.startLoanToValue, d("80.00"));
  EXPECT_FALSE(none.scheduledCancellation || none.actualCancellation || none.scheduledTermination ||
               none.cancellationFrom);

  // A cent above 80% is above it, though its loan-to-value shows 80.00.
  const BuiltLoan aCentAbove(Cents{14400001}, ".03875");
  const InsuranceTermination some = aCentAbove.termination(dollars(180'000));
  EXPECT_EQ(some.startLoanToValue, d("80.00"));
  expectReached(some.scheduledCancellation, 1, 14378787, "79.88");
  expectReached(some.scheduledTermination, 17, 14029895, "77.94");
  EXPECT_EQ(some.end, InsuranceEnd::automaticTermination);
  EXPECT_EQ(some.lastCharged, 17);
}

// The anchor loan with $2,160 of tax and $1,200 of insurance a year, $50 of
// dues and $82.35 of mortgage insurance a month, by either way of giving
// the premium: 0.61% x $162,000 / 12 is $82.35 exactly.
TEST(AnchorLoanTest, TheWholePaymentCarriesTheInsurance80Times) {
  const BuiltLoan loan(dollars(162'000), ".03875");
  const InsuranceTermination termination = loan.termination(dollars(180'000));
  const std::vector<InsurancePremium> premiums = {
      {.basis = InsurancePremium::Basis::monthlyAmount, .monthlyAmount = Cents{8235}},
      {.basis = InsurancePremium::Basis::yearlyRate, .yearlyRate = d(".0061")},
  };
  for (const InsurancePremium& premium : premiums) {
    const HomeCosts costs{.loanAmount = loan.amount, .originalValue = dollars(180'000),
                          .propertyTaxPerYear = dollars(2'160), .insurancePerYear = dollars(1'200),
                          .hoaPerMonth = dollars(50), .mortgageInsurance = premium};
    const std::vector<PaymentParts> parts = paymentPartsOf(costs, termination, loan.loanPayments);
    ASSERT_EQ(parts.size(), 360u);
    const HousingSummary summary = summaryOf(parts);
    EXPECT_EQ(summary.first, (PaymentParts{.principalAndInterest = Cents{76178}, .propertyTax = dollars(180),
                                           .insurance = dollars(100), .hoa = dollars(50),
                                           .mortgageInsurance = Cents{8235}}));
    EXPECT_EQ(summary.first.total().value, 117413);  // 761.78 + 180 + 100 + 50 + 82.35
    EXPECT_EQ(parts[79].mortgageInsurance.value, 8235);  // payment 80
    EXPECT_EQ(summary.insuranceStops, 81);
    EXPECT_EQ(summary.afterInsurance.total().value, 109178);  // 761.78 + 180 + 100 + 50
    EXPECT_EQ(summary.overLoan.mortgageInsurance.value, 80 * 8235);  // $6,588.00
    // 359 x 761.78 and a last payment of 764.68.
    EXPECT_EQ(summary.overLoan.principalAndInterest.value, 27424370);
    EXPECT_EQ(summary.overLoan.escrow().value, 360 * 28000);
    EXPECT_EQ(parts.back().principalAndInterest.value, 76468);

    // Payment 1 in March 2025: ten payments that year, 2031 holds payments
    // 71 to 82, the last ten of the insurance, and 2055 the last two.
    const std::vector<YearParts> years = yearPartsOf(parts, 3, 2025);
    ASSERT_EQ(years.size(), 31u);
    EXPECT_EQ(years.front().year, 2025);
    EXPECT_EQ(years.front().payments, 10);
    EXPECT_EQ(years.front().sum.mortgageInsurance.value, 10 * 8235);
    EXPECT_EQ(years[6].year, 2031);
    EXPECT_EQ(years[6].sum.mortgageInsurance.value, 10 * 8235);
    EXPECT_EQ(years[7].sum.mortgageInsurance.value, 0);
    EXPECT_EQ(years.back().year, 2055);
    EXPECT_EQ(years.back().payments, 2);
  }
}

// The figures of a loan as the computed loan makes them: the schedule as
// agreed ends the insurance, the payments made (here $500 more a month on
// the 5% down anchor) bring the cancellation forward and repay the loan
// with payment 181. Payment 1 in January 2025.
TEST(AnchorLoanTest, TheFiguresOfALoanTakeTheScheduleAndThePaymentsMade) {
  const BuiltLoan loan(dollars(190'000), ".03875", dollars(500));
  const HomeCosts costs{.loanAmount = loan.amount, .originalValue = dollars(200'000),
                        .insurancePerYear = dollars(1'200),
                        .mortgageInsurance = {.basis = InsurancePremium::Basis::monthlyAmount,
                                              .monthlyAmount = Cents{9000}}};
  const auto figuresOf = [&](const HomeCosts& home) {
    return housingFiguresOf(home, {.scheduled = loan.scheduled,
                                   .actual = loan.actual,
                                   .loanPayments = loan.loanPayments,
                                   .amortizationPayments = 360,
                                   .firstMonth = 1,
                                   .firstYear = 2025});
  };
  const HousingFigures figures = figuresOf(costs);
  ASSERT_TRUE(figures.insurance.has_value());
  EXPECT_EQ(figures.insurance->lastCharged, 103);
  EXPECT_EQ(figures.insurance->cancellationFrom, 37);
  EXPECT_EQ(figures.monthlyPremium.value, 9000);
  EXPECT_TRUE(figures.insuranceCharged());
  ASSERT_EQ(figures.payments.size(), 181u);
  // 893.45 and the extra 500 a month, with 100 of insurance and 90 of premium.
  EXPECT_EQ(figures.summary.first.total().value, 89345 + 50000 + 10000 + 9000);
  EXPECT_EQ(figures.summary.insuranceStops, 104);
  EXPECT_EQ(figures.summary.overLoan.mortgageInsurance.value, 103 * 9000);
  // 181 payments from January 2025: 15 years and a January of 2040.
  ASSERT_EQ(figures.years.size(), 16u);
  EXPECT_EQ(figures.years.back().year, 2040);
  EXPECT_EQ(figures.years.back().payments, 1);

  // Without a value: the escrow alone, no loan-to-value, nothing charged.
  const HomeCosts unvalued{.loanAmount = loan.amount, .insurancePerYear = dollars(1'200)};
  const HousingFigures escrow = figuresOf(unvalued);
  EXPECT_FALSE(escrow.insurance.has_value());
  EXPECT_FALSE(escrow.insuranceCharged());
  EXPECT_FALSE(escrow.summary.insuranceStops.has_value());
  EXPECT_EQ(escrow.summary.overLoan.insurance.value, 181 * 10000);
}

}  // namespace
}  // namespace qx
