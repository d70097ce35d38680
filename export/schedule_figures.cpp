#include "export/schedule_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "export/figure_text.h"
#include "schedule/schedule_rows.h"
#include "report/credit_lines.h"
#include "report/scenario_lines.h"
#include "report/schedule_body.h"
#include "schedule/calendar_walk.h"
#include "export/term_texts.h"
#include "export/whole_payment_figures.h"
#include "schedule/loan_outcome.h"

namespace qx {
namespace {

constexpr std::array<const char*, 13> kMonthNames = {"",       "January",  "February", "March",  "April",
                                                     "May",    "June",     "July",     "August", "September",
                                                     "October", "November", "December"};

std::string monthName(int month) { return month >= 1 && month <= 12 ? kMonthNames[static_cast<size_t>(month)] : ""; }

// The decimal fraction "0.0875" as the percentage "8.75%", by moving the
// point in the text: no rounding of its own.
std::string percentText(const std::string& decimal) {
  const bool negative = !decimal.empty() && decimal.front() == '-';
  const std::string digits = decimal.substr(negative ? 1 : 0);
  const size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  fraction.resize(std::max<size_t>(fraction.size(), 2), '0');
  std::string percent = whole + fraction.substr(0, 2);
  percent.erase(0, std::min(percent.find_first_not_of('0'), percent.size() - 1));
  std::string rest = fraction.substr(2);
  while (!rest.empty() && rest.back() == '0') rest.pop_back();
  return (negative ? "-" : "") + percent + (rest.empty() ? "" : "." + rest) + "%";
}

std::string monthAndYear(int month, float year) { return monthName(month) + " " + wholeText(year); }
std::string monthAndYear(PaymentMonth month) { return monthName(month.month) + " " + std::to_string(month.year); }

double dollarsOf(float money) { return money; }
double dollarsOf(Cents money) { return static_cast<double>(money.value) / 100.0; }

void addScenarioItems(std::vector<ReportItem>& items, const Scenario& scenario) {
  if (scenario.chosenPayment) items.push_back({"Chosen payment", figureText(*scenario.chosenPayment)});
  if (scenario.monthlyExtra.value != 0) {
    items.push_back({"Extra with every payment", figureText(scenario.monthlyExtra)});
    if (scenario.extraFrom) items.push_back({"Extra from", monthAndYear(*scenario.extraFrom)});
  }
  for (const LumpSum& lump : scenario.lumps) {
    items.push_back({"Lump sum", figureText(lump.amount) + " in " + monthAndYear(lump.month)});
  }
}

template <class A>
std::vector<ReportItem> termsItems(const ComputedLoanOf<A>& loan) {
  const LoanTerms& terms = loan.terms;
  const TermTexts texts = termTextsOf(loan);
  const bool balloon = terms.kind == LoanKind::balloon;
  std::vector<ReportItem> items = {
      {"Kind of loan", balloon ? "Balloon" : "Conventional"},
      {"Amount of the loan", texts.amountFigure},
      {balloon ? "Interest rate (balloon rate)" : "Interest rate", percentText(texts.rate)},
      {balloon ? "Years to the balloon" : "Years", exactText(terms.termYears)},
      {"First payment", monthAndYear(static_cast<int>(std::lround(terms.firstMonth)), terms.firstYear)},
  };
  if (balloon) {
    items.push_back({"Monthly payment", texts.payment});
    if (terms.paymentComputed) {
      items.push_back({"Payment computed at",
                       percentText(texts.paymentRate) + " over " + exactText(terms.amortizationYears) + " years"});
    }
  }
  if (taxProjected(terms)) items.push_back({"Tax rate", percentText(texts.tax)});
  if (loan.housing) std::ranges::move(homeTermsOf(*loan.housing), std::back_inserter(items));
  addScenarioItems(items, terms.scenario);
  if (A::kind == Arithmetic::exact) items.push_back({"Arithmetic", "exact cents"});
  return items;
}

template <class A>
std::vector<ReportItem> summaryItems(const LoanTerms& terms, const ScheduleRowsOf<A>& rows) {
  const bool balloon = terms.kind == LoanKind::balloon;
  std::vector<ReportItem> items = {
      {"Payments", std::to_string(lastPaymentNumber(rows.table))},
      {"Level payment", figureText(rows.table.levelPayment)},
      {balloon ? "Last payment (the balloon)" : "Last payment", figureText(rows.table.finalPayment)},
  };
  if (!rows.payments.empty()) {
    const PaymentRowOf<A>& last = rows.payments.back();
    items.push_back({"Paid off", monthAndYear(last.month, last.line.calendarYear)});
  }
  if (!rows.years.empty()) items.push_back({"Total interest", figureText(rows.years.back().totals.toDateInterest)});
  if (taxProjected(terms)) {
    items.push_back({"Interest after tax", freeNumberText(effectiveInterestPercentOf<A>(terms)) + "%"});
  }
  return items;
}

template <class A>
ReportTable yearTable(const LoanTerms& terms, const ScheduleRowsOf<A>& rows) {
  const bool projected = taxProjected(terms);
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
  for (const YearRowOf<A>& year : rows.years) {
    const YearTotalsOf<A>& totals = year.totals;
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

ReportTable emptyPaymentTable(bool withExtra) {
  ReportTable table{"Month by month",
                    {{"Payment", 0.8, true},
                     {"Month", 1.1},
                     {"Year", 0.7},
                     {"Amount", 1.2, true},
                     {"Principal", 1.2, true},
                     {"Interest", 1.2, true},
                     {"Balance", 1.4, true}},
                    {}};
  // A scenario's extra, within the amount and the principal, as the CSV has it.
  if (withExtra) table.columns.insert(table.columns.begin() + 5, {"Extra", 1.1, true});
  return table;
}

template <class A>
ReportTable paymentTable(const ScheduleRowsOf<A>& rows, bool withExtra) {
  ReportTable table = emptyPaymentTable(withExtra);
  for (const PaymentRowOf<A>& payment : rows.payments) {
    const ScheduleLineOf<A>& line = payment.line;
    std::vector<std::string> cells = {std::to_string(payment.number), monthName(payment.month),
                                      wholeText(line.calendarYear), figureText(line.paymentAmount),
                                      figureText(line.principal)};
    if (withExtra) cells.push_back(figureText(line.extra));
    cells.push_back(figureText(line.interest));
    cells.push_back(figureText(line.balance));
    table.rows.push_back(std::move(cells));
  }
  return table;
}

template <class A>
ChartSeries chartSeriesOf(const ComputedLoanOf<A>& loan, const ScheduleRowsOf<A>& rows) {
  ChartSeries series;
  series.amount = dollarsOf(loan.figures.loanAmount);
  if (!rows.payments.empty()) {
    series.firstMonth = rows.payments.front().month;
    series.firstYear = static_cast<int>(std::lround(rows.payments.front().line.calendarYear));
  }
  for (const PaymentRowOf<A>& payment : rows.payments) series.balance.push_back(dollarsOf(payment.line.balance));
  for (const YearRowOf<A>& year : rows.years) {
    series.years.push_back({static_cast<int>(std::lround(year.calendarYear)), dollarsOf(year.totals.yearPrincipal),
                            dollarsOf(year.totals.yearInterest)});
  }
  return series;
}

ReportFigures costOfCreditFigures(const CostOfCredit& cost) {
  ReportFigures figures{.title = "The cost of credit",
                        .intro = "The loan as agreed, closed on " + dateText(cost.terms.closingDate) +
                                 ", as the Loan Estimate and the Closing Disclosure state it.",
                        .figures = {},
                        .notes = {}};
  for (CreditFigure& figure : creditFiguresOf(cost)) {
    figures.figures.push_back({std::move(figure.name), std::move(figure.value), std::move(figure.meaning)});
  }
  if (cost.disclosed) figures.notes.push_back(disclosedAprSentence(cost));
  return figures;
}

template <class A>
ScheduleFigures figuresIn(const ComputedLoanOf<A>& loan) {
  const ScheduleRowsOf<A> rows = scheduleRowsOf(loan);
  ScheduleFigures figures{.terms = termsItems(loan),
                          .summary = summaryItems(loan.terms, rows),
                          .agreed = {},
                          .saved = {},
                          .scenarioLines = {},
                          .years = yearTable(loan.terms, rows),
                          .payments = paymentTable(rows, loan.hasScenario()),
                          .chart = chartSeriesOf(loan, rows),
                          .wholePayment = std::nullopt,
                          .yearParts = {},
                          .costOfCredit = std::nullopt};
  if (loan.hasScenario()) {
    const ScenarioSavings savings = loan.savings();
    // The loan as agreed is walked as the scenario is, in exact cents.
    const ScheduleRowsOf<ExactCents> agreed = scheduleRowsOf(loan.agreed->table, loan.terms);
    figures.agreed = summaryItems(loan.terms, agreed);
    figures.saved = {{"Interest saved", figureText(savings.interestSaved())},
                     {"Payments saved", std::to_string(savings.paymentsSaved())}};
    figures.scenarioLines = scenarioLinesOf(loan);
    for (const PaymentRowOf<ExactCents>& payment : agreed.payments) {
      figures.chart.baselineBalance.push_back(dollarsOf(payment.line.balance));
    }
  }
  if (loan.housing) {
    figures.wholePayment = wholePaymentOf(*loan.housing, firstPaymentMonth(loan.terms));
    figures.yearParts = yearPartsOf(*loan.housing);
  }
  if (loan.credit) figures.costOfCredit = costOfCreditFigures(*loan.credit);
  return figures;
}

}  // namespace

std::string monthAndYearText(PaymentMonth month) { return monthAndYear(month); }

ScheduleFigures scheduleFiguresOf(const ComputedLoan& loan) {
  return withComputedLoan(loan, [](const auto& computed) { return figuresIn(computed); });
}

ReportTable paymentsOfYear(const ReportTable& payments, const std::string& year) {
  ReportTable table{payments.title, payments.columns, {}};
  for (const std::vector<std::string>& row : payments.rows) {
    if (row.size() > kPaymentYearColumn && row[kPaymentYearColumn] == year) table.rows.push_back(row);
  }
  return table;
}

std::string documentDate(const CalendarDate& date) {
  char iso[32];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT00:00:00", date.year, date.month, date.day);
  return iso;
}

namespace {

// The whole monthly payment on page 1, its year table after the year table.
void addWholePayment(ClientReport& report, ScheduleFigures& figures) {
  if (!figures.wholePayment) return;
  report.breakdown = std::move(figures.wholePayment);
  report.tables.insert(report.tables.begin() + 1, std::move(figures.yearParts));
}

void addCostOfCredit(ClientReport& report, ScheduleFigures& figures) {
  report.costOfCredit = std::move(figures.costOfCredit);
}

}  // namespace

ClientReport clientReportOf(const LoanRequest& request, const ComputedLoan& loan, const CalendarDate& date) {
  ScheduleFigures figures = scheduleFiguresOf(loan);
  ClientReport report;
  const ScheduleAddress& address = request.address;
  report.documentTitle =
      address.scheduleName.empty() ? "Mortgage schedule" : "Mortgage schedule for " + address.scheduleName;
  report.creationDate = documentDate(date);
  for (const std::string* line : {&address.scheduleName, &address.streetAddress, &address.cityStateZip}) {
    if (!line->empty()) report.borrower.push_back(*line);
  }
  report.date = monthName(date.month) + " " + std::to_string(date.day) + ", " + std::to_string(date.year);
  report.terms = std::move(figures.terms);
  report.summary = std::move(figures.summary);
  // The scenario's savings under its own figures, then the loan as agreed.
  for (ReportItem& item : figures.saved) report.summary.push_back(std::move(item));
  for (const ReportItem& item : figures.agreed) report.summary.push_back({"As agreed: " + item.label, item.value});
  report.chart = std::move(figures.chart);
  report.tables = {std::move(figures.years), std::move(figures.payments)};
  addWholePayment(report, figures);
  addCostOfCredit(report, figures);
  return report;
}

}  // namespace qx
