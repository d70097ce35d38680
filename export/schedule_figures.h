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
// cents of the CSV and JSON writers' plain decimal, from the same rows,
// written as money ("$1,896.20").
struct ScheduleFigures {
  std::vector<ReportItem> terms;  // the answers, a scenario's included
  // The answer first: the monthly payment, the total interest, the total of
  // all payments and the payoff; then the payments, the last payment (and
  // the after-tax rate when a tax rate is given). Money as "$1,896.20".
  std::vector<ReportItem> summary;
  // With a scenario: the loan as agreed, the same items as `summary`, and
  // what the scenario comes to: the new monthly outlay, the payoff, the
  // interest and the time saved. Empty without one.
  std::vector<ReportItem> agreed;
  std::vector<ReportItem> saved;
  ReportTable years;     // a row per calendar year with its closing balance; the tax savings when a tax rate is given
  ReportTable payments;  // a row per payment; the year in column 2
  ChartSeries chart;     // with a scenario, the loan as agreed as its baseline
  // A loan that changes: each step of its rate and payment; the highest
  // payment it can come to and when; where its payments fall short of their
  // interest. Empty for any other loan.
  ReportTable changes;
  std::vector<ReportItem> highest;
  std::string highestWords;  // what the highest payment is of
  std::string shortfall;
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
