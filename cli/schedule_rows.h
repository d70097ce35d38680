#pragma once

#include <vector>

#include "cli/loan_fields.h"
#include "schedule/amortization.h"
#include "schedule/loan_terms.h"
#include "schedule/schedule_sink.h"

namespace qx {

// One payment as the calendar walk gives it.
struct PaymentRow {
  int number = 0;  // 1 to N
  int month = 0;   // 1 to 12
  ScheduleLine line;
};

// One calendar year's totals.
struct YearRow {
  float calendarYear = 0;
  YearTotals totals;
};

// A loan's schedule as rows: the same walk the printout is made from.
struct ScheduleRows {
  AmortizationTable table;
  std::vector<PaymentRow> payments;
  std::vector<YearRow> years;
};

ScheduleRows scheduleRowsOf(const AmortizationTable& table, const LoanTerms& terms);
// The rows of the table the loan's printer program builds.
ScheduleRows scheduleRowsOf(const LoanRequest& loan);

}  // namespace qx
