#pragma once

#include <vector>

#include "chart/chart_series.h"
#include "cli/loan_fields.h"
#include "cli/schedule_rows.h"
#include "client_report/client_report.h"
#include "date/calendar_date.h"

namespace qx {

// A loan's schedule as texts for a reader, written once for the client
// report and the web page: every figure is the plain decimal of the CSV and
// JSON writers, from the same rows.
std::vector<ReportItem> termsItems(const LoanRequest& loan);
// Payments, level payment, last payment, payoff, total interest (and the
// after-tax rate when a tax rate is given).
std::vector<ReportItem> summaryItems(const LoanRequest& loan, const ScheduleRows& rows);
// A row per calendar year; the tax savings when a tax rate is given.
ReportTable yearTable(const LoanRequest& loan, const ScheduleRows& rows);
// A row per payment.
ReportTable paymentTable(const ScheduleRows& rows);
// Rows [from, to) of the payment table: one calendar year's months.
ReportTable paymentTableOfYear(const ScheduleRows& rows, float calendarYear);

// The chart's series from the same rows.
ChartSeries chartSeriesOf(const LoanRequest& loan, const ScheduleRows& rows);

// The date as a PDF's creation date, "2026-12-20T00:00:00": a document
// made twice of the same answers is the same bytes.
std::string documentDate(const CalendarDate& date);

// The whole client report; `date` is the one the printout shows.
ClientReport clientReportOf(const LoanRequest& loan, const ScheduleRows& rows, const CalendarDate& date);

}  // namespace qx
