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

}  // namespace
}  // namespace qx
