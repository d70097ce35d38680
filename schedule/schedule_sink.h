#pragma once

#include <string_view>

#include "schedule/arithmetics.h"

namespace qx {

// One payment row of a schedule.
template <class A>
struct ScheduleLineOf {
  using Money = typename A::Money;
  std::string_view monthName;  // "JAN" to "DEC"
  float calendarYear = 0;
  Money paymentAmount{};  // the final payment on the last row, else the level payment
  Money principal{};
  Money interest{};
  Money balance{};
  int month = 0;  // 1 to 12, the month of monthName
  Money extra{};  // a scenario's extra principal, within paymentAmount and principal
  // For biweekly payments the day of the month it falls on (a monthly one
  // falls on the 1st).
  int day = 1;
  // A loan that changes: the place of the payment's step of rate and
  // payment among its table's changes. An index, not the rate itself: the
  // line is made for every payment of every schedule, and stays small.
  int step = 0;
};

// The totals at the end of a calendar year.
template <class A>
struct YearTotalsOf {
  using Money = typename A::Money;
  Money yearPrincipal{};
  Money yearInterest{};
  Money toDatePrincipal{};
  Money toDateInterest{};
  Money yearTaxSaving{};
  Money toDateTaxSaving{};
};

// A report fed by the calendar-year walk: beginYear, the year's lines,
// endYear, for each year; then finish once.
template <class A>
class ScheduleSinkOf {
 public:
  virtual ~ScheduleSinkOf() = default;
  virtual void beginYear() = 0;
  virtual void paymentLine(const ScheduleLineOf<A>& line) = 0;
  // False ends the walk.
  virtual bool endYear(const YearTotalsOf<A>& totals, bool lastYear) = 0;
  virtual void finish() = 0;
};

using ScheduleLine = ScheduleLineOf<SinglePrecision>;
using YearTotals = YearTotalsOf<SinglePrecision>;
using ScheduleSink = ScheduleSinkOf<SinglePrecision>;

}  // namespace qx
