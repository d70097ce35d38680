#pragma once

#include <string_view>

namespace qx {

// One payment row of a schedule.
struct ScheduleLine {
  std::string_view monthName;  // "JAN" to "DEC"
  float calendarYear = 0;
  float paymentAmount = 0;  // the final payment on the last row, else the level payment
  float principal = 0;
  float interest = 0;
  float balance = 0;
};

// The totals at the end of a calendar year.
struct YearTotals {
  float yearPrincipal = 0;
  float yearInterest = 0;
  float toDatePrincipal = 0;
  float toDateInterest = 0;
  float yearTaxSaving = 0;
  float toDateTaxSaving = 0;
};

// A report fed by the calendar-year walk: beginYear, the year's lines,
// endYear, for each year; then finish once.
class ScheduleSink {
 public:
  virtual ~ScheduleSink() = default;
  virtual void beginYear() = 0;
  virtual void paymentLine(const ScheduleLine& line) = 0;
  // False ends the walk.
  virtual bool endYear(const YearTotals& totals, bool lastYear) = 0;
  virtual void finish() = 0;
};

}  // namespace qx
