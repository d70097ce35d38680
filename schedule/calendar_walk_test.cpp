/*
 * Checks how a single-precision table is cut into calendar years. A recording sink stores the
 * calls the walk makes, and the tests then compare their order, their lines and their year totals
 * with the table or with worked figures. The loans share one amount and rate, so a test varies
 * just the term, the first month and year, and the tax rate. The after-tax percentage is checked
 * on its own at the end.
 */
#include "schedule/calendar_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace qx {
namespace {

// Compares money as whole cents, so float error under half a cent, as in an unrounded tax saving,
// does not fail a test. Widening to double first keeps the multiplication from adding error of its
// own.
long long inCents(float value) { return std::llround(static_cast<double>(value) * 100.0); }

// One call to the sink. A line event fills line, an end event fills totals and lastYear, and the
// rest stay at their defaults.
struct Event {
  enum class Kind { begin, line, end, finish } kind;
  ScheduleLine line;
  YearTotals totals;
  bool lastYear = false;
};

// Records every call; answers false at the endYear numbered `stopAtYear`.
class RecordingSink : public ScheduleSink {
 public:
  // The default 0 never stops the walk, since the count of ended years is already 1 when it is
  // first compared.
  explicit RecordingSink(int stopAtYear = 0) : stopAtYear_(stopAtYear) {}

  void beginYear() override { events.push_back({Event::Kind::begin, {}, {}, false}); }
  void paymentLine(const ScheduleLine& line) override {
    events.push_back({Event::Kind::line, line, {}, false});
  }
  bool endYear(const YearTotals& totals, bool lastYear) override {
    events.push_back({Event::Kind::end, {}, totals, lastYear});
    return ++yearsEnded_ != stopAtYear_;
  }
  void finish() override { events.push_back({Event::Kind::finish, {}, {}, false}); }

  std::vector<Event> events;

 private:
  int stopAtYear_;
  int yearsEnded_ = 0;
};

std::string lineText(const ScheduleLine& line) {
  return std::string(line.monthName) + " " + std::to_string(static_cast<int>(line.calendarYear));
}

// "[NOV 1985,DEC 1985,]", with "*" after the year handed over as the last.
std::string trace(const std::vector<Event>& events) {
  std::string text;
  for (const Event& event : events) {
    switch (event.kind) {
      case Event::Kind::begin: text += "["; break;
      case Event::Kind::line: text += lineText(event.line) + ","; break;
      case Event::Kind::end: text += event.lastYear ? "]*" : "]"; break;
      // The period shows that finish was called, and where: after a stopped walk as well as a
      // complete one.
      case Event::Kind::finish: text += "."; break;
    }
  }
  return text;
}

// The pointers lead into events, so the vector must outlive them and must not grow while they are
// used.
std::vector<const YearTotals*> totalsOf(const std::vector<Event>& events) {
  std::vector<const YearTotals*> totals;
  for (const Event& event : events) {
    if (event.kind == Event::Kind::end) totals.push_back(&event.totals);
  }
  return totals;
}

// Always 10,000.00 at 12 percent, which makes a month's rate 1 percent and the first month's
// interest 100.00.
LoanTerms termsFor(float years, float firstMonth, float firstYear, float taxRate) {
  LoanTerms terms;
  terms.taxRate = shortestDecimal(taxRate);
  terms.loanAmount = Decimal::whole(10000);
  terms.annualRate = shortestDecimal(.12f);
  terms.termYears = years;
  terms.firstMonth = firstMonth;
  terms.firstYear = firstYear;
  return terms;
}

// Builds the table from the same terms the test later hands to the walk; the two must match,
// because the walk takes the first month, first year and tax rate from the terms and the payments
// from the table.
AmortizationTable tableFor(const LoanTerms& terms) {
  const TermFigures<SinglePrecision> figures = figuresOf(terms, SinglePrecision{});
  float payment = computeLevelPayment(figures.loanAmount, figures.annualRate, terms.termYears,
                                      kStandardRoundUpAddend);
  return buildAmortizationTable(figures.loanAmount, figures.annualRate, terms.termYears, payment);
}

// From November the first year holds 12 - 11 + 1 = 2 payments, and the other ten need one more: 1
// + (10 + 11) / 12 = 2 years.
TEST(CalendarWalkTest, OneYearFromNovember1985) {
  LoanTerms terms = termsFor(1, 11, 1985, .22f);
  AmortizationTable table = tableFor(terms);
  RecordingSink sink;
  walkCalendarYears(table, terms, sink);

  EXPECT_EQ(trace(sink.events),
            "[NOV 1985,DEC 1985,]"
            "[JAN 1986,FEB 1986,MAR 1986,APR 1986,MAY 1986,JUN 1986,JUL 1986,AUG 1986,"
            "SEP 1986,OCT 1986,]*.");

  std::vector<const YearTotals*> years = totalsOf(sink.events);
  ASSERT_EQ(years.size(), 2u);
  // November repays 788.49 and leaves 9,211.51, whose interest is 92.12. December then repays
  // 888.49 - 92.12 = 796.37, so the year's principal is 1,584.86 and its interest 192.12.
  EXPECT_EQ(inCents(years[0]->yearPrincipal), 158486);
  EXPECT_EQ(inCents(years[0]->yearInterest), 19212);
  EXPECT_EQ(inCents(years[0]->toDatePrincipal), 158486);
  EXPECT_EQ(inCents(years[0]->toDateInterest), 19212);
  EXPECT_EQ(inCents(years[0]->yearTaxSaving), 4227);
  EXPECT_EQ(inCents(years[0]->toDateTaxSaving), 4227);
  EXPECT_EQ(inCents(years[1]->yearPrincipal), 841514);
  EXPECT_EQ(inCents(years[1]->yearInterest), 46974);
  // Principal to date must end at the whole loan: 1,584.86 + 8,415.14 = 10,000.00.
  EXPECT_EQ(inCents(years[1]->toDatePrincipal), 1000000);
  EXPECT_EQ(inCents(years[1]->toDateInterest), 66186);
  // Savings are taken from the interest totals: 469.74 x .22 = 103.34 for the year, and 661.86 x
  // .22 = 145.61 to date.
  EXPECT_EQ(inCents(years[1]->yearTaxSaving), 10334);
  EXPECT_EQ(inCents(years[1]->toDateTaxSaving), 14561);

  // Event 0 opens the year, so the first line is event 1. At the other end the last line stands
  // before the closing end and finish, hence size() - 3.
  const ScheduleLine& november = sink.events[1].line;
  EXPECT_EQ(november.paymentAmount, 888.49f);
  EXPECT_EQ(november.interest, 100.00f);
  EXPECT_EQ(november.principal, 788.49f);
  const ScheduleLine& october = sink.events[sink.events.size() - 3].line;
  EXPECT_EQ(lineText(october), "OCT 1986");
  // The final payment clears what is left after the cent roundings, so it is 888.47 and not the
  // level 888.49.
  EXPECT_EQ(inCents(october.paymentAmount), 88847);
  EXPECT_EQ(october.balance, 0.0f);
}

// A term and first month with the expected number of payments in each calendar year and the
// expected last line, written as lineText writes it.
struct ShapeCase {
  const char* name;
  float firstMonth;
  float years;
  std::vector<int> paymentsPerYear;
  std::string lastLine;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const ShapeCase& shape, std::ostream* out) { *out << shape.name; }

class WalkShapeTest : public testing::TestWithParam<ShapeCase> {};

// Every payment once, in order, under consecutive months; the final payment
// on the last line; lastYear on the last year only and no year opened after it.
TEST_P(WalkShapeTest, ShowsEveryPaymentOnceUnderItsMonth) {
  const ShapeCase& shape = GetParam();
  LoanTerms terms = termsFor(shape.years, shape.firstMonth, 1985, .28f);
  AmortizationTable table = tableFor(terms);
  const int n = lastPaymentNumber(table);
  RecordingSink sink;
  walkCalendarYears(table, terms, sink);
  const std::vector<Event>& events = sink.events;

  std::vector<int> paymentsPerYear;
  int k = 0;
  int month = 0;
  const ScheduleLine* previous = nullptr;
  bool open = false;
  for (size_t at = 0; at < events.size(); ++at) {
    const Event& event = events[at];
    switch (event.kind) {
      case Event::Kind::begin:
        ASSERT_FALSE(open) << at;
        open = true;
        paymentsPerYear.push_back(0);
        break;
      case Event::Kind::line: {
        ASSERT_TRUE(open) << at;
        ++k;
        ++paymentsPerYear.back();
        // Stops before the table is read past its last payment; the check after the loop catches
        // payments that are missing.
        ASSERT_LE(k, n);
        EXPECT_EQ(event.line.principal, table.principal[k]) << k;
        EXPECT_EQ(event.line.interest, table.interest[k]) << k;
        EXPECT_EQ(event.line.balance, table.balance[k]) << k;
        EXPECT_EQ(event.line.paymentAmount, k == n ? table.finalPayment : table.levelPayment) << k;
        // The first line has no predecessor, so it sets the starting month and year; later lines
        // must continue from the one before, with December followed by January of the next year.
        if (previous != nullptr) {
          bool newYear = month == 12;
          month = newYear ? 1 : month + 1;
          EXPECT_EQ(event.line.monthName, monthNames[month]) << k;
          EXPECT_EQ(event.line.calendarYear, previous->calendarYear + (newYear ? 1 : 0)) << k;
          // Calendar years break exactly at January.
          EXPECT_EQ(newYear, paymentsPerYear.back() == 1) << k;
        } else {
          // Rounds as the walk does for these cases: 2.5 becomes 3, so that loan starts in March.
          month = static_cast<int>(std::lround(shape.firstMonth));
          EXPECT_EQ(event.line.calendarYear, 1985.0f);
        }
        previous = &event.line;
        break;
      }
      case Event::Kind::end:
        ASSERT_TRUE(open) << at;
        open = false;
        // Two events from the end means that nothing but finish follows this year.
        EXPECT_EQ(event.lastYear, at + 2 == events.size()) << at;
        break;
      case Event::Kind::finish:
        EXPECT_EQ(at + 1, events.size());
        break;
    }
  }
  EXPECT_EQ(k, n);
  EXPECT_EQ(paymentsPerYear, shape.paymentsPerYear);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(lineText(*previous), shape.lastLine);
  EXPECT_EQ(previous->balance, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Terms, WalkShapeTest,
    testing::Values(
        ShapeCase{"JanuaryThirtyYears", 1, 30, std::vector<int>(30, 12), "DEC 2014"},
        ShapeCase{"DecemberOneYear", 12, 1, {1, 11}, "NOV 1986"},
        ShapeCase{"NovemberOneYear", 11, 1, {2, 10}, "OCT 1986"},
        ShapeCase{"JuneFortyYears", 6, 40, [] {
                    // June to December is 7 payments, then 39 full years, then 5 up to May: 7 +
                    // 468 + 5 = 480.
                    std::vector<int> years(41, 12);
                    years.front() = 7;
                    years.back() = 5;
                    return years;
                  }(), "MAY 2025"},
        ShapeCase{"MarchTwoAndAHalfYears", 3, 2.5f, {10, 12, 8}, "AUG 1987"},
        ShapeCase{"JanuaryTwoAndAHalfYears", 1, 2.5f, {12, 12, 6}, "JUN 1987"},
        ShapeCase{"DecemberHalfAYear", 12, 0.5f, {1, 5}, "MAY 1986"},
        ShapeCase{"MayAQuarter", 5, 0.25f, {3}, "JUL 1985"},
        // Beyond forty years the table stops at 480 payments, and so do the years.
        ShapeCase{"JanuaryFortyFiveYears", 1, 45, std::vector<int>(40, 12), "DEC 2024"},
        // A first month with a fraction counts as the nearest month.
        ShapeCase{"MonthTwoAndAHalf", 2.5f, 1, {10, 2}, "FEB 1986"}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// A false answer from endYear ends the walk but still brings finish. The missing star shows that
// 1985 was not handed over as the last year.
TEST(CalendarWalkTest, SinkThatStopsAtTheFirstYearGetsNothingMore) {
  LoanTerms terms = termsFor(30, 11, 1985, .22f);
  RecordingSink sink(1);
  walkCalendarYears(tableFor(terms), terms, sink);
  EXPECT_EQ(trace(sink.events), "[NOV 1985,DEC 1985,].");
}

// Three years from April spread over four calendar years, 9 + 12 + 12 + 3 payments. Interest is
// checked to be above zero so that the zero savings come from the rate.
TEST(CalendarWalkTest, TaxRateZeroSavesNothing) {
  LoanTerms terms = termsFor(3, 4, 1990, 0);
  RecordingSink sink;
  walkCalendarYears(tableFor(terms), terms, sink);
  std::vector<const YearTotals*> years = totalsOf(sink.events);
  ASSERT_EQ(years.size(), 4u);
  for (const YearTotals* totals : years) {
    EXPECT_GT(totals->yearInterest, 0.0f);
    EXPECT_EQ(totals->yearTaxSaving, 0.0f);
    EXPECT_EQ(totals->toDateTaxSaving, 0.0f);
  }
}

// With no payment there is no year to open, so finish comes without a beginYear.
TEST(CalendarWalkTest, EmptyTableOnlyFinishes) {
  LoanTerms terms = termsFor(0, 5, 1985, .22f);
  RecordingSink sink;
  walkCalendarYears(tableFor(terms), terms, sink);
  EXPECT_EQ(trace(sink.events), ".");
}

// For the first case (1 - .22) x .12 x 100 = 9.36; the comparison allows for float rounding.
TEST(EffectiveInterestTest, IsTheRateLeftAfterTax) {
  struct Case {
    float taxRate, annualRate, expected;
  };
  const std::vector<Case> cases = {{.22f, .12f, 9.36f}, {0, .105f, 10.5f}, {.5f, .08f, 4.0f}};
  for (const Case& c : cases) {
    LoanTerms terms;
    terms.taxRate = shortestDecimal(c.taxRate);
    terms.annualRate = shortestDecimal(c.annualRate);
    EXPECT_FLOAT_EQ(effectiveInterestPercent(terms), c.expected) << c.taxRate;
  }
}

}  // namespace
}  // namespace qx
