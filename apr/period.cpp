/*
 * Steps dates forward and back through a series and measures periods against a year or in days.
 * Days and weeks move by day number, while months and semimonths move by a count of months and
 * then fit the scheduled day into the month reached. The scheduled day travels with the date, so a
 * short month doesn't shift the later dates.
 */
#include "apr/period.h"

#include <algorithm>

namespace qx {
namespace {

struct YearMonth {
  int64_t year;
  int month;  // 1 to 12
};

// Months are numbered from 0 across years, so a step may cross any number of year ends. Division
// rounds down below 0 as well: index -1 is month 12 of year -1.
YearMonth monthsAfter(int64_t year, int month, int64_t months) {
  const int64_t index = year * 12 + (month - 1) + months;
  const int64_t yearOf = index >= 0 ? index / 12 : (index - 11) / 12;
  return {yearOf, static_cast<int>(index - yearOf * 12) + 1};
}

CalendarDate onScheduledDay(YearMonth month, int scheduledDay) {
  const int year = static_cast<int>(month.year);
  return {year, month.month, std::min(scheduledDay, daysInMonth(year, month.month))};
}

// Hands on the scheduled day as given, not the day it was cut to: January 31 goes to February 29
// in 2024, then to March 31.
SeriesDate monthsLater(SeriesDate from, int64_t months, int scheduledDay) {
  const YearMonth month = monthsAfter(from.date.year, from.date.month, months);
  return {onScheduledDay(month, scheduledDay), scheduledDay};
}

}  // namespace

// The lower bound of 1 also keeps the denominators in periodsPerYear above 0.
bool isKnownPeriod(Period period) {
  switch (period.unit) {
    case Period::Unit::day:
      return period.count >= 1 && period.count <= 365;
    case Period::Unit::week:
      return period.count >= 1 && period.count <= 52;
    case Period::Unit::semimonth:
      return period.count == 1;
    case Period::Unit::month:
      return period.count >= 1 && period.count <= 12;
  }
  return false;
}

Ratio periodsPerYear(Period period) {
  switch (period.unit) {
    case Period::Unit::day:
      return {365, period.count};
    case Period::Unit::week:
      return {52, period.count};
    case Period::Unit::semimonth:
      return {24, 1};
    case Period::Unit::month:
      return {12, period.count};
  }
  return {};
}

Ratio lengthInDays(Period period) {
  switch (period.unit) {
    case Period::Unit::day:
      return {period.count, 1};
    case Period::Unit::week:
      return {7 * int64_t{period.count}, 1};
    case Period::Unit::semimonth:
      return {365, 24};
    case Period::Unit::month:
      return {365 * int64_t{period.count}, 12};
  }
  return {};
}

SeriesDate nextInSeries(SeriesDate from, Period period) {
  switch (period.unit) {
    case Period::Unit::day:
    case Period::Unit::week: {
      const int64_t days = period.unit == Period::Unit::week ? 7 * int64_t{period.count} : period.count;
      const CalendarDate date = dateOfDayNumber(dayNumber(from.date) + days);
      return {date, date.day};
    }
    // Scheduled day 15 goes to 30 and back to 15 of the next month, even when February cuts the 30
    // to 28.
    case Period::Unit::semimonth:
      if (from.scheduledDay <= 15) return monthsLater(from, 0, from.scheduledDay + 15);
      return monthsLater(from, 1, from.scheduledDay - 15);
    case Period::Unit::month:
      return monthsLater(from, period.count, from.scheduledDay);
  }
  return from;
}

CalendarDate monthsBefore(SeriesDate later, int64_t months) {
  return onScheduledDay(monthsAfter(later.date.year, later.date.month, -months), later.scheduledDay);
}

MonthsAndDays monthsBack(CalendarDate start, SeriesDate later) {
  // Counted back as many months as there are from start's month to later's,
  // the scheduled day lands in start's own month; one month fewer when it
  // lands before start.
  int64_t months = (int64_t{later.date.year} - start.year) * 12 + (later.date.month - start.month);
  CalendarDate back = monthsBefore(later, months);
  // Both dates are in the same month here, so comparing days is enough. From 02-10 to 04-01, two
  // months back is 02-01, too early; one month back is 03-01, leaving 19 days in 1978.
  if (back.day < start.day) back = monthsBefore(later, --months);
  return {months, dayNumber(back) - dayNumber(start)};
}

}  // namespace qx
