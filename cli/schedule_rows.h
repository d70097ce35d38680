#pragma once

#include <vector>

#include "schedule/amortization.h"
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

using PaymentRow = PaymentRowOf<SinglePrecision>;
using YearRow = YearRowOf<SinglePrecision>;
using ScheduleRows = ScheduleRowsOf<SinglePrecision>;

}  // namespace qx
