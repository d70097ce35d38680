/*
 * Collects a loan's schedule into vectors by running the calendar walk with a visitor that appends
 * each payment and year as it comes, next to a copy of the table.
 */
#include "schedule/schedule_rows.h"

namespace qx {
namespace {

// The rows kept, in order.
template <class A>
struct RowCollector {
  ScheduleRowsOf<A>& rows;
  void payment(int number, const ScheduleLineOf<A>& line) { rows.payments.push_back({number, line.month, line}); }
  void year(const YearRowOf<A>& row) { rows.years.push_back(row); }
};

}  // namespace

template <class A>
ScheduleRowsOf<A> scheduleRowsOf(const AmortizationTableOf<A>& table, const LoanTerms& terms) {
  ScheduleRowsOf<A> rows;
  rows.table = table;
  rows.payments.reserve(static_cast<size_t>(lastPaymentNumber(table)));
  RowCollector<A> collector{rows};
  walkScheduleRows(table, terms, collector);
  return rows;
}

// The template's body is in this source file, so another arithmetic needs its own instantiation
// here.
template ScheduleRows scheduleRowsOf(const AmortizationTable&, const LoanTerms&);
template ScheduleRowsOf<ExactCents> scheduleRowsOf(const ExactAmortizationTable&, const LoanTerms&);

}  // namespace qx
