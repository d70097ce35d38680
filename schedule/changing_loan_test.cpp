// Loans that change: adjustable rates along their caps, interest alone for
// some years, a recast after extra principal, biweekly payments.
//
// Expected figures: a lender's schedule written apart in Python's decimal
// module at 60 digits and run once. Each payment's interest is balance x
// rate / 12 (/ 26 for biweekly payments) to the cent, halves up; a payment
// is amount x i / (1 - (1 + i)^-n) to the cent, halves up, computed again
// on the balance over the payments left whenever the rate changes, interest
// alone ends, or after a recast; the last payment is the balance and its
// interest. The accelerated biweekly payment is half the monthly one, to
// the cent, halves up.
#include "schedule/changing_loan.h"

#include <gtest/gtest.h>

#include <vector>

#include "schedule/calendar_walk.h"
#include "schedule/computed_loan.h"
#include "schedule/loan_outcome.h"
#include "schedule/schedule_rows.h"

namespace qx {
namespace {

Decimal d(const char* text) { return *parseDecimal(text); }
Cents dollars(const char* text) { return toCents(d(text)); }

LoanTerms loanOf(const char* amount, const char* rate, float years) {
  LoanTerms terms;
  terms.loanAmount = d(amount);
  terms.annualRate = d(rate);
  terms.termYears = years;
  terms.firstMonth = 1;
  terms.firstYear = 2026;
  return terms;
}

// $216,000 at 3% for 30 years: a change after 5 years, then every 12
// months, to the index + 2.25%, by at most 2 points a change, never above
// 8% nor below 2.25%.
LoanTerms fiveOneArm() {
  LoanTerms terms = loanOf("216000", ".03", 30);
  terms.kind = LoanKind::adjustable;
  terms.fixedYears = 5;
  terms.adjustMonths = 12;
  terms.margin = d(".0225");
  terms.firstCap = d(".02");
  terms.periodicCap = d(".02");
  terms.lifetimeCap = d(".05");
  terms.rateFloor = d(".0225");
  return terms;
}

PaymentChange change(int from, const char* rate, const char* payment) {
  return PaymentChange{.fromPayment = from, .rate = d(rate), .payment = dollars(payment)};
}

TEST(AdjustableRateTest, TheWorstAndTheBestCaseOfAFiveOneArm) {
  const ExactAmortizationTable worst = changingTableOf(fiveOneArm(), RatePath::worstCase, false);
  EXPECT_EQ(worst.changes, (std::vector<PaymentChange>{change(1, ".03", "910.66"), change(61, ".05", "1122.64"),
                                                       change(73, ".07", "1349.95"), change(85, ".08", "1467.45")}));
  EXPECT_EQ(lastPaymentNumber(worst), 360);
  EXPECT_EQ(worst.finalPayment, dollars("1469.28"));
  EXPECT_EQ(outcomeOf(worst, fiveOneArm()).totalInterest, dollars("273328.71"));

  const ExactAmortizationTable best = changingTableOf(fiveOneArm(), RatePath::bestCase, false);
  EXPECT_EQ(best.changes, (std::vector<PaymentChange>{change(1, ".03", "910.66"), change(61, ".0225", "837.54")}));
  EXPECT_EQ(best.finalPayment, dollars("836.33"));
  EXPECT_EQ(outcomeOf(best, fiveOneArm()).totalInterest, dollars("89900.39"));
}

TEST(AdjustableRateTest, AnIndexPathIsReAmortizedAtEachChangeWithinTheCaps) {
  // $350,000 at 6.25% for 30 years, changing every 6 months after 5 years:
  // index 5% then 5.5% + a margin of 2.75% is 7.75% from payment 61, 8.25%
  // from payment 67; the later changes keep 8.25% and so the payment.
  LoanTerms terms = loanOf("350000", ".0625", 30);
  terms.kind = LoanKind::adjustable;
  terms.fixedYears = 5;
  terms.adjustMonths = 6;
  terms.margin = d(".0275");
  terms.index = {{d(".05"), PaymentMonth{1, 2031}}, {d(".055"), PaymentMonth{7, 2031}}};
  terms.firstCap = d(".02");
  terms.periodicCap = d(".01");
  terms.lifetimeCap = d(".05");
  terms.rateFloor = d(".0275");
  const ExactAmortizationTable table = changingTableOf(terms, RatePath::index, false);
  EXPECT_EQ(table.changes, (std::vector<PaymentChange>{change(1, ".0625", "2155.01"), change(61, ".0775", "2467.51"),
                                                       change(67, ".0825", "2574.38")}));
  EXPECT_EQ(table.finalPayment, dollars("2572.55"));
  EXPECT_EQ(outcomeOf(table, terms).totalInterest, dollars("550971.55"));

  // An index far above the caps goes up as the worst case does; one far
  // below comes down as the best case does.
  LoanTerms high = fiveOneArm();
  high.index = {{d(".20"), std::nullopt}};
  EXPECT_EQ(changingTableOf(high, RatePath::index, false).changes,
            changingTableOf(high, RatePath::worstCase, false).changes);
  LoanTerms low = fiveOneArm();
  low.index = {{d("-.05"), std::nullopt}};
  EXPECT_EQ(changingTableOf(low, RatePath::index, false).changes,
            changingTableOf(low, RatePath::bestCase, false).changes);
}

TEST(AdjustableRateTest, InterestAloneAndExtraPrincipalMeetTheChanges) {
  // Interest alone for 7 years of the 5/1 ARM's worst case: the interest at
  // 3%, 5% and 7% on $216,000, then from payment 85 the level payment at 8%
  // over the 276 payments left.
  LoanTerms interestOnly = fiveOneArm();
  interestOnly.interestOnlyYears = 7;
  const ExactAmortizationTable io = changingTableOf(interestOnly, RatePath::worstCase, false);
  EXPECT_EQ(io.changes, (std::vector<PaymentChange>{change(1, ".03", "540.00"), change(61, ".05", "900.00"),
                                                    change(73, ".07", "1260.00"), change(85, ".08", "1713.86")}));
  EXPECT_EQ(io.finalPayment, dollars("1712.08"));
  EXPECT_EQ(outcomeOf(io, interestOnly).totalInterest, dollars("315343.58"));

  // The index + margin keeps 3% at each change, but $20,000 more principal
  // came with payment 13: at the first change the payment is set again on
  // the balance, $804.01 over the 300 payments left.
  LoanTerms prepaid = fiveOneArm();
  prepaid.index = {{d(".0075"), std::nullopt}};
  prepaid.scenario.lumps = {{dollars("20000"), PaymentMonth{1, 2027}}};
  const ExactAmortizationTable table = changingTableOf(prepaid, RatePath::index, true);
  EXPECT_EQ(table.changes, (std::vector<PaymentChange>{change(1, ".03", "910.66"), change(61, ".03", "804.01")}));
  EXPECT_EQ(lastPaymentNumber(table), 360);
  EXPECT_EQ(table.finalPayment, dollars("805.90"));
}

TEST(AdjustableRateTest, IndexPlusMarginGoesToAnEighthOfAPointAsTheNoteSays) {
  struct Case {
    const char* rate;
    RateRounding rounding;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {".0456", RateRounding::nearest, ".045"},   {".0456", RateRounding::up, ".04625"},
      {".0456", RateRounding::down, ".045"},      {".045625", RateRounding::nearest, ".04625"},  // a half goes up
      {".045", RateRounding::up, ".045"},         {".045", RateRounding::down, ".045"},
      {"-.003", RateRounding::down, "-.00375"},   {"-.003", RateRounding::nearest, "-.0025"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toEighthOfAPoint(d(c.rate), c.rounding), d(c.expected)) << c.rate << " " << int(c.rounding);
  }
}

TEST(AdjustableRateTest, TheIndexInEffectIsTheLastOneDatedAtOrBeforeTheChange) {
  const std::vector<IndexValue> index = {
      {d(".04"), std::nullopt}, {d(".045"), PaymentMonth{1, 2032}}, {d(".05"), PaymentMonth{7, 2033}}};
  EXPECT_EQ(indexAt(index, {12, 2031}), d(".04"));
  EXPECT_EQ(indexAt(index, {1, 2032}), d(".045"));
  EXPECT_EQ(indexAt(index, {6, 2033}), d(".045"));
  EXPECT_EQ(indexAt(index, {7, 2040}), d(".05"));
  EXPECT_FALSE(indexAt({{d(".045"), PaymentMonth{1, 2032}}}, {1, 2031}).has_value());
}

TEST(InterestOnlyTest, TenYearsOfInterestThenTheLevelPaymentOfTwenty) {
  // $300,000 at 6% for 30 years: 120 payments of $1,500.00, then $2,149.29,
  // the level payment of $300,000 over 20 years at 6%.
  LoanTerms terms = loanOf("300000", ".06", 30);
  terms.interestOnlyYears = 10;
  const ExactAmortizationTable table = changingTableOf(terms, RatePath::index, false);
  EXPECT_EQ(table.changes, (std::vector<PaymentChange>{change(1, ".06", "1500.00"), change(121, ".06", "2149.29")}));
  EXPECT_EQ(table.balance[120], dollars("300000"));
  EXPECT_EQ(table.finalPayment, dollars("2150.79"));
  EXPECT_EQ(outcomeOf(table, terms).totalInterest, dollars("395831.10"));
  EXPECT_EQ(table.shortPayments, 0);
}

TEST(InterestOnlyTest, APaymentShortOfItsInterestIsCounted) {
  // A balloon of $300,000 at 6% over 10 years, interest alone for 2, then
  // its typed payment of $1,000, below the $1,500 and more of interest:
  // payments 25 to 119 fall short, and the balloon is $362,414.30.
  LoanTerms terms = loanOf("300000", ".06", 10);
  terms.kind = LoanKind::balloon;
  terms.monthlyPayment = d("1000");
  terms.interestOnlyYears = 2;
  const ExactAmortizationTable table = changingTableOf(terms, RatePath::index, false);
  EXPECT_EQ(table.firstShortPayment, 25);
  EXPECT_EQ(table.shortPayments, 95);
  EXPECT_EQ(table.finalPayment, dollars("362414.30"));
}

TEST(InterestOnlyTest, ABalloonsComputedPaymentIsOverTheMonthsLeftOfItsAmortization) {
  // $100,000 at 7% to a balloon in 7 years, the payment computed at 7% over
  // 30 years, interest alone for 2: then $679.61, the level payment over
  // the 336 months left; the balloon $93,786.90.
  LoanTerms terms = loanOf("100000", ".07", 7);
  terms.kind = LoanKind::balloon;
  terms.paymentComputed = true;
  terms.paymentRate = d(".07");
  terms.amortizationYears = 30;
  terms.interestOnlyYears = 2;
  const ExactAmortizationTable table = changingTableOf(terms, RatePath::index, false);
  EXPECT_EQ(table.changes, (std::vector<PaymentChange>{change(1, ".07", "583.33"), change(25, ".07", "679.61")}));
  EXPECT_EQ(table.finalPayment, dollars("93786.90"));
}

TEST(RecastTest, ALumpLowersThePaymentAndKeepsTheEndDate) {
  // $200,000 at 6% for 30 years, $20,000 more with payment 13.
  LoanTerms terms = loanOf("200000", ".06", 30);
  terms.scenario.lumps = {{dollars("20000"), PaymentMonth{1, 2027}}};
  terms.prepay = Prepayment::recast;
  const ExactAmortizationTable recast = changingTableOf(terms, RatePath::index, true);
  EXPECT_EQ(recast.changes, (std::vector<PaymentChange>{change(1, ".06", "1199.10"), change(14, ".06", "1077.57")}));
  EXPECT_EQ(lastPaymentNumber(recast), 360);
  EXPECT_EQ(recast.finalPayment, dollars("1077.57"));
  EXPECT_EQ(outcomeOf(recast, terms).totalInterest, dollars("209505.09"));
  // Shortened instead, as a plain scenario: 283 payments, the last $787.98.
  terms.prepay = Prepayment::shorten;
  const ExactAmortizationTable shortened = changingTableOf(terms, RatePath::index, true);
  EXPECT_EQ(lastPaymentNumber(shortened), 283);
  EXPECT_EQ(shortened.finalPayment, dollars("787.98"));
  EXPECT_EQ(outcomeOf(shortened, terms).totalInterest, dollars("158934.18"));

  // $100 more with every payment, recast after each year of them.
  LoanTerms monthly = loanOf("200000", ".06", 30);
  monthly.scenario.monthlyExtra = dollars("100");
  monthly.prepay = Prepayment::recast;
  const ExactAmortizationTable yearly = changingTableOf(monthly, RatePath::index, true);
  ASSERT_GE(yearly.changes.size(), 3u);
  EXPECT_EQ(yearly.changes[1], change(13, ".06", "1191.61"));
  EXPECT_EQ(yearly.changes[2], change(25, ".06", "1184.03"));
  EXPECT_EQ(lastPaymentNumber(yearly), 359);
  EXPECT_EQ(yearly.finalPayment, dollars("345.39"));
  EXPECT_EQ(outcomeOf(yearly, monthly).totalInterest, dollars("211420.11"));
}

TEST(BiweeklyTest, TrueAndAcceleratedBiweeklyPaymentsOfThirtyYears) {
  // $300,000 at 6.5% for 30 years: monthly 360 x $1,896.20, $382,636.71 of
  // interest. Biweekly: 780 payments of $874.76, the last $871.48,
  // $382,309.52 of interest. Accelerated: $948.10 every 14 days, 628
  // payments, the last $54.75 on January 13, 2050, $294,513.45 of interest.
  LoanTerms terms = loanOf("300000", ".065", 30);
  terms.frequency = PaymentFrequency::biweekly;
  const ExactAmortizationTable biweekly = changingTableOf(terms, RatePath::index, false);
  EXPECT_EQ(biweekly.levelPayment, dollars("874.76"));
  EXPECT_EQ(lastPaymentNumber(biweekly), 780);
  EXPECT_EQ(biweekly.finalPayment, dollars("871.48"));
  EXPECT_EQ(outcomeOf(biweekly, terms).totalInterest, dollars("382309.52"));

  terms.frequency = PaymentFrequency::acceleratedBiweekly;
  const ExactAmortizationTable accelerated = changingTableOf(terms, RatePath::index, false);
  EXPECT_EQ(accelerated.levelPayment, dollars("948.10"));
  EXPECT_EQ(lastPaymentNumber(accelerated), 628);
  EXPECT_EQ(accelerated.finalPayment, dollars("54.75"));
  const LoanOutcomeOf<ExactCents> outcome = outcomeOf(accelerated, terms);
  EXPECT_EQ(outcome.totalInterest, dollars("294513.45"));
  EXPECT_EQ(outcome.payoff, (PaymentMonth{1, 2050}));
  EXPECT_EQ(paymentCalendarOf(terms).dateOf(628).day, 13);
}

// A walk of biweekly rows: each line dated 14 days after the one before,
// each year's rows those of its dates, the years summing to the whole.
TEST(BiweeklyTest, RowsAreDatedAndCutIntoTheirCalendarYears) {
  LoanTerms terms = loanOf("300000", ".065", 30);
  terms.frequency = PaymentFrequency::biweekly;
  const ScheduleRowsOf<ExactCents> rows = scheduleRowsOf(changingTableOf(terms, RatePath::index, false), terms);
  ASSERT_EQ(rows.payments.size(), 780u);
  // January 1, 2026 and every 14 days: 27 payments in 2026 (the last on
  // December 31), 26 in 2027 (January 14 to December 30).
  EXPECT_EQ(rows.payments[0].line.day, 1);
  EXPECT_EQ(rows.payments[1].line.day, 15);
  EXPECT_EQ(rows.payments[26].month, 12);
  EXPECT_EQ(rows.payments[26].line.day, 31);
  EXPECT_EQ(rows.payments[27].line.calendarYear, 2027);
  EXPECT_EQ(rows.payments[27].line.day, 14);
  int inFirstYear = 0;
  Cents interest{};
  for (const PaymentRowOf<ExactCents>& row : rows.payments) {
    if (row.line.calendarYear == 2026) ++inFirstYear;
    interest += row.line.interest;
  }
  EXPECT_EQ(inFirstYear, 27);
  EXPECT_EQ(rows.years.front().calendarYear, 2026);
  EXPECT_EQ(rows.years.back().totals.toDateInterest, interest);
  EXPECT_EQ(rows.years.back().totals.toDatePrincipal, dollars("300000"));
}

constexpr LevelPaymentRule kRule{kStandardRoundUpAddend};

TEST(ChangingLoanTest, TheHighestPaymentIsTheWorstCasesWhateverThePath) {
  LoanTerms terms = fiveOneArm();
  terms.index = {{d(".01"), std::nullopt}};
  long before = amortizationTablesBuilt();
  const ComputedLoanOf<ExactCents> loan = computeLoan<ExactCents>(terms, kRule);
  // Its own table, and the worst case's for the highest payment.
  EXPECT_EQ(amortizationTablesBuilt() - before, 2);
  ASSERT_TRUE(loan.changes());
  EXPECT_EQ(loan.table.changes.back(), change(61, ".0325", "935.83"));
  EXPECT_TRUE(loan.changing->worstCase);
  EXPECT_EQ(loan.changing->highest, change(85, ".08", "1467.45"));

  terms.ratePath = RatePath::worstCase;
  before = amortizationTablesBuilt();
  const ComputedLoanOf<ExactCents> worst = computeLoan<ExactCents>(terms, kRule);
  EXPECT_EQ(amortizationTablesBuilt() - before, 1);
  EXPECT_EQ(worst.changing->highest, change(85, ".08", "1467.45"));

  // Interest alone first: the highest is the level payment after it.
  LoanTerms interestOnly = loanOf("300000", ".06", 30);
  interestOnly.interestOnlyYears = 10;
  const ComputedLoanOf<ExactCents> io = computeLoan<ExactCents>(interestOnly, kRule);
  EXPECT_FALSE(io.changing->worstCase);
  EXPECT_EQ(io.changing->highest, change(121, ".06", "2149.29"));
  // A loan that does not change has no such figures.
  EXPECT_FALSE(computeLoan<ExactCents>(loanOf("300000", ".06", 30), kRule).changes());
}

}  // namespace
}  // namespace qx
