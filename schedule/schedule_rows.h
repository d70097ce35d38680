#pragma once

#include <vector>

#include "schedule/amortization.h"
#include "schedule/calendar_walk.h"
#include "schedule/loan_terms.h"
#include "schedule/schedule_sink.h"

namespace qx {

// One payment as the calendar walk gives it.
template <class A>
struct PaymentRowOf {
  int number = 0;  // 1 to N
  int month = 0;   // 1 to 12
  ScheduleLineOf<A> line;
};

// One calendar year's totals.
template <class A>
struct YearRowOf {
  float calendarYear = 0;
  YearTotalsOf<A> totals;
};

// A loan's schedule as rows: the same walk the printout is made from.
template <class A>
struct ScheduleRowsOf {
  AmortizationTableOf<A> table;
  std::vector<PaymentRowOf<A>> payments;
  std::vector<YearRowOf<A>> years;
};

template <class A>
ScheduleRowsOf<A> scheduleRowsOf(const AmortizationTableOf<A>& table, const LoanTerms& terms);

// The same rows handed one at a time to `visitor` as the walk makes them,
// for an export that writes each row as it comes: visitor.payment(number,
// line) for each payment, numbered from 1, and visitor.year(row) after each
// year's payments. The line is handed as the walk holds it: a copy of it
// per row would cost more than the row's use of it.
template <class A, class Visitor>
void walkScheduleRows(const AmortizationTableOf<A>& table, const LoanTerms& terms, Visitor& visitor);

template <class A, class Visitor>
class ScheduleRowSink final : public ScheduleSinkOf<A> {
 public:
  explicit ScheduleRowSink(Visitor& visitor) : visitor_(visitor) {}

  void beginYear() override {}
  void paymentLine(const ScheduleLineOf<A>& line) override {
    visitor_.payment(++payments_, line);
    yearOfLines_ = line.calendarYear;
  }
  bool endYear(const YearTotalsOf<A>& totals, bool /*lastYear*/) override {
    visitor_.year(YearRowOf<A>{yearOfLines_, totals});
    return true;
  }
  void finish() override {}

 private:
  Visitor& visitor_;
  int payments_ = 0;
  float yearOfLines_ = 0;
};

template <class A, class Visitor>
void walkScheduleRows(const AmortizationTableOf<A>& table, const LoanTerms& terms, Visitor& visitor) {
  ScheduleRowSink<A, Visitor> sink(visitor);
  walkCalendarYears(table, terms, sink);
}

using PaymentRow = PaymentRowOf<SinglePrecision>;
using YearRow = YearRowOf<SinglePrecision>;
using ScheduleRows = ScheduleRowsOf<SinglePrecision>;

}  // namespace qx
