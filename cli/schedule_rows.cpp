#include "cli/schedule_rows.h"

#include <algorithm>

#include "printed/printed_schedule.h"
#include "schedule/calendar_walk.h"

namespace qx {
namespace {

class RowCollector : public ScheduleSink {
 public:
  explicit RowCollector(ScheduleRows& rows) : rows_(rows) {}

  void beginYear() override {}
  void paymentLine(const ScheduleLine& line) override {
    const auto named = std::find(monthNames.begin() + 1, monthNames.end(), line.monthName);
    rows_.payments.push_back({static_cast<int>(rows_.payments.size()) + 1,
                              static_cast<int>(named - monthNames.begin()), line});
    yearOfLines_ = line.calendarYear;
  }
  bool endYear(const YearTotals& totals, bool /*lastYear*/) override {
    rows_.years.push_back({yearOfLines_, totals});
    return true;
  }
  void finish() override {}

 private:
  ScheduleRows& rows_;
  float yearOfLines_ = 0;
};

}  // namespace

ScheduleRows scheduleRowsOf(const AmortizationTable& table, const LoanTerms& terms) {
  ScheduleRows rows;
  rows.table = table;
  RowCollector collector(rows);
  walkCalendarYears(table, terms, collector);
  return rows;
}

ScheduleRows scheduleRowsOf(const LoanRequest& loan) {
  return scheduleRowsOf(scheduleTable(loan.terms, *loan.program), loan.terms);
}

}  // namespace qx
