// A loan is computed once: its table, and with a scenario the loan as
// agreed beside it, and nothing more, whoever writes it afterwards.
#include "schedule/computed_loan.h"

#include <gtest/gtest.h>

#include "schedule/amortization.h"

namespace qx {
namespace {

LoanTerms thirtyYears() {
  LoanTerms terms;
  terms.loanAmount = Decimal::whole(200000);
  terms.annualRate = Decimal{6, 2};
  terms.termYears = 30;
  terms.firstMonth = 1;
  terms.firstYear = 2027;
  return terms;
}

constexpr LevelPaymentRule kRule{kStandardRoundUpAddend};

TEST(ComputedLoan, AScenarioIsTwoTablesAndAnyOtherLoanOne) {
  const long before = amortizationTablesBuilt();
  const ComputedLoanOf<ExactCents> plain = computeLoan<ExactCents>(thirtyYears(), kRule);
  EXPECT_EQ(amortizationTablesBuilt() - before, 1);
  EXPECT_FALSE(plain.hasScenario());

  LoanTerms withExtra = thirtyYears();
  withExtra.scenario.monthlyExtra = Cents::of(20000);
  const long beforeScenario = amortizationTablesBuilt();
  const ComputedLoanOf<ExactCents> scenario = computeLoan<ExactCents>(withExtra, kRule);
  EXPECT_EQ(amortizationTablesBuilt() - beforeScenario, 2);
  ASSERT_TRUE(scenario.hasScenario());
  // The figures of the test of the page's texts (export/schedule_figures_test.cpp),
  // from a lender's schedule written apart in Python: 252 payments with the
  // extra, 360 and 1,199.10 a month as agreed.
  EXPECT_EQ(scenario.outcome().payments, 252);
  EXPECT_EQ(scenario.savings().agreed.payments, 360);
  EXPECT_EQ(scenario.savings().agreedPayment, Cents::of(119910));
  EXPECT_EQ(scenario.savings().paymentsSaved(), 108);
}

// The home's answers add no table: the parts are walked from the table as
// paid, the insurance's end from the loan as agreed. Figures of the 5%-down
// anchor ($190,000 at 3.875% on a $200,000 home, $500 more a month) from
// the Python computation of housing/anchor_loans_test.cpp.
TEST(ComputedLoan, TheWholePaymentIsComputedOnceFromItsTables) {
  LoanTerms terms = thirtyYears();
  terms.loanAmount = Decimal::whole(190000);
  terms.annualRate = Decimal{3875, 5};
  terms.scenario.monthlyExtra = Cents::of(50000);
  terms.home = HomeCosts{.loanAmount = Cents::of(19000000), .originalValue = Cents::of(20000000),
                         .mortgageInsurance = {.basis = InsurancePremium::Basis::monthlyAmount,
                                               .monthlyAmount = Cents::of(9000)}};
  const long before = amortizationTablesBuilt();
  const ComputedLoanOf<ExactCents> loan = computeLoan<ExactCents>(terms, kRule);
  EXPECT_EQ(amortizationTablesBuilt() - before, 2);
  ASSERT_TRUE(loan.housing.has_value());
  EXPECT_EQ(loan.housing->payments.size(), 181u);
  EXPECT_EQ(loan.housing->insurance->lastCharged, 103);     // by the schedule as agreed
  EXPECT_EQ(loan.housing->insurance->cancellationFrom, 37);  // by the payments made

  // Single precision computes the loan as the office machine did, without them.
  const ComputedLoanOf<SinglePrecision> single = computeLoan<SinglePrecision>(terms, kRule);
  EXPECT_FALSE(single.housing.has_value());
}

// The cost of credit is of the loan as agreed, whatever the what-if: no
// table of its own, and the what-if's extra changes none of its figures
// (the 112,243.70 of interest of the anchor loan, credit/cost_of_credit_test.cpp).
TEST(ComputedLoan, TheCostOfCreditIsOfTheLoanAsAgreed) {
  LoanTerms terms = thirtyYears();
  terms.loanAmount = Decimal::whole(162000);
  terms.annualRate = Decimal{3875, 5};
  terms.firstMonth = 2;
  terms.firstYear = 2025;
  terms.credit = CreditTerms{.closingDate = {.year = 2025, .month = 1, .day = 1}};
  const ComputedLoanOf<ExactCents> agreed = computeLoan<ExactCents>(terms, kRule);
  terms.scenario.monthlyExtra = Cents::of(50000);
  const long before = amortizationTablesBuilt();
  const ComputedLoanOf<ExactCents> paidFaster = computeLoan<ExactCents>(terms, kRule);
  EXPECT_EQ(amortizationTablesBuilt() - before, 2);
  ASSERT_TRUE(agreed.credit.has_value() && paidFaster.credit.has_value());
  EXPECT_EQ(agreed.credit->financeCharge, Cents::of(11224370));
  EXPECT_EQ(paidFaster.credit->financeCharge, agreed.credit->financeCharge);
  EXPECT_EQ(paidFaster.credit->inFiveYears.principalPaid, Cents::of(1577258));
  EXPECT_FALSE(computeLoan<SinglePrecision>(terms, kRule).credit.has_value());
}

}  // namespace
}  // namespace qx
