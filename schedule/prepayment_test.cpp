#include "schedule/prepayment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schedule/amortization.h"
#include "schedule/extra_principal.h"

namespace qx {
namespace {

Decimal d(const char* text) { return *parseDecimal(text); }

PrepaymentSpeed psa(const char* multiple) { return {PrepaymentSpeed::Measure::psa, d(multiple)}; }
PrepaymentSpeed cpr(const char* rate) { return {PrepaymentSpeed::Measure::cpr, d(rate)}; }

// The standard ramp as it is published: 0.2% CPR in month 1, 0.2% more a
// month, 6% at month 30 and flat after; 150% PSA is 1.5 times it.
TEST(PrepaymentSpeedTest, ThePsaRampRisesToSixPercentAtMonthThirty) {
  struct Case {
    const char* multiple;
    int age;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"1", 1, ".002"},  {"1", 2, ".004"},  {"1", 15, ".03"},   {"1", 29, ".058"}, {"1", 30, ".06"},
      {"1", 31, ".06"},  {"1", 360, ".06"}, {"1.5", 1, ".003"}, {"1.5", 30, ".09"}, {"1.5", 200, ".09"},
      {"0", 30, "0"},    {"1", 0, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conditionalRateIn(psa(c.multiple), c.age), d(c.expected)) << c.multiple << " at month " << c.age;
  }
  EXPECT_EQ(conditionalRateIn(cpr(".06"), 1), d(".06"));
  EXPECT_EQ(conditionalRateIn(cpr(".06"), 400), d(".06"));
  EXPECT_EQ(conditionalRateIn(PrepaymentSpeed{}, 5), Decimal{});
}

// 1 - (1 - CPR)^(1/12), from Python's decimal at 60 digits, to 18 places:
// 6% gives 0.005143012831822946 (0.5143% a month).
TEST(PrepaymentSpeedTest, TheMonthlyMortalityCompoundsToTheAnnualRate) {
  struct Case {
    const char* cpr;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {".06", ".005143012831822946"},
      {".002", ".000166819639945631"},
      {".09", ".007828420342483178"},
      {".5", ".056125687318306503"},
      {"1", "1"},
      {"0", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(decimalOf(monthlyMortalityOf(d(c.cpr))), d(c.expected)) << c.cpr;
}

struct Row {
  int payment;
  const char* interest;
  const char* principal;  // the scheduled part and the prepaid part together
  const char* prepaid;
  const char* balance;
};

// 10,000 at 12% for a year (level payment 888.49) prepaid at 6% CPR and at
// 100% PSA: each month's interest on the balance, its scheduled principal
// the rest of the payment, then SMM x (balance - scheduled principal) to
// the cent, halves up. Every row from a Python decimal script written
// apart from the engine (60 digits, ROUND_HALF_UP); the last payment
// repays what is left.
TEST(PrepaymentTableTest, EachPaymentPrepaysItsShareOfTheBalanceLeft) {
  struct Case {
    PrepaymentSpeed speed;
    std::vector<Row> rows;
  };
  const std::vector<Case> cases = {
      {cpr(".06"),
       {{1, "100.00", "835.86", "47.37", "9164.14"},
        {2, "91.64", "839.88", "43.03", "8324.26"},
        {6, "57.80", "856.15", "25.46", "4924.16"},
        {11, "14.58", "876.92", "3.01", "581.33"},
        {12, "5.81", "581.33", "0", "0"}}},
      {psa("1"),
       {{1, "100.00", "790.03", "1.54", "9209.97"},
        {2, "92.10", "799.20", "2.81", "8410.77"},
        {6, "59.60", "834.05", "5.16", "5125.91"},
        {11, "17.10", "872.94", "1.55", "836.75"},
        {12, "8.37", "836.75", "0", "0"}}},
  };
  const ExtraPayments none{};
  for (const Case& c : cases) {
    const ExactAmortizationTable table =
        buildAmortizationTable(Cents::of(1000000), d(".12"), 1, Cents::of(88849),
                               ExtraPrincipal{.given = none, .prepayment = SpeedPrepayment(c.speed)});
    ASSERT_EQ(lastPaymentNumber(table), 12);
    for (const Row& row : c.rows) {
      const size_t k = static_cast<size_t>(row.payment);
      EXPECT_EQ(table.interest[k], toCents(d(row.interest))) << "payment " << k;
      EXPECT_EQ(table.principal[k], toCents(d(row.principal))) << "payment " << k;
      EXPECT_EQ(table.extra[k], toCents(d(row.prepaid))) << "payment " << k;
      EXPECT_EQ(table.balance[k], toCents(d(row.balance))) << "payment " << k;
    }
  }
}

// A prepaid loan keeps its payment and ends earlier. By the same script:
// 100,000 at 6% for 30 years (599.55) at 150% PSA makes 150 payments, the
// last of 483.67 principal and 2.42 interest; 48,657.38 is prepaid in all
// and 38,476.42 of interest paid. Month 31 (9% CPR) prepays 665.54 of
// the 85,015.45 its scheduled principal leaves.
TEST(PrepaymentTableTest, APrepaidLoanKeepsItsPaymentAndEndsEarlier) {
  const ExtraPayments none{};
  const ExactAmortizationTable table =
      buildAmortizationTable(Cents::of(10000000), d(".06"), 30, Cents::of(59955),
                             ExtraPrincipal{.given = none, .prepayment = SpeedPrepayment(psa("1.5"))});
  ASSERT_EQ(lastPaymentNumber(table), 150);
  EXPECT_EQ(table.principal[150], Cents::of(48367));
  EXPECT_EQ(table.interest[150], Cents::of(242));
  EXPECT_EQ(table.finalPayment, Cents::of(48609));
  EXPECT_EQ(table.extra[31], Cents::of(66554));
  EXPECT_EQ(table.balance[31], Cents::of(8434991));
  Cents prepaid{}, interest{};
  for (int k = 1; k <= 150; ++k) {
    prepaid += table.extra[k];
    interest += table.interest[k];
    if (k < 150) {
      EXPECT_EQ(table.interest[k] + table.principal[k] - table.extra[k], Cents::of(59955)) << k;
    }
  }
  EXPECT_EQ(prepaid, Cents::of(4865738));
  EXPECT_EQ(interest, Cents::of(3847642));
}

// Extras given in advance go first; the speed takes its share of what they
// leave. 100% CPR prepays everything with the first payment.
TEST(PrepaymentTableTest, GivenExtrasComeBeforeTheSpeedAndAWholeRateRepaysAtOnce) {
  ExtraPayments given{};
  given[1] = Cents::of(100000);
  // By hand: interest 100.00, scheduled principal 788.49, the extra of
  // 1,000.00 leaves 8,211.51, of which 6% CPR's 0.5143013% is 42.23.
  const ExactAmortizationTable both =
      buildAmortizationTable(Cents::of(1000000), d(".12"), 1, Cents::of(88849),
                             ExtraPrincipal{.given = given, .prepayment = SpeedPrepayment(cpr(".06"))});
  EXPECT_EQ(both.extra[1], Cents::of(100000 + 4223));
  EXPECT_EQ(both.balance[1], Cents::of(821151 - 4223));

  const ExtraPayments none{};
  const ExactAmortizationTable whole =
      buildAmortizationTable(Cents::of(1000000), d(".12"), 1, Cents::of(88849),
                             ExtraPrincipal{.given = none, .prepayment = SpeedPrepayment(cpr("1"))});
  ASSERT_EQ(lastPaymentNumber(whole), 1);
  EXPECT_EQ(whole.extra[1], Cents::of(921151));
  EXPECT_EQ(whole.finalPayment, Cents::of(1010000));
}

}  // namespace
}  // namespace qx
