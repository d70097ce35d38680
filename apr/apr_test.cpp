#include "apr/apr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx {
namespace {

constexpr Period kSemimonthly{Period::Unit::semimonth, 1};
constexpr Period kWeekly{Period::Unit::week, 1};
constexpr Period kQuarterly{Period::Unit::month, 3};

CalendarDate on(int month, int day, int year) { return {year, month, day}; }

CashStream advance(int64_t cents, CalendarDate date) {
  return {.kind = CashStream::Kind::advance, .amount = Cents::of(cents), .first = date};
}
CashStream payments(int64_t cents, CalendarDate first, int count, Period period = kMonthly) {
  return {.kind = CashStream::Kind::payment, .amount = Cents::of(cents), .first = first, .count = count,
          .period = period};
}

double asDouble(Quad value) { return static_cast<double>(value); }

struct AppendixJCase {
  std::string name;
  Transaction transaction;
  std::string published;  // the APR as the regulation prints it
  double oracle;          // unrounded, from an independent computation
  UnitPeriod unitPeriod;
  Ratio perYear;
  UnitTime firstPayment;  // the time of the second stream, the first payment
};

// The examples of Regulation Z, 12 CFR 1026 Appendix J (c), with the APR
// the regulation publishes. `oracle` is the same equation solved apart
// from this code: the unit periods and odd days counted by hand from the
// dates (the counts are `firstPayment`), then solved by bisection in
// Python's decimal at 50 digits.
const std::vector<AppendixJCase>& appendixJ() {
  static const std::vector<AppendixJCase> cases = {
      {"monthly, regular first period",
       {{advance(500000, on(1, 10, 1978)), payments(23000, on(2, 10, 1978), 24)}},
       "9.69", 9.685708062281, {kMonthly, UnitPeriod::Basis::mostCommon}, {12, 1}, {1, {0, 30}}},
      // 04-01 back one month is 03-01, then 19 days to 02-10.
      {"monthly, long first period",
       {{advance(600000, on(2, 10, 1978)), payments(20000, on(4, 1, 1978), 36)}},
       "11.82", 11.816508290826, {kMonthly, UnitPeriod::Basis::mostCommon}, {12, 1}, {1, {19, 30}}},
      // 6 days of a 15-day semimonth.
      {"semimonthly, short first period",
       {{advance(500000, on(2, 23, 1978)), payments(21917, on(3, 1, 1978), 24, kSemimonthly)}},
       "10.34", 10.337902911127, {kSemimonthly, UnitPeriod::Basis::mostCommon}, {24, 1}, {0, {6, 15}}},
      // 4 months back from 10-01 is 06-01, 9 days from 05-23: 129 days of 90.
      {"quarterly, long first period",
       {{advance(1000000, on(5, 23, 1978)), payments(38500, on(10, 1, 1978), 40, kQuarterly)}},
       "8.97", 8.970769647801, {kQuarterly, UnitPeriod::Basis::mostCommon}, {12, 3}, {1, {39, 90}}},
      // 32 days: 4 weeks and 4 days.
      {"weekly, long first period",
       {{advance(50000, on(3, 20, 1978)), payments(1760, on(4, 21, 1978), 30, kWeekly)}},
       "14.96", 14.962222692846, {kWeekly, UnitPeriod::Basis::mostCommon}, {52, 1}, {4, {4, 7}}},
      {"monthly, irregular first payment",
       {{advance(500000, on(1, 10, 1978)), payments(25000, on(2, 10, 1978), 1),
         payments(23000, on(3, 10, 1978), 23)}},
       "10.08", 10.082890027187, {kMonthly, UnitPeriod::Basis::mostCommon}, {12, 1}, {1, {0, 30}}},
      {"monthly, irregular final payment",
       {{advance(500000, on(1, 10, 1978)), payments(23000, on(2, 10, 1978), 23),
         payments(28000, on(1, 10, 1980), 1)}},
       "10.50", 10.500468857866, {kMonthly, UnitPeriod::Basis::mostCommon}, {12, 1}, {1, {0, 30}}},
      // 255 days from 01-03 to 09-15: the term is the unit period, 365/255 of them a year.
      {"single advance, single payment",
       {{advance(100000, on(1, 3, 1978)), payments(108000, on(9, 15, 1978), 1)}},
       "11.45", 11.450980392157, {{Period::Unit::day, 255}, UnitPeriod::Basis::term}, {365, 255}, {1, {0, 255}}},
  };
  return cases;
}

TEST(AnnualPercentageRate, GivesTheRegulationsExamples) {
  for (const AppendixJCase& c : appendixJ()) {
    SCOPED_TRACE(c.name);
    const AprResult<AprFigure> result = annualPercentageRate(c.transaction);
    ASSERT_TRUE(result.ok()) << reasonOf(result.error().kind);
    const AprFigure& figure = result.value();
    EXPECT_EQ(roundedPercent(figure.percent, 2), *parseDecimal(c.published));
    EXPECT_NEAR(asDouble(figure.percent), std::stod(c.published), 0.005);
    EXPECT_NEAR(asDouble(figure.percent), c.oracle, 1e-9);
    EXPECT_EQ(figure.unitPeriod.period, c.unitPeriod.period);
    EXPECT_EQ(figure.unitPeriod.basis, c.unitPeriod.basis);
    EXPECT_EQ(figure.unitPeriodsPerYear, c.perYear);
    ASSERT_EQ(figure.streamStarts.size(), c.transaction.streams.size());
    EXPECT_EQ(figure.streamStarts[0], (UnitTime{0, {0, c.firstPayment.fraction.denominator}}));
    EXPECT_EQ(figure.streamStarts[1], c.firstPayment);
    EXPECT_GT(figure.iterations, 0);
    EXPECT_LT(figure.iterations, 20);
  }
}

// The solver agrees with itself far within 0.00001 percentage points:
// started anywhere from the lowest rate it searches to the highest, and
// given the same payments one at a time instead of as one stream.
TEST(AnnualPercentageRate, AgreesWithItselfFromAnyStartAndAnyWritingOfThePayments) {
  constexpr double kAgreement = 0.00001;
  for (const AppendixJCase& c : appendixJ()) {
    SCOPED_TRACE(c.name);
    const Quad percent = annualPercentageRate(c.transaction).value().percent;
    for (const double start : {kLeastUnitRate, -0.5, 0.0, 0.001, 0.5, 10.0, kMostUnitRate}) {
      const AprResult<AprFigure> from = annualPercentageRate(c.transaction, {.start = start});
      ASSERT_TRUE(from.ok()) << start;
      EXPECT_NEAR(asDouble(from.value().percent - percent), 0, kAgreement) << start;
    }
    Transaction oneByOne;
    for (const CashStream& stream : c.transaction.streams) {
      SeriesDate date = seriesStart(stream.first);
      for (int k = 0; k < stream.count; ++k, date = nextInSeries(date, stream.period)) {
        oneByOne.streams.push_back({.kind = stream.kind, .amount = stream.amount, .first = date.date});
      }
    }
    const AprResult<AprFigure> apart = annualPercentageRate(oneByOne);
    ASSERT_TRUE(apart.ok());
    EXPECT_EQ(apart.value().unitPeriod.period, c.unitPeriod.period);
    EXPECT_NEAR(asDouble(apart.value().percent - percent), 0, kAgreement);
  }
}

// A level loan with nothing but interest costs its note rate. $100,000 at
// 6% for 30 years pays 599.5505... a month (100000 x .005 / (1 - 1.005^-360),
// worked in Python's decimal); rounded down to 599.55 the APR is a little
// under 6%, rounded up to 599.56 a little over. A cent of payment moves it
// by 0.000156 points, so half a cent (the rounding) by under 0.0001.
TEST(AnnualPercentageRate, OfALevelLoanIsItsNoteRate) {
  auto loan = [](int64_t paymentCents) {
    return annualPercentageRate(
        {{advance(10000000, on(6, 15, 2024)), payments(paymentCents, on(7, 15, 2024), 360)}});
  };
  const Quad roundedDown = loan(59955).value().percent, roundedUp = loan(59956).value().percent;
  EXPECT_LT(roundedDown, 6);
  EXPECT_GT(roundedUp, 6);
  EXPECT_NEAR(asDouble(roundedDown), 6, 0.0001);
  EXPECT_NEAR(asDouble(roundedUp), 6, 0.0002);
  // Solved apart (the same bisection as the examples): 5.99999183174306 and 6.00014737179481.
  EXPECT_NEAR(asDouble(roundedDown), 5.99999183174306, 1e-11);
  EXPECT_NEAR(asDouble(roundedUp), 6.00014737179481, 1e-11);
}

// Payments that repay less than was advanced have a rate, below 0: $1,000
// repaid by 12 monthly payments of $80 is -7.4701280901% (solved apart).
TEST(AnnualPercentageRate, OfPaymentsShortOfTheAdvanceIsNegative) {
  const AprResult<AprFigure> result =
      annualPercentageRate({{advance(100000, on(1, 1, 2024)), payments(8000, on(2, 1, 2024), 12)}});
  ASSERT_TRUE(result.ok());
  EXPECT_NEAR(asDouble(result.value().percent), -7.4701280901438886, 1e-10);
  EXPECT_EQ(roundedPercent(result.value().percent, 3), *parseDecimal("-7.470"));
}

TEST(AnnualPercentageRate, FailsWithTheReasonNeverAFigure) {
  const CalendarDate day = on(1, 10, 2024);
  const CashStream loan = advance(100000, day);
  const CashStream monthly = payments(9000, on(2, 10, 2024), 12);
  std::vector<CashStream> tooManyStreams(kMostStreams, monthly);
  tooManyStreams.push_back(loan);
  struct Case {
    std::string name;
    Transaction transaction;
    AprFailure failure;
  };
  const std::vector<Case> cases = {
      {"no advance", {{monthly}}, {AprFailureKind::noAdvance}},
      {"no payment", {{loan}}, {AprFailureKind::noPayment}},
      {"a payment before the advance", {{loan, monthly, payments(9000, on(1, 9, 2024), 1)}},
       {AprFailureKind::paymentBeforeAdvance, 2}},
      {"before the advance, advanced later", {{payments(9000, day, 12), advance(100000, on(1, 11, 2024))}},
       {AprFailureKind::paymentBeforeAdvance, 0}},
      {"thirteen months", {{loan, payments(9000, on(2, 10, 2024), 12, {Period::Unit::month, 13})}},
       {AprFailureKind::unknownPeriod, 1}},
      {"no weeks", {{loan, payments(9000, on(2, 10, 2024), 12, {Period::Unit::week, 0})}},
       {AprFailureKind::unknownPeriod, 1}},
      {"two semimonths", {{loan, payments(9000, on(2, 10, 2024), 12, {Period::Unit::semimonth, 2})}},
       {AprFailureKind::unknownPeriod, 1}},
      {"no payment in the stream", {{loan, payments(9000, on(2, 10, 2024), 0)}}, {AprFailureKind::badCount, 1}},
      {"a stream too long", {{loan, payments(9, on(2, 10, 2024), kMostInStream + 1, {Period::Unit::day, 1})}},
       {AprFailureKind::badCount, 1}},
      {"no amount", {{loan, payments(0, on(2, 10, 2024), 12)}}, {AprFailureKind::badAmount, 1}},
      {"a negative advance", {{advance(-100000, day), monthly}}, {AprFailureKind::badAmount, 0}},
      {"ten billion dollars", {{advance(kMostCents, day), monthly}}, {AprFailureKind::badAmount, 0}},
      {"too many streams", {tooManyStreams}, {AprFailureKind::tooManyFlows}},
      {"too many flows",
       {{loan, payments(9, on(2, 10, 2024), kMostInStream, {Period::Unit::day, 1}), payments(9, day, 1)}},
       {AprFailureKind::tooManyFlows}},
      {"paid on the day of the advance only", {{loan, payments(100000, day, 1)}}, {AprFailureKind::noTerm}},
      // Repaid in full at once, and more later: every rate leaves the
      // payments worth more than the advance.
      {"repaid before any interest", {{loan, payments(100000, day, 1), payments(1000, on(2, 10, 2024), 1)}},
       {AprFailureKind::noSolution}},
  };
  for (const Case& c : cases) {
    const AprResult<AprFigure> result = annualPercentageRate(c.transaction);
    ASSERT_FALSE(result.ok()) << c.name << ": " << asDouble(result.value().percent);
    EXPECT_EQ(result.error(), c.failure) << c.name << ": " << reasonOf(result.error().kind);
  }
}

}  // namespace
}  // namespace qx
