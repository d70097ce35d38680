/*
 * Turns the calendar walk's callbacks into vectors of payment and year rows. scheduleRowsOf keeps
 * the table, then passes walkCalendarYears a collector that appends to the rows it returns.
 */
#include "cli/schedule_rows.h"

#include "schedule/calendar_walk.h"

namespace qx {
namespace {

template <class A>
class RowCollector : public ScheduleSinkOf<A> {
 public:
  explicit RowCollector(ScheduleRowsOf<A>& rows) : rows_(rows) {}

  void beginYear() override {}
  void paymentLine(const ScheduleLineOf<A>& line) override {
    rows_.payments.push_back({static_cast<int>(rows_.payments.size()) + 1, line.month, line});
    // Kept for endYear, which labels its totals with the year of the last payment line before it.
    yearOfLines_ = line.calendarYear;
  }
  bool endYear(const YearTotalsOf<A>& totals, bool /*lastYear*/) override {
    rows_.years.push_back({yearOfLines_, totals});
    return true;
  }
  void finish() override {}

 private:
  ScheduleRowsOf<A>& rows_;
  float yearOfLines_ = 0;
};

}  // namespace

template <class A>
ScheduleRowsOf<A> scheduleRowsOf(const AmortizationTableOf<A>& table, const LoanTerms& terms) {
  ScheduleRowsOf<A> rows;
  rows.table = table;
  rows.payments.reserve(static_cast<size_t>(lastPaymentNumber(table)));
  RowCollector<A> collector(rows);
  walkCalendarYears(table, terms, collector);
  return rows;
}

// The template's body stands here, so a precision used elsewhere needs its instantiation here.
template ScheduleRows scheduleRowsOf(const AmortizationTable&, const LoanTerms&);
template ScheduleRowsOf<ExactCents> scheduleRowsOf(const ExactAmortizationTable&, const LoanTerms&);

}  // namespace qx
