#pragma once

#include <cstdint>

#include "date/calendar_date.h"

namespace qx {

// Plain values and pure functions: any thread may call them.

// An exact ratio of whole numbers, kept as counted rather than reduced
// ("19/30": 19 odd days of a 30-day month), so that a report can show where
// it came from. The denominator is above 0.
struct Ratio {
  int64_t numerator = 0;
  int64_t denominator = 1;

  friend bool operator==(const Ratio&, const Ratio&) = default;
};

// A period between advances or payments, or the unit period of the method:
// a number of days, weeks or months, or the semimonth.
struct Period {
  enum class Unit { day, week, semimonth, month };
  Unit unit = Unit::month;
  int count = 1;

  friend bool operator==(const Period&, const Period&) = default;
};

inline constexpr Period kMonthly{Period::Unit::month, 1};
inline constexpr Period kYearly{Period::Unit::month, 12};

// Whether the method counts in the period: 1 to 365 days, 1 to 52 weeks,
// the semimonth (count 1), or 1 to 12 months; none is longer than a year.
bool isKnownPeriod(Period period);

// How many of the period a year holds: 365 over the days, 52 over the
// weeks, 24 semimonths, 12 over the months. `period` is known.
Ratio periodsPerYear(Period period);

// The period's length in days, a month being 365/12 days and a semimonth
// half of it: for ranking periods and rounding an average to one of them.
Ratio lengthInDays(Period period);

// A date of a series of advances or payments: the date itself and the day
// of the month the series is scheduled for. A series on the 29th, 30th or
// 31st falls on the last day of a shorter month, which the scheduled day
// keeps apart from a series on that day.
struct SeriesDate {
  CalendarDate date;
  int scheduledDay = 1;  // 1 to 31

  friend bool operator==(const SeriesDate&, const SeriesDate&) = default;
};

// A series that starts on `date`: it is scheduled for the date's own day.
inline SeriesDate seriesStart(CalendarDate date) { return {date, date.day}; }

// The date one period after `from` in its series. Months keep the
// scheduled day; a semimonth is fifteen days of a 30-day month, so a
// series on the 1st pays on the 1st and the 16th, one on the 20th on the
// 20th and the 5th of the next month; weeks and days are counted in days.
// `period` is known.
SeriesDate nextInSeries(SeriesDate from, Period period);

// The full months from `start` to `later` counted back from `later` on its
// scheduled day, and the days left between `start` and the last of them.
// `later` is not before `start`.
struct MonthsAndDays {
  int64_t months = 0;
  int64_t days = 0;
};
MonthsAndDays monthsBack(CalendarDate start, SeriesDate later);

// The date `months` months before `later` on its scheduled day.
CalendarDate monthsBefore(SeriesDate later, int64_t months);

}  // namespace qx
