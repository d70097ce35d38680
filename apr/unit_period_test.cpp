#include "apr/unit_period.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx {
namespace {

constexpr Period kSemimonthly{Period::Unit::semimonth, 1};
constexpr Period kWeekly{Period::Unit::week, 1};

CalendarDate on(int month, int day, int year) { return {year, month, day}; }
Period days(int count) { return {Period::Unit::day, count}; }
Period weeks(int count) { return {Period::Unit::week, count}; }
Period months(int count) { return {Period::Unit::month, count}; }

CashStream advance(CalendarDate date) {
  return {.kind = CashStream::Kind::advance, .amount = Cents::of(100000), .first = date};
}
CashStream payments(CalendarDate first, int count, Period period = kMonthly) {
  return {.kind = CashStream::Kind::payment, .amount = Cents::of(9000), .first = first, .count = count,
          .period = period};
}

std::string text(const CalendarDate& date) { return dateText(date); }

// The dates a stream falls on: the scheduled day kept through short months.
TEST(SeriesDates, KeepTheScheduledDay) {
  struct Case {
    std::string name;
    CalendarDate first;
    Period period;
    std::vector<std::string> dates;
  };
  const std::vector<Case> cases = {
      {"the last day of each month", on(1, 31, 2023), kMonthly,
       {"01-31-2023", "02-28-2023", "03-31-2023", "04-30-2023"}},
      {"the 30th, February's last day", on(1, 30, 2024), kMonthly, {"01-30-2024", "02-29-2024", "03-30-2024"}},
      {"quarterly from a 30th", on(11, 30, 2023), months(3), {"11-30-2023", "02-29-2024", "05-30-2024"}},
      {"semimonthly on the 1st and 16th", on(3, 1, 1978), kSemimonthly, {"03-01-1978", "03-16-1978", "04-01-1978"}},
      {"semimonthly on the 15th and 30th", on(1, 15, 2023), kSemimonthly,
       {"01-15-2023", "01-30-2023", "02-15-2023", "02-28-2023", "03-15-2023", "03-30-2023"}},
      {"semimonthly on the 20th and 5th", on(1, 20, 2023), kSemimonthly, {"01-20-2023", "02-05-2023", "02-20-2023"}},
      {"biweekly across a year", on(12, 22, 2023), weeks(2), {"12-22-2023", "01-05-2024", "01-19-2024"}},
      {"daily across February", on(2, 28, 2024), days(1), {"02-28-2024", "02-29-2024", "03-01-2024"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> dates;
    SeriesDate date = seriesStart(c.first);
    for (size_t k = 0; k < c.dates.size(); ++k, date = nextInSeries(date, c.period)) dates.push_back(text(date.date));
    EXPECT_EQ(dates, c.dates) << c.name;
  }
}

// Every flow's time from the start of the term, counted by hand from the
// calendar as each rule of the method says.
TEST(UnitTime, CountsAsTheMethodSays) {
  struct Case {
    std::string name;
    CalendarDate start;
    CalendarDate first;  // of a stream
    Period stream;
    Period unit;
    std::vector<UnitTime> times;
  };
  const std::vector<Case> cases = {
      // Months counted back from the last day of the month to the last day:
      // 16 days from 01-15 to 01-31 before each payment.
      {"the last day of each month", on(1, 15, 2023), on(1, 31, 2023), kMonthly, kMonthly,
       {{0, {16, 30}}, {1, {16, 30}}, {2, {16, 30}}, {3, {16, 30}}}},
      // 02-28 of a series on the 30th is a month after 01-30.
      {"the 30th through February", on(1, 10, 2023), on(1, 30, 2023), kMonthly, kMonthly,
       {{0, {20, 30}}, {1, {20, 30}}, {2, {20, 30}}}},
      // 30 days from 01-01 to 01-31 are one month of 30 days.
      {"30 odd days", on(1, 1, 2024), on(1, 31, 2024), kMonthly, kMonthly, {{1, {0, 30}}}},
      // 30 days a month counted back and the days left, by 15: 5, 20, 35, 50, ...
      {"semimonths", on(1, 10, 2023), on(1, 15, 2023), kSemimonthly, kSemimonthly,
       {{0, {5, 15}}, {1, {5, 15}}, {2, {5, 15}}, {3, {5, 15}}, {4, {5, 15}}, {5, {5, 15}}}},
      // 3 months back from 04-25 is 01-25, 15 days from 01-10: 105 of 60 days.
      {"two months", on(1, 10, 2024), on(4, 25, 2024), months(2), months(2), {{1, {45, 60}}, {2, {45, 60}}}},
      {"two weeks", on(1, 10, 2024), on(1, 30, 2024), weeks(2), weeks(2), {{1, {6, 14}}, {2, {6, 14}}}},
      {"days", on(1, 10, 2024), on(2, 24, 2024), days(1), days(1), {{45, {0, 1}}, {46, {0, 1}}}},
      // A weekly stream counted in months: each date counted back on its own day.
      {"weeks in months", on(1, 10, 2024), on(2, 5, 2024), kWeekly, kMonthly,
       {{0, {26, 30}}, {1, {2, 30}}, {1, {9, 30}}}},
      // Whole years back, then whole months over 12, else the days left over
      // 365: 04-20-2020 from 01-10-2020 is 101 days.
      {"a year and months", on(1, 10, 2020), on(4, 10, 2021), kYearly, kYearly, {{1, {3, 12}}, {2, {3, 12}}}},
      {"a year and days", on(1, 10, 2020), on(4, 20, 2021), kYearly, kYearly, {{1, {101, 365}}}},
      // 11 months and 28 days from 02-29-2024, which are 365 days: a year.
      {"a year less a day, from a February 29", on(2, 29, 2024), on(2, 28, 2025), kYearly, kYearly, {{1, {0, 365}}}},
  };
  for (const Case& c : cases) {
    SeriesDate date = seriesStart(c.first);
    for (size_t k = 0; k < c.times.size(); ++k, date = nextInSeries(date, c.stream)) {
      const UnitTime time = unitTimeOf(c.start, date, c.unit);
      EXPECT_EQ(time, c.times[k]) << c.name << " " << text(date.date) << ": " << time.whole << " + "
                                  << time.fraction.numerator << "/" << time.fraction.denominator;
    }
  }
}

// Dates of different streams: whole months on the scheduled day first,
// then a semimonth, then whole weeks, else days.
TEST(PeriodBetween, NamesTheStandardIntervalThatFits) {
  struct Case {
    SeriesDate from;
    CalendarDate to;
    Period period;
  };
  const std::vector<Case> cases = {
      {{on(2, 29, 2024), 31}, on(3, 31, 2024), kMonthly},
      {seriesStart(on(2, 1, 2023)), on(3, 1, 2023), kMonthly},  // 28 days, but a month
      {seriesStart(on(1, 1, 2024)), on(1, 1, 2025), kYearly},
      {seriesStart(on(3, 1, 2024)), on(3, 16, 2024), kSemimonthly},
      {seriesStart(on(3, 1, 2024)), on(3, 15, 2024), weeks(2)},
      {seriesStart(on(3, 1, 2024)), on(3, 11, 2024), days(10)},
      {seriesStart(on(1, 1, 2024)), on(1, 2, 2025), days(367)},
  };
  for (const Case& c : cases) {
    const Period period = periodBetween(c.from, c.to);
    EXPECT_EQ(period, c.period) << text(c.from.date) << " to " << text(c.to) << ": " << period.count;
  }
}

TEST(UnitPeriod, IsTheMostCommonPeriodTheAverageOrTheTerm) {
  using Basis = UnitPeriod::Basis;
  struct Case {
    std::string name;
    Transaction transaction;
    Period period;
    Basis basis;
  };
  const std::vector<Case> cases = {
      // Two monthly and two weekly periods (the 45 and 25 days between
      // are odd periods): the shorter of the two.
      {"equally common",
       {{advance(on(1, 1, 2024)), payments(on(2, 15, 2024), 3), payments(on(5, 10, 2024), 3, kWeekly)}},
       kWeekly, Basis::mostCommon},
      // Payments on a second stream's dates are one payment date.
      {"streams on the same dates",
       {{advance(on(1, 1, 2024)), payments(on(2, 1, 2024), 12), payments(on(2, 1, 2024), 6)}}, kMonthly,
       Basis::mostCommon},
      // Advances a month apart and quarterly payments: 3 monthly periods
      // (two between advances, one to the first payment) against 2 quarters.
      {"advances count",
       {{advance(on(1, 1, 2024)),
         {.kind = CashStream::Kind::advance, .amount = Cents::of(1000), .first = on(2, 1, 2024), .count = 2},
         payments(on(2, 1, 2024), 3, months(3))}},
       kMonthly, Basis::mostCommon},
      // A month, then two months: 91 days over 2 periods, 45.5 days, as
      // near 6 weeks as 7: the shorter.
      {"no common period", {{advance(on(1, 1, 2024)), payments(on(2, 1, 2024), 1), payments(on(4, 1, 2024), 1)}},
       weeks(6), Basis::average},
      {"a term of whole months", {{advance(on(1, 15, 2024)), payments(on(4, 15, 2024), 1)}}, months(3), Basis::term},
      {"a term of days", {{advance(on(1, 15, 2024)), payments(on(1, 29, 2024), 1)}}, days(14), Basis::term},
      {"a term of over a year", {{advance(on(1, 15, 2024)), payments(on(3, 20, 2025), 1)}}, kYearly, Basis::term},
  };
  for (const Case& c : cases) {
    const UnitPeriod unit = chooseUnitPeriod(c.transaction);
    EXPECT_EQ(unit.period, c.period) << c.name << ": " << static_cast<int>(unit.period.unit) << " x "
                                     << unit.period.count;
    EXPECT_EQ(unit.basis, c.basis) << c.name;
  }
}

}  // namespace
}  // namespace qx
