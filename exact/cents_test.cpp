#include "exact/cents.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace qx {
namespace {

Decimal d(const char* text) { return *parseDecimal(text); }

TEST(CentsTest, ToCentsRoundsHalvesUp) {
  struct Case {
    const char* value;
    int64_t cents;
  };
  const std::vector<Case> cases = {
      {"300000", 30000000}, {"271.21", 27121}, {"0.125", 13},   {"-0.125", -12},
      {"-0.126", -13},      {"0.005", 1},      {"0.0049", 0},   {"1541396.34", 154139634},
      {"9999999999.99", 999999999999},         {"0", 0},        {"-0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(toCents(d(c.value)).value, c.cents) << c.value;
}

TEST(CentsTest, RoundedProductIsTheExactProductToTheCent) {
  struct Case {
    int64_t cents;
    const char* factor;
    int divisor;
    int64_t expected;  // by hand: cents x factor / divisor, halves up
  };
  const std::vector<Case> cases = {
      {30000000, ".05", 12, 125000},      // 300,000 x .05 / 12 = 1,250.00
      {29963954, ".05", 12, 124850},      // 299,639.54 x .05 / 12 = 1,248.4980...
      {30000000, ".065", 12, 162500},     // 1,625.00
      {100, ".06", 12, 1},                // 0.5 of a cent goes up
      {-100, ".06", 12, 0},               // -0.5 of a cent goes up too
      {12345, ".22", 1, 2716},            // 27.159 -> 27.16
      {999999999999, ".99", 12, 82500000000},  // 82,499,999,999.9175 -> up
      {3000000000, ".065", 12, 16250000},      // past 32 bits: 30,000,000 x .065 / 12
      {2147483647, ".0625", 12, 11184811},     // 21,474,836.47 x .0625 / 12 = 111,848.1066...
      {-2147483647, ".0625", 12, -11184811},   // the same below zero: -111,848.1067 -> -111,848.11
      {12345, ".1234567891", 12, 127},         // ten places: 1.2700... by hand
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundedProduct(Cents{c.cents}, d(c.factor), c.divisor).value, c.expected) << c.cents;
  }
}

TEST(CentsTest, SumsStayAtTheEndsOfTheRange) {
  constexpr int64_t most = std::numeric_limits<int64_t>::max();
  EXPECT_EQ((Cents{most} + Cents{1}).value, most);
  EXPECT_EQ((Cents{-most} - Cents{10}).value, std::numeric_limits<int64_t>::min());
  EXPECT_EQ((Cents{27121} + Cents{-1}).value, 27120);
  EXPECT_EQ(roundedProduct(Cents{most}, d("11.9"), 1).value, most);
}

TEST(CentsTest, LevelPaymentToTheNearestCent) {
  // Expected figures: Python's decimal module at 60 digits,
  // amount x i / (1 - (1 + i)^-n) rounded half up to the cent.
  struct Case {
    int64_t amount;
    const char* rate;
    int perYear;
    const char* periods;
    int64_t expected;
  };
  const std::vector<Case> cases = {
      {18000000, ".0425", 12, "360", 88549},   // 885.4918...
      {30000000, ".05", 12, "360", 161046},    // 1,610.4648...
      {30000000, ".065", 12, "360", 189620},   // 1,896.2040...
      {10000000, ".12", 12, "360", 102861},    // 1,028.6125... (the schedules round it up)
      {1000000, ".12", 12, "12", 88849},       // 888.4878...
      {154139634, ".02312", 1, "1", 157703342},  // 1,577,033.4233...
      {100000, "-.05", 12, "12", 8109},        // 81.0936...
      {1200000, "0", 12, "12", 100000},        // no interest: 12,000 / 12
      {1000000, "0", 12, "36", 27778},         // 277.777... halves aside, nearest
      // The rate and term met before, another amount; the rate and
      // periods met before, paid quarterly.
      {25000000, ".0425", 12, "360", 122985},  // 1,229.8497...
      {1000000, ".12", 4, "12", 100462},       // 1,004.6208...
  };
  // In order, backwards, and after enough other rates to have pushed out
  // those met before: the rates kept from loan to loan change no payment.
  for (const bool backwards : {false, true, false}) {
    for (size_t k = 0; k < cases.size(); ++k) {
      const Case& c = cases[backwards ? cases.size() - 1 - k : k];
      std::optional<Cents> payment =
          exactLevelPayment(Cents{c.amount}, d(c.rate), Decimal::whole(c.perYear), d(c.periods));
      ASSERT_TRUE(payment.has_value()) << c.amount << " at " << c.rate;
      EXPECT_EQ(payment->value, c.expected) << c.amount << " at " << c.rate;
    }
    for (int rate = 1; rate <= 40; ++rate) {
      (void)exactLevelPayment(Cents{1000000}, Decimal{rate, 3}, Decimal::whole(12), d("120"));
    }
  }
}

TEST(CentsTest, NoLevelPaymentWithoutATermOrARealPower) {
  const Decimal monthly = Decimal::whole(12);
  EXPECT_FALSE(exactLevelPayment(Cents{1000000}, d(".12"), monthly, d("0")).has_value());
  EXPECT_FALSE(exactLevelPayment(Cents{1000000}, d(".12"), monthly, d("-12")).has_value());
  EXPECT_FALSE(exactLevelPayment(Cents{1000000}, d("-12"), monthly, d("12")).has_value());
  EXPECT_FALSE(exactLevelPayment(Cents{1000000}, d("-24"), monthly, d("12")).has_value());
  EXPECT_FALSE(exactLevelPayment(Cents{1000000}, d(".12"), Decimal{}, d("12")).has_value());
  // A fraction of a payment period is a payment all the same, as the calculator takes it.
  EXPECT_TRUE(exactLevelPayment(Cents{1000000}, d(".12"), d("2.5"), d("9.2")).has_value());
}

}  // namespace
}  // namespace qx
