/*
 * Turns a loan's answers and its computed schedule rows into labelled texts, tables and chart
 * numbers. Totals are read from the running figures of the last year rather than summed here, and
 * the tables keep the order of the rows they are given. clientReportOf calls the other builders
 * and gathers terms, summary, chart and both tables into one report; each builder also works
 * alone. Nothing is kept here between calls, so they can run in any order.
 */
#include "cli/schedule_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "cli/figure_text.h"
#include "report/schedule_body.h"
#include "schedule/calendar_walk.h"

namespace qx {
namespace {

// Index 0 is blank so that months 1 to 12 index the array directly.
constexpr std::array<const char*, 13> kMonthNames = {"",       "January",  "February", "March",  "April",
                                                     "May",    "June",     "July",     "August", "September",
                                                     "October", "November", "December"};

// A month outside 1 to 12 gives an empty text instead of reading outside the array.
std::string monthName(int month) { return month >= 1 && month <= 12 ? kMonthNames[static_cast<size_t>(month)] : ""; }

// The decimal fraction "0.0875" as the percentage "8.75%", by moving the
// point in the text: no rounding of its own.
std::string percentText(const std::string& decimal) {
  // The sign is set aside so that only digits are shifted and stripped: "-0.05" becomes "-5%". The
  // text must be a plain decimal, since an exponent would be moved about as if it were digits.
  const bool negative = !decimal.empty() && decimal.front() == '-';
  const std::string digits = decimal.substr(negative ? 1 : 0);
  const size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  // Moving the point two places needs two digits after it. "0.1" has the fraction "1", padded to
  // "10" for "10%"; a text without a point gets "00".
  fraction.resize(std::max<size_t>(fraction.size(), 2), '0');
  std::string percent = whole + fraction.substr(0, 2);
  // Drops leading zeros but keeps the last digit: "0.0875" gives "008" here, cut to "8". When all
  // are zeros the search finds nothing, and the minimum leaves one "0", so zero reads "0%".
  percent.erase(0, std::min(percent.find_first_not_of('0'), percent.size() - 1));
  // What follows the two moved digits becomes the percentage's own decimals. Trailing zeros go,
  // and the point with them when nothing is left: "0.0800" gives "8%".
  std::string rest = fraction.substr(2);
  while (!rest.empty() && rest.back() == '0') rest.pop_back();
  return (negative ? "-" : "") + percent + (rest.empty() ? "" : "." + rest) + "%";
}

std::string monthAndYear(int month, float year) { return monthName(month) + " " + wholeText(year); }

}  // namespace

std::vector<ReportItem> termsItems(const LoanRequest& loan) {
  const LoanTerms& terms = loan.terms;
  const bool balloon = terms.kind == LoanKind::balloon;
  // The kind of loan changes labels as well as values. The first month is rounded before it
  // becomes an index, because a bare cast would cut a value just under 3 down to 2.
  std::vector<ReportItem> items = {
      {"Kind of loan", balloon ? "Balloon" : "Conventional"},
      {"Amount of the loan", figureText(terms.loanAmount)},
      {balloon ? "Interest rate (balloon rate)" : "Interest rate", percentText(exactText(terms.annualRate))},
      {balloon ? "Years to the balloon" : "Years", exactText(terms.termYears)},
      {"First payment", monthAndYear(static_cast<int>(std::lround(terms.firstMonth)), terms.firstYear)},
  };
  // Only a balloon loan lists its monthly payment among the terms. The rate and years behind that
  // payment follow only when paymentComputed is set.
  if (balloon) {
    items.push_back({"Monthly payment", figureText(terms.monthlyPayment)});
    if (terms.paymentComputed) {
      items.push_back({"Payment computed at", percentText(exactText(terms.paymentRate)) + " over " +
                                                  exactText(terms.amortizationYears) + " years"});
    }
  }
  if (taxProjected(terms)) items.push_back({"Tax rate", percentText(exactText(terms.taxRate))});
  return items;
}

std::vector<ReportItem> summaryItems(const LoanRequest& loan, const ScheduleRows& rows) {
  const bool balloon = loan.terms.kind == LoanKind::balloon;
  std::vector<ReportItem> items = {
      {"Payments", std::to_string(lastPaymentNumber(rows.table))},
      {"Level payment", figureText(rows.table.levelPayment)},
      {balloon ? "Last payment (the balloon)" : "Last payment", figureText(rows.table.finalPayment)},
  };
  // back() needs a non-empty vector, so a schedule without payments has no payoff item. Otherwise
  // the last row's month and year are the payoff date.
  if (!rows.payments.empty()) {
    const PaymentRow& last = rows.payments.back();
    items.push_back({"Paid off", monthAndYear(last.month, last.line.calendarYear)});
  }
  // The to-date interest of the last year already covers the whole schedule, so this relies on the
  // years being in calendar order.
  if (!rows.years.empty()) items.push_back({"Total interest", figureText(rows.years.back().totals.toDateInterest)});
  if (taxProjected(loan.terms)) {
    items.push_back({"Interest after tax", freeNumberText(effectiveInterestPercent(loan.terms)) + "%"});
  }
  return items;
}

ReportTable yearTable(const LoanRequest& loan, const ScheduleRows& rows) {
  // Read once for both headings and cells, which must agree: five of each without a tax rate,
  // seven with one.
  const bool projected = taxProjected(loan.terms);
  ReportTable table{"Year by year",
                    {{"Year", 0.8},
                     {"Principal", 1.2, true},
                     {"Interest", 1.2, true},
                     {"Principal to date", 1.4, true},
                     {"Interest to date", 1.4, true}},
                    {}};
  if (projected) {
    table.columns.push_back({"Tax saving", 1.2, true});
    table.columns.push_back({"Tax saving to date", 1.4, true});
  }
  for (const YearRow& year : rows.years) {
    const YearTotals& totals = year.totals;
    std::vector<std::string> cells = {wholeText(year.calendarYear), figureText(totals.yearPrincipal),
                                      figureText(totals.yearInterest), figureText(totals.toDatePrincipal),
                                      figureText(totals.toDateInterest)};
    if (projected) {
      cells.push_back(figureText(totals.yearTaxSaving));
      cells.push_back(figureText(totals.toDateTaxSaving));
    }
    table.rows.push_back(std::move(cells));
  }
  return table;
}

namespace {

ReportTable emptyPaymentTable() {
  return {"Month by month",
          {{"Payment", 0.8, true},
           {"Month", 1.1},
           {"Year", 0.7},
           {"Amount", 1.2, true},
           {"Principal", 1.2, true},
           {"Interest", 1.2, true},
           {"Balance", 1.4, true}},
          {}};
}

// The cells follow the column order of emptyPaymentTable, so a column added or moved there needs
// the same change here. Both payment tables get their rows this way.
void addPaymentRow(ReportTable& table, const PaymentRow& payment) {
  const ScheduleLine& line = payment.line;
  table.rows.push_back({std::to_string(payment.number), monthName(payment.month), wholeText(line.calendarYear),
                        figureText(line.paymentAmount), figureText(line.principal), figureText(line.interest),
                        figureText(line.balance)});
}

}  // namespace

ReportTable paymentTable(const ScheduleRows& rows) {
  ReportTable table = emptyPaymentTable();
  for (const PaymentRow& payment : rows.payments) addPaymentRow(table, payment);
  return table;
}

ReportTable paymentTableOfYear(const ScheduleRows& rows, float calendarYear) {
  ReportTable table = emptyPaymentTable();
  for (const PaymentRow& payment : rows.payments) {
    // The floats are compared exactly, which works for whole years because a float holds them
    // without rounding. A year with no payments gives the headings and no rows.
    if (payment.line.calendarYear == calendarYear) addPaymentRow(table, payment);
  }
  return table;
}

ChartSeries chartSeriesOf(const LoanRequest& loan, const ScheduleRows& rows) {
  ChartSeries series;
  series.amount = loan.terms.loanAmount;
  // Without payments the first month and year keep whatever ChartSeries starts with, and the
  // balance list stays empty.
  if (!rows.payments.empty()) {
    series.firstMonth = rows.payments.front().month;
    series.firstYear = static_cast<int>(std::lround(rows.payments.front().line.calendarYear));
  }
  for (const PaymentRow& payment : rows.payments) series.balance.push_back(payment.line.balance);
  for (const YearRow& year : rows.years) {
    series.years.push_back({static_cast<int>(std::lround(year.calendarYear)), year.totals.yearPrincipal,
                            year.totals.yearInterest});
  }
  return series;
}

std::string documentDate(const CalendarDate& date) {
  char iso[32];
  // The zero-padded text takes 19 characters for a four-digit year, well within the buffer. The
  // time is fixed at midnight, so only the date affects the result.
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT00:00:00", date.year, date.month, date.day);
  return iso;
}

ClientReport clientReportOf(const LoanRequest& loan, const ScheduleRows& rows, const CalendarDate& date) {
  ClientReport report;
  const ScheduleAddress& address = loan.address;
  report.documentTitle =
      address.scheduleName.empty() ? "Mortgage schedule" : "Mortgage schedule for " + address.scheduleName;
  report.creationDate = documentDate(date);
  // Walks pointers to the three address texts, so no string is copied until a filled one is added.
  // Blank ones are skipped and leave no empty line in the borrower's block.
  for (const std::string* line : {&address.scheduleName, &address.streetAddress, &address.cityStateZip}) {
    if (!line->empty()) report.borrower.push_back(*line);
  }
  report.date = monthName(date.month) + " " + std::to_string(date.day) + ", " + std::to_string(date.year);
  report.terms = termsItems(loan);
  report.summary = summaryItems(loan, rows);
  report.chart = chartSeriesOf(loan, rows);
  report.tables = {yearTable(loan, rows), paymentTable(rows)};
  return report;
}

}  // namespace qx
