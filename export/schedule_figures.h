#pragma once

#include <string>
#include <vector>

#include "chart/chart_series.h"
#include "client_report/client_report.h"
#include "date/calendar_date.h"
#include "export/computed_request.h"

namespace qx {

// A loan's schedule as texts for a reader, written once for the client
// report and the web page, in the loan's arithmetic: every figure is the
// plain decimal of the CSV and JSON writers, from the same rows.
struct ScheduleFigures {
  std::vector<ReportItem> terms;  // the answers, a scenario's included
  // Payments, level payment, last payment, payoff, total interest (and the
  // after-tax rate when a tax rate is given).
  std::vector<ReportItem> summary;
  // With a scenario: the loan as agreed, the same items as `summary`, and
  // what the scenario saves. Empty without one.
  std::vector<ReportItem> agreed;
  std::vector<ReportItem> saved;
  // The printout's plain lines of the scenario: its extra payments and "PAID
  // OFF 06-2049 INSTEAD OF 12-2056: ..." Empty without one.
  std::vector<std::string> scenarioLines;
  ReportTable years;     // a row per calendar year; the tax savings when a tax rate is given
  ReportTable payments;  // a row per payment; the year in column 2
  ChartSeries chart;     // with a scenario, the loan as agreed as its baseline
  // With the home's answers: the whole monthly payment, and its parts by
  // calendar year (a table beside the year table, whose columns fill the
  // report's page already). Nothing, and no rows, without them.
  std::optional<ReportBreakdown> wholePayment;
  ReportTable yearParts;
  // With the closing's answers: the cost of credit of the loan as agreed.
  std::optional<ReportFigures> costOfCredit;
};

ScheduleFigures scheduleFiguresOf(const ComputedLoan& loan);

// "August 2031", as the page and the report name a payment's month.
std::string monthAndYearText(PaymentMonth month);

// The rows of `payments` in the calendar year `year` (its text).
ReportTable paymentsOfYear(const ReportTable& payments, const std::string& year);
inline constexpr size_t kPaymentYearColumn = 2;

// The date as a PDF's creation date, "2026-12-20T00:00:00": a document
// made twice of the same answers is the same bytes.
std::string documentDate(const CalendarDate& date);

// The whole client report; `date` is the one the printout shows.
ClientReport clientReportOf(const LoanRequest& request, const ComputedLoan& loan, const CalendarDate& date);

}  // namespace qx
