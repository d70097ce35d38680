// The cost of credit of real schedules, built by the exact engine as the
// command builds them.
//
// Expected figures: an independent Python computation with fractions (the
// schedule: the level payment and each month's interest to the cent,
// halves up, the last payment the balance left) and decimal at 60 digits
// (the APR: the Appendix J equation for payments on the 1st of each month,
// each k whole months and the odd days over 30 after the advance, solved
// by bisection); the sums and the prepaid interest by hand from its
// figures.
#include "credit/cost_of_credit.h"

#include <gtest/gtest.h>

#include <vector>

#include "schedule/amortization.h"

namespace qx {
namespace {

Decimal d(const char* text) { return *parseDecimal(text); }
CalendarDate on(int month, int day, int year) { return {year, month, day}; }

// $162,000 at 3.875% for 30 years, payment 1 on 02-01-2025; $82.35 of
// mortgage insurance with payments 1 to 80 when asked for.
struct AnchorLoan {
  std::vector<Cents> principal, interest, insurance;

  explicit AnchorLoan(bool insured) {
    const Cents amount = Cents::of(16200000);
    const Cents level = computeExactLevelPayment(amount, d(".03875"), 30).value();
    const ExactAmortizationTable table = buildAmortizationTable(amount, d(".03875"), 30, level);
    for (int k = 1; k <= lastPaymentNumber(table); ++k) {
      principal.push_back(table.principal[k]);
      interest.push_back(table.interest[k]);
      insurance.push_back(Cents::of(insured && k <= 80 ? 8235 : 0));
    }
  }
  CreditSchedule schedule() const {
    return {.loanAmount = Cents::of(16200000), .annualRate = d(".03875"), .firstPayment = on(2, 1, 2025),
            .principal = principal, .interest = interest, .mortgageInsurance = insurance};
  }
};

double asDouble(Quad value) { return static_cast<double>(value); }

TEST(PrepaidInterest, IsADaysInterestForEachDayBeforeTheFirstInterestPeriod) {
  // 162,000 x 3.875% / 360 = 17.4375: $17.44 a day. The first payment on
  // 02-01-2025 pays January's interest: from 12-16-2024, 16 days before it.
  const PrepaidInterest prepaid =
      prepaidInterestOf(on(12, 16, 2024), on(2, 1, 2025), Cents::of(16200000), d(".03875"));
  EXPECT_EQ(dateText(prepaid.to), "01-01-2025");
  EXPECT_EQ(prepaid.days, 16);
  EXPECT_EQ(prepaid.perDay.value, 1744);
  EXPECT_EQ(prepaid.amount.value, 27904);
  // A closing a month before the first payment has none; a later one is a credit.
  EXPECT_EQ(prepaidInterestOf(on(1, 1, 2025), on(2, 1, 2025), Cents::of(16200000), d(".03875")).amount.value, 0);
  const PrepaidInterest credit =
      prepaidInterestOf(on(1, 6, 2025), on(2, 1, 2025), Cents::of(16200000), d(".03875"));
  EXPECT_EQ(credit.days, -5);
  EXPECT_EQ(credit.amount.value, -5 * 1744);
  // A month before the 31st of March is the last of February.
  EXPECT_EQ(dateText(monthBefore(on(3, 31, 2024))), "02-29-2024");
  EXPECT_EQ(pointsInDollars(d("1.5"), Cents::of(16200000)).value, 243000);
  EXPECT_EQ(pointsInDollars(d("0.125"), Cents::of(12345)).value, 15);  // 15.43125 cents
}

TEST(CostOfCredit, TheAnchorLoanWithItsMortgageInsuranceAndSixteenDaysOfInterest) {
  const AnchorLoan loan(true);
  const CostOfCredit cost = costOfCreditOf({.closingDate = on(12, 16, 2024)}, loan.schedule());
  EXPECT_EQ(cost.prepaidInterest.amount.value, 27904);
  EXPECT_EQ(cost.prepaidFinanceCharges.value, 27904);
  EXPECT_EQ(cost.amountFinanced.value, 16172096);   // 162,000 - 279.04
  EXPECT_EQ(cost.mortgageInsurance.value, 658800);  // 80 x 82.35
  // 112,243.70 of scheduled interest, 6,588.00 of insurance, 279.04 prepaid.
  EXPECT_EQ(cost.financeCharge.value, 11911074);
  EXPECT_EQ(cost.totalOfPayments.value, 28111074);
  // (112,243.70 + 279.04) / 162,000 = 69.45848...%: 69.46% to two places.
  EXPECT_EQ(cost.totalInterestPercent, d("69.458"));
  EXPECT_EQ(cost.inFiveYears.payments, 60);
  EXPECT_EQ(cost.inFiveYears.principalPaid.value, 1577258);
  EXPECT_EQ(cost.inFiveYears.totalPaid.value, 60 * 84413 + 27904);
  ASSERT_TRUE(cost.apr.has_value());
  EXPECT_NEAR(asDouble(cost.apr->percent), 4.173171011802538, 1e-9);
  EXPECT_EQ(disclosedPercent(cost.apr->percent), d("4.173"));
  // The insurance stops: irregular payment amounts.
  EXPECT_TRUE(cost.shape.irregularAmounts);
  EXPECT_FALSE(cost.disclosed.has_value());
}

TEST(CostOfCredit, ALevelLoanWithoutFeesHasTheNoteRateAsItsApr) {
  const AnchorLoan loan(false);
  const CostOfCredit cost = costOfCreditOf({.closingDate = on(1, 1, 2025)}, loan.schedule());
  EXPECT_EQ(cost.prepaidInterest.amount.value, 0);
  EXPECT_EQ(cost.amountFinanced.value, 16200000);
  EXPECT_EQ(cost.financeCharge.value, 11224370);
  ASSERT_TRUE(cost.apr.has_value());
  // The payment to the cent and the last payment's own figure move it by
  // two millionths of a point: 3.875002...
  EXPECT_NEAR(asDouble(cost.apr->percent), 3.875002119796672, 1e-9);
  EXPECT_EQ(disclosedPercent(cost.apr->percent), d("3.875"));
  EXPECT_EQ(cost.totalInterestPercent, d("69.286"));
  // The last payment of its own is regular.
  EXPECT_FALSE(cost.shape.irregular());
}

TEST(CostOfCredit, PointsAndFeesAreFinanceChargesPaidAtClosing) {
  const AnchorLoan loan(true);
  CreditTerms terms{.closingDate = on(12, 16, 2024), .points = d("1"), .fees = Cents::of(150000)};
  const CostOfCredit cost = costOfCreditOf(terms, loan.schedule());
  EXPECT_EQ(cost.points.value, 162000);
  EXPECT_EQ(cost.amountFinanced.value, 15860096);  // less 1,620 and 1,500 and 279.04
  EXPECT_EQ(cost.financeCharge.value, 12223074);
  EXPECT_EQ(cost.inFiveYears.totalPaid.value, 5404684);
  EXPECT_EQ(cost.totalInterestPercent, d("69.458"));  // points are no interest
  ASSERT_TRUE(cost.apr.has_value());
  EXPECT_NEAR(asDouble(cost.apr->percent), 4.340678828227151, 1e-9);

  // Disclosed at 4.34%: within an eighth; at 4.60% not, as the
  // transaction's quarter (irregular amounts) does not reach it either.
  terms.disclosedApr = d("4.34");
  const CostOfCredit near = costOfCreditOf(terms, loan.schedule());
  ASSERT_TRUE(near.disclosed.has_value());
  EXPECT_TRUE(near.disclosed->accurate());
  EXPECT_NEAR(asDouble(near.disclosed->rate.difference), 4.34 - 4.340678828227151, 1e-9);
  EXPECT_EQ(asDouble(near.disclosed->rate.tolerance), 0.25);
  terms.disclosedApr = d("4.60");
  EXPECT_FALSE(costOfCreditOf(terms, loan.schedule()).disclosed->accurate());

  // A finance charge disclosed $90 short with the APR it comes to: accurate
  // by the mortgage rule. That APR is the one of $90 more advanced.
  terms.disclosedFinanceCharge = Cents::of(12223074 - 9000);
  const CostOfCredit shortCharge = costOfCreditOf(terms, loan.schedule());
  ASSERT_TRUE(shortCharge.disclosed->mortgage.has_value());
  const MortgageAprCheck& mortgage = *shortCharge.disclosed->mortgage;
  EXPECT_TRUE(mortgage.financeCharge.accurate);
  EXPECT_EQ(mortgage.financeCharge.difference.value, -9000);
  EXPECT_LT(mortgage.aprOfDisclosedCharge, shortCharge.apr->percent);
  EXPECT_GT(mortgage.aprOfDisclosedCharge, shortCharge.apr->percent - static_cast<Quad>(0.01));
  EXPECT_FALSE(shortCharge.disclosed->accurate());  // 4.60 is far from either
}

}  // namespace
}  // namespace qx
