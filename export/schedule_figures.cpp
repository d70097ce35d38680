/*
 * Turns a computed loan into labelled texts, tables and chart points, then arranges them as a
 * client's report. scheduleFiguresOf finds the arithmetic the loan was computed in and hands the
 * loan to figuresIn, which expands the schedule into rows and lets the helpers draw their items
 * and tables from that one set. Parts that only some loans have, such as steps of rate, savings,
 * housing or a cost of credit, stay empty for the others, and clientReportOf relies on that
 * emptiness to leave them out. It moves parts out of its own copy of the figures, so a part
 * already moved must not be read again.
 */
#include "export/schedule_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "date/calendar_date.h"
#include "export/figure_text.h"
#include "export/term_texts.h"
#include "export/whole_payment_figures.h"
#include "report/change_lines.h"
#include "report/credit_lines.h"
#include "report/scenario_lines.h"
#include "report/schedule_body.h"
#include "schedule/calendar_walk.h"
#include "schedule/loan_outcome.h"
#include "schedule/schedule_rows.h"

namespace qx {
namespace {

// The decimal fraction "0.0875" as the percentage "8.75%", by moving the
// point in the text: no rounding of its own.
std::string percentText(const std::string& decimal) {
  // The sign is set aside so that the zero stripping below sees digits alone, and is put back at
  // the end: "-0.0025" becomes "-0.25%".
  const bool negative = !decimal.empty() && decimal.front() == '-';
  const std::string digits = decimal.substr(negative ? 1 : 0);
  const size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  // At least two places are needed to move the point by two: "0.5" is padded to "50" and gives
  // "50%", and a text with no point gets "00".
  fraction.resize(std::max<size_t>(fraction.size(), 2), '0');
  std::string percent = whole + fraction.substr(0, 2);
  // For "0.0875" the joined digits are "008" and become "8", with "75" left as the rest. The limit
  // of size() - 1 keeps one digit when they are all zeros: find_first_not_of then gives npos, and
  // "0" comes out as "0%" instead of a bare "%".
  percent.erase(0, std::min(percent.find_first_not_of('0'), percent.size() - 1));
  std::string rest = fraction.substr(2);
  while (!rest.empty() && rest.back() == '0') rest.pop_back();
  return (negative ? "-" : "") + percent + (rest.empty() ? "" : "." + rest) + "%";
}

std::string monthAndYear(int month, float year) { return monthName(month) + " " + wholeText(year); }
std::string monthAndYear(PaymentMonth month) { return monthName(month.month) + " " + std::to_string(month.year); }

// The chart's points are doubles in dollars. A float is in dollars already, while cents are
// divided by a hundred: 102861 cents become 1028.61. The overloads let the templates below chart
// either kind of money with the same call.
double dollarsOf(float money) { return money; }
double dollarsOf(Cents money) { return static_cast<double>(money.value) / 100.0; }

// What is paid beyond the loan as agreed; a lump sum due after the payoff
// is said to be not needed, as it is never paid.
template <class A>
void addScenarioItems(std::vector<ReportItem>& items, const ComputedLoanOf<A>& loan) {
  const Scenario& scenario = loan.terms.scenario;
  if (scenario.chosenPayment) items.push_back({"Chosen monthly payment", dollarText(*scenario.chosenPayment)});
  if (scenario.monthlyExtra.value != 0) {
    items.push_back({"Extra with every payment", dollarText(scenario.monthlyExtra)});
    if (scenario.extraFrom) items.push_back({"Extra from", monthAndYear(*scenario.extraFrom)});
  }
  // The outcome is asked for only when there are lump sums to judge and the loan has a scenario.
  // Without one the function ends here, and the lump sums are not listed.
  if (scenario.lumps.empty() || !loan.hasScenario()) return;
  const LoanOutcomeOf<ExactCents> outcome = loan.savings().scenario;
  for (const LumpSum& lump : scenario.lumps) {
    // The lump's month is measured against the number of payments the scenario really takes, not
    // the agreed term, because extra payments can end the loan before the lump falls due.
    const bool needed = paidByThen(lump.month, firstPaymentMonth(loan.terms), outcome.payments);
    items.push_back({"Lump sum", dollarText(lump.amount) + " in " + monthAndYear(lump.month) +
                                     (needed ? "" : ": not needed, paid off in " + monthAndYear(outcome.payoff))});
  }
}

// ---- A loan that changes ------------------------------------------------

std::string rateWords(Decimal rate) { return percentText(exactText(normalized(exactRate(rate)))); }

std::string yearsWords(float years) { return exactText(years) + (years == 1 ? " year" : " years"); }

// "January 15, 2026" for a biweekly payment, "January 2031" for a monthly one.
std::string paymentDateWords(const PaymentCalendar& calendar, int number) {
  const CalendarDate date = calendar.dateOf(number);
  if (calendar.frequency == PaymentFrequency::monthly) return monthName(date.month) + " " + std::to_string(date.year);
  return monthName(date.month) + " " + std::to_string(date.day) + ", " + std::to_string(date.year);
}

// Short values, as the other terms have: the page sets them beside their labels.
void addChangingItems(std::vector<ReportItem>& items, const LoanTerms& terms) {
  if (terms.kind == LoanKind::adjustable) {
    // These texts, like kPaths here and kFrequencies and kKinds below, are picked by the
    // enumerator's numeric value. Their order has to follow the enum's, and an enumerator added
    // without a text would read past the end of the array.
    constexpr const char* kRoundings[] = {"nearest 1/8 point", "up to 1/8 point", "down to 1/8 point"};
    constexpr const char* kPaths[] = {"the index", "worst case", "best case"};
    items.push_back({"Initial rate holds", yearsWords(terms.fixedYears)});
    items.push_back({"Then changes every", exactText(terms.adjustMonths) + " months"});
    items.push_back({"Margin", rateWords(terms.margin)});
    items.push_back({"Rounded", kRoundings[static_cast<size_t>(terms.rounding)]});
    items.push_back({"First change cap", rateWords(terms.firstCap)});
    items.push_back({"Later change cap", rateWords(terms.periodicCap)});
    items.push_back({"Lifetime cap", rateWords(terms.lifetimeCap)});
    items.push_back({"Lowest rate", rateWords(terms.rateFloor)});
    items.push_back({"Rate path", kPaths[static_cast<size_t>(terms.ratePath)]});
    for (const IndexValue& value : terms.index) {
      // An index value with no starting month is labelled plainly "Index"; one that takes effect
      // later carries its month in the label, which keeps several values apart in the list.
      items.push_back({value.from ? "Index from " + monthText(*value.from) : "Index", rateWords(value.rate)});
    }
  }
  if (terms.interestOnlyYears > 0) items.push_back({"Interest alone", yearsWords(terms.interestOnlyYears)});
  constexpr const char* kFrequencies[] = {"monthly", "biweekly", "accelerated biweekly"};
  if (terms.frequency != PaymentFrequency::monthly) {
    items.push_back({"Payments", kFrequencies[static_cast<size_t>(terms.frequency)]});
    items.push_back({"Interest a payment", "rate / 26"});
  }
  if (terms.prepay == Prepayment::recast) items.push_back({"Extra principal", "recasts the payment"});
}

// The steps of rate and payment, the highest payment, and a payment short
// of its interest said where it happens.
void addChangingFigures(ScheduleFigures& figures, const ComputedLoanOf<ExactCents>& loan,
                        const ScheduleRowsOf<ExactCents>& rows) {
  // The loan must have its changes: the pointer is followed without a test, and figuresIn calls
  // this only after loan.changes() has said yes.
  const LoanChanges& changing = *loan.changing;
  // The date last: on a phone the figures come first.
  figures.changes = ReportTable{"Rate and payment changes",
                                {{"From payment", 1, true}, {"Rate", 1, true}, {"Payment", 1.2, true}, {"Date", 1.4}},
                                {}};
  for (const PaymentChange& change : loan.table.changes) {
    figures.changes.rows.push_back({std::to_string(change.fromPayment), percentText(exactText(normalized(change.rate))),
                                    dollarText(change.payment),
                                    paymentDateWords(changing.calendar, change.fromPayment)});
  }
  const PaymentChange& highest = changing.highest;
  figures.highest = {
      {changing.worstCase ? "Highest possible payment" : "Highest payment", dollarText(highest.payment)},
      {changing.worstCase ? "First possible at payment" : "From payment", std::to_string(highest.fromPayment)},
      {"In", paymentDateWords(changing.calendar, highest.fromPayment)},
      {"At the rate", percentText(exactText(normalized(highest.rate)))},
  };
  figures.highestWords = changing.worstCase
                             ? "The most the caps allow, as a Loan Estimate shows it: every change up by its cap, "
                               "without extra principal."
                             : "The most the loan as agreed comes to, without extra principal.";
  // The last payment is what is still owed (a balloon's is the balloon):
  // the step goes on at the payment before it.
  for (const PaymentRowOf<ExactCents>& payment : rows.payments) {
    // The last payment is recognised by its address, so the loop has to go by reference; a copy
    // would never match. A loan of one payment is left out of the rule because it has no earlier
    // point to repeat, and back() on the empty chart would be undefined.
    const bool last = &payment == &rows.payments.back() && rows.payments.size() > 1;
    // The extra is taken off, so the line shows the steps of the required payment and not what the
    // borrower adds. A payment of 1200.00 with 150.00 of extra is charted as 1050.00.
    figures.chart.payment.push_back(last ? figures.chart.payment.back()
                                         : dollarsOf(payment.line.paymentAmount - payment.line.extra));
  }
  // The text stays empty when no payment falls short, and clientReportOf takes an empty text to
  // mean that no note is wanted.
  if (loan.table.shortPayments > 0) {
    const int first = loan.table.firstShortPayment;
    figures.shortfall = "From payment " + std::to_string(first) + " (" + paymentDateWords(changing.calendar, first) +
                        "), " + std::to_string(loan.table.shortPayments) +
                        " payments do not cover their interest: the balance grows.";
  }
}

// Lists what was agreed, in reading order: the terms common to all kinds first, then those that
// depend on the kind of loan, the tax, the home and the scenario. Each optional group is added
// under its own test, so a plain loan shows no blank entries.
template <class A>
std::vector<ReportItem> termsItems(const ComputedLoanOf<A>& loan) {
  const LoanTerms& terms = loan.terms;
  const TermTexts texts = termTextsOf(loan);
  const TermFigures<A>& figures = loan.figures;
  const bool balloon = terms.kind == LoanKind::balloon;
  constexpr const char* kKinds[] = {"Conventional", "Balloon", "Adjustable rate"};
  std::vector<ReportItem> items = {
      {"Kind of loan", kKinds[static_cast<size_t>(terms.kind)]},
      {"Amount of the loan", dollarText(figures.loanAmount)},
      {balloon                                ? "Interest rate (balloon rate)"
       : terms.kind == LoanKind::adjustable ? "Initial interest rate"
                                              : "Interest rate",
       percentText(texts.rate)},
      {balloon ? "Years to the balloon" : "Years", exactText(terms.termYears)},
      {"First payment", monthAndYear(static_cast<int>(std::lround(terms.firstMonth)), terms.firstYear)},
  };
  if (balloon) {
    items.push_back({"Monthly payment", dollarText(loan.table.levelPayment)});
    if (terms.paymentComputed) {
      items.push_back({"Payment computed at",
                       percentText(texts.paymentRate) + " over " + exactText(terms.amortizationYears) + " years"});
    }
  }
  if (taxProjected(terms)) items.push_back({"Tax rate", percentText(texts.tax)});
  if (changesOverTime(terms)) addChangingItems(items, terms);
  if (loan.housing) std::ranges::move(homeTermsOf(*loan.housing), std::back_inserter(items));
  addScenarioItems(items, loan);
  // Only exact cents are named; a loan computed in the other arithmetic gets no such line.
  if (A::kind == Arithmetic::exact) items.push_back({"Arithmetic", "exact cents"});
  return items;
}

// The figure's cents, for a sum of figures made in the text's own digits:
// the office machine's floats would round a sum of their own.
Cents centsOf(const std::string& figure) {
  // A text that does not parse counts as zero cents, so a bad figure would lower a sum without any
  // error.
  const std::optional<Decimal> decimal = parseDecimal(figure);
  return decimal ? toCents(*decimal) : Cents{};
}

// What the first figure is: a loan that changes has no one level payment.
std::string paymentLabel(const LoanTerms& terms) {
  // Any of these three can move the payment during the loan, so the figure is called the first
  // one. A balloon is not among them: its payment stays level until the balloon itself, which has
  // its own line in the summary.
  const bool steps = terms.kind == LoanKind::adjustable || terms.interestOnlyYears > 0 ||
                     terms.prepay == Prepayment::recast;
  if (terms.frequency != PaymentFrequency::monthly) return steps ? "First payment every two weeks" : "Payment every two weeks";
  return steps ? "First monthly payment" : "Monthly payment";
}

// Builds the short list of results, used for the loan as computed and again for the loan as agreed
// when there is a scenario. The labels matter beyond their wording: clientReportOf compares them
// to decide which savings to add.
template <class A>
std::vector<ReportItem> summaryItems(const LoanTerms& terms, const ScheduleRowsOf<A>& rows) {
  const bool balloon = terms.kind == LoanKind::balloon;
  // The answer first: what is paid, what the loan costs, and when it ends.
  std::vector<ReportItem> items = {{paymentLabel(terms), dollarText(rows.table.levelPayment)}};
  // A schedule without rows has no last year to read, and back() on an empty list is undefined;
  // the interest and the total are then left out. The last year's to-date totals already cover the
  // whole loan, so nothing is summed over the years.
  if (!rows.years.empty()) {
    const YearTotalsOf<A>& totals = rows.years.back().totals;
    items.push_back({"Total interest", dollarText(totals.toDateInterest)});
    // Each part is written as a figure and read back as cents before the addition, so the total is
    // exact to the cent: 100000.00 and 85432.10 give 185432.10, where a float could not hold every
    // cent of a large sum.
    items.push_back({"Total of all payments", dollarText(centsOf(figureText(totals.toDatePrincipal)) +
                                                         centsOf(figureText(totals.toDateInterest)))});
  }
  if (!rows.payments.empty()) {
    const PaymentRowOf<A>& last = rows.payments.back();
    items.push_back({balloon ? "Balloon due" : "Paid off", monthAndYear(last.month, last.line.calendarYear)});
  }
  items.push_back({"Payments", std::to_string(lastPaymentNumber(rows.table))});
  items.push_back({balloon ? "Last payment (the balloon)" : "Last payment", dollarText(rows.table.finalPayment)});
  if (taxProjected(terms)) {
    items.push_back({"Interest after tax", freeNumberText(effectiveInterestPercentOf<A>(terms)) + "%"});
  }
  return items;
}

// The balance after the last payment of each calendar year, in order.
template <class A>
std::vector<typename A::Money> yearEndBalances(const ScheduleRowsOf<A>& rows) {
  std::vector<typename A::Money> balances;
  for (size_t k = 0; k < rows.payments.size(); ++k) {
    // The test for the last row comes first, so the row after it is never read. A final year that
    // stops partway still closes: payments in November, December and January give two balances,
    // December's and January's.
    const bool lastOfYear =
        k + 1 == rows.payments.size() || rows.payments[k + 1].line.calendarYear != rows.payments[k].line.calendarYear;
    if (lastOfYear) balances.push_back(rows.payments[k].line.balance);
  }
  return balances;
}

// Puts the totals of each year beside its closing balance. The two come from separate lists
// matched by position, so both must run through the same calendar years in the same order.
template <class A>
ReportTable yearTable(const LoanTerms& terms, const ScheduleRowsOf<A>& rows) {
  const bool projected = taxProjected(terms);
  ReportTable table{"Year by year",
                    {{"Year", 0.8},
                     {"Principal", 1.2, true},
                     {"Interest", 1.2, true},
                     {"Balance at the year's end", 1.4, true},
                     {"Principal to date", 1.4, true},
                     {"Interest to date", 1.4, true}},
                    {}};
  // The tax columns and the tax cells further down hang on the same flag; changing one test
  // without the other would leave rows and headings of different lengths.
  if (projected) {
    table.columns.push_back({"Tax saving", 1.2, true});
    table.columns.push_back({"Tax saving to date", 1.4, true});
  }
  const std::vector<typename A::Money> balances = yearEndBalances(rows);
  for (size_t k = 0; k < rows.years.size(); ++k) {
    const YearTotalsOf<A>& totals = rows.years[k].totals;
    // A year with no balance at its position gets an empty cell rather than a read past the end of
    // the list.
    std::vector<std::string> cells = {wholeText(rows.years[k].calendarYear), dollarText(totals.yearPrincipal),
                                      dollarText(totals.yearInterest),
                                      k < balances.size() ? dollarText(balances[k]) : "",
                                      dollarText(totals.toDatePrincipal), dollarText(totals.toDateInterest)};
    if (projected) {
      cells.push_back(dollarText(totals.yearTaxSaving));
      cells.push_back(dollarText(totals.toDateTaxSaving));
    }
    table.rows.push_back(std::move(cells));
  }
  return table;
}

// Extra is inserted at position 5, between Principal and Interest. The columns before it, Year
// among them, keep their positions, which paymentsOfYear needs because it finds the year by a
// fixed column number.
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

// Makes one row for each payment. The cells are pushed in the order of the headings, with the
// extra straight after the principal and the rate at the very end, so a column added to
// emptyPaymentTable needs its cell at the same place here.
template <class A>
ReportTable paymentTable(const ScheduleRowsOf<A>& rows, bool withExtra, const LoanTerms& terms) {
  ReportTable table = emptyPaymentTable(withExtra);
  const bool changing = changesOverTime(terms);
  // A loan that changes shows each payment's rate; biweekly payments their day.
  const bool dated = terms.frequency != PaymentFrequency::monthly;
  if (changing) table.columns.push_back({"Rate", 0.9, true});
  if (dated) table.title = "Payment by payment";
  for (const PaymentRowOf<A>& payment : rows.payments) {
    const ScheduleLineOf<A>& line = payment.line;
    std::vector<std::string> cells = {std::to_string(payment.number),
                                      monthName(payment.month) + (dated ? " " + std::to_string(line.day) : ""),
                                      wholeText(line.calendarYear), dollarText(line.paymentAmount),
                                      dollarText(line.principal)};
    if (withExtra) cells.push_back(dollarText(line.extra));
    cells.push_back(dollarText(line.interest));
    cells.push_back(dollarText(line.balance));
    if constexpr (A::kind == Arithmetic::exact) {
      if (changing) {
        // The line's step is an index into the table's list of changes, counted from 0: a line
        // with step 1 shows the rate of the second change.
        cells.push_back(percentText(exactText(normalized(rows.table.changes[static_cast<size_t>(line.step)].rate))));
      }
    }
    table.rows.push_back(std::move(cells));
  }
  return table;
}

// Gathers the points for the chart: one balance for each payment and one pair of principal and
// interest for each year. The number of payments in a year goes with them, since the balances
// carry no dates of their own and only the first payment's month and year are given.
template <class A>
ChartSeries chartSeriesOf(const ComputedLoanOf<A>& loan, const ScheduleRowsOf<A>& rows) {
  ChartSeries series;
  series.amount = dollarsOf(loan.figures.loanAmount);
  if (!rows.payments.empty()) {
    series.firstMonth = rows.payments.front().month;
    // Rounding to the nearest whole number, not cutting off, keeps a year held as a floating value
    // from slipping to the one before.
    series.firstYear = static_cast<int>(std::lround(rows.payments.front().line.calendarYear));
  }
  for (const PaymentRowOf<A>& payment : rows.payments) series.balance.push_back(dollarsOf(payment.line.balance));
  series.paymentsPerYear = paymentCalendarOf(loan.terms).perYear();
  for (const YearRowOf<A>& year : rows.years) {
    series.years.push_back({static_cast<int>(std::lround(year.calendarYear)), dollarsOf(year.totals.yearPrincipal),
                            dollarsOf(year.totals.yearInterest)});
  }
  return series;
}

// What a scenario comes to for the borrower: the monthly outlay, the payoff
// and what is saved, in money and in time.
template <class A>
std::vector<ReportItem> savedItems(const ComputedLoanOf<A>& loan, const ScenarioSavings& savings) {
  const Scenario& scenario = loan.terms.scenario;
  // The payment passes through its text into cents before the extra is added, for the same reason
  // as the total in summaryItems: 1028.61 with 100.00 of extra gives exactly 1128.61.
  std::string outlay = dollarText(centsOf(figureText(loan.table.levelPayment)) + scenario.monthlyExtra);
  if (scenario.monthlyExtra.value != 0 && scenario.extraFrom) outlay += " from " + monthAndYear(*scenario.extraFrom);
  // "Paid off" is also a label of summaryItems for loans other than balloons, and clientReportOf
  // drops the second of two equal labels. Renaming either one would make the payoff appear twice.
  return {{"New monthly outlay", outlay},
          {"Paid off", monthAndYear(savings.scenario.payoff) + " instead of " + monthAndYear(savings.agreed.payoff)},
          {"Interest saved", dollarText(savings.interestSaved())},
          {"Time saved", yearsAndMonthsText(savings.paymentsSaved())}};
}

ReportFigures costOfCreditFigures(const CostOfCredit& cost) {
  ReportFigures figures{.title = "The cost of credit",
                        .intro = "The loan as agreed, closed on " + dateInWords(cost.terms.closingDate) +
                                 ", as the Loan Estimate and the Closing Disclosure state it.",
                        .figures = {},
                        .notes = {}};
  for (CreditFigure& figure : creditFiguresOf(cost)) {
    figures.figures.push_back({std::move(figure.name), std::move(figure.value), std::move(figure.meaning)});
  }
  // The sentence on a disclosed rate is added only when the cost of credit holds one to speak of.
  if (cost.disclosed) figures.notes.push_back(disclosedAprSentence(cost));
  return figures;
}

// Expands the schedule once and builds every part from those rows, so the summary, tables and
// chart agree with each other. The optional parts start empty and are filled below from what the
// loan carries.
template <class A>
ScheduleFigures figuresIn(const ComputedLoanOf<A>& loan) {
  const ScheduleRowsOf<A> rows = scheduleRowsOf(loan);
  ScheduleFigures figures{.terms = termsItems(loan),
                          .summary = summaryItems(loan.terms, rows),
                          .agreed = {},
                          .saved = {},
                          .years = yearTable(loan.terms, rows),
                          .payments = paymentTable(rows, loan.hasScenario(), loan.terms),
                          .chart = chartSeriesOf(loan, rows),
                          .changes = {},
                          .highest = {},
                          .highestWords = {},
                          .shortfall = {},
                          .wholePayment = std::nullopt,
                          .yearParts = {},
                          .costOfCredit = std::nullopt};
  // The test is made at compile time because addChangingFigures takes exact cents only; with the
  // other arithmetic the call would not compile.
  if constexpr (A::kind == Arithmetic::exact) {
    if (loan.changes()) addChangingFigures(figures, loan, rows);
  }
  if (loan.hasScenario()) {
    const ScenarioSavings savings = loan.savings();
    // The loan as agreed is walked as the scenario is, in exact cents.
    const ScheduleRowsOf<ExactCents> agreed = scheduleRowsOf(loan.agreed->table, loan.terms);
    // The agreed loan has its own table but shares the terms with the scenario. Its balances go to
    // the chart as a second line, which stays empty when there is no scenario to compare.
    figures.agreed = summaryItems(loan.terms, agreed);
    figures.saved = savedItems(loan, savings);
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

// The generic lambda lets withComputedLoan pass on the loan in the type of its own arithmetic, so
// figuresIn is chosen by type and no money is converted on the way.
ScheduleFigures scheduleFiguresOf(const ComputedLoan& loan) {
  return withComputedLoan(loan, [](const auto& computed) { return figuresIn(computed); });
}

// Keeps the title and columns and copies the rows whose year cell equals the text given. The
// comparison is of text, so the year must be written as wholeText writes it in the table; a year
// that matches nothing gives a table with headings and no rows.
ReportTable paymentsOfYear(const ReportTable& payments, const std::string& year) {
  ReportTable table{payments.title, payments.columns, {}};
  for (const std::vector<std::string>& row : payments.rows) {
    // The length is tested first, so a row too short to have a year cell is passed over instead of
    // read out of bounds.
    if (row.size() > kPaymentYearColumn && row[kPaymentYearColumn] == year) table.rows.push_back(row);
  }
  return table;
}

// Only the day is known, so the time is written as midnight. Months and days are padded to two
// digits, March the 7th giving "03-07", to keep the form fixed in width.
std::string documentDate(const CalendarDate& date) {
  char iso[32];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT00:00:00", date.year, date.month, date.day);
  return iso;
}

namespace {

// The whole monthly payment on page 1, its year table after the year table.
void addWholePayment(ClientReport& report, ScheduleFigures& figures) {
  // The report's tables must be in place before this runs: the insertion point is one past the
  // first table and would lie outside an empty list. Without housing nothing is touched.
  if (!figures.wholePayment) return;
  report.breakdown = std::move(figures.wholePayment);
  report.tables.insert(report.tables.begin() + 1, std::move(figures.yearParts));
}

void addCostOfCredit(ClientReport& report, ScheduleFigures& figures) {
  report.costOfCredit = std::move(figures.costOfCredit);
}

}  // namespace

// Assembles the report from the figures. The summary grows in a set order: the loan's own results,
// the savings, the loan as agreed, the highest payment, and last the note on payments short of
// their interest.
ClientReport clientReportOf(const LoanRequest& request, const ComputedLoan& loan, const CalendarDate& date) {
  ScheduleFigures figures = scheduleFiguresOf(loan);
  ClientReport report;
  const ScheduleAddress& address = request.address;
  report.documentTitle =
      address.scheduleName.empty() ? "Mortgage schedule" : "Mortgage schedule for " + address.scheduleName;
  report.creationDate = documentDate(date);
  for (const std::string* line : {&address.scheduleName, &address.streetAddress, &address.cityStateZip}) {
    // Address lines left blank are skipped, so the borrower's block has no gaps and may be empty
    // altogether.
    if (!line->empty()) report.borrower.push_back(*line);
  }
  report.date = dateInWords(date);
  report.terms = std::move(figures.terms);
  report.summary = std::move(figures.summary);
  // The scenario's savings under its own figures, then the loan as agreed;
  // a saving the summary already names ("Paid off") is not named twice.
  for (ReportItem& item : figures.saved) {
    const auto named = [&](const ReportItem& in) { return in.label == item.label; };
    // The summary is searched as it stands at that moment, so savings added earlier in the loop
    // count too. A balloon's summary says "Balloon due", so its "Paid off" entry finds no match
    // and is kept.
    if (std::ranges::none_of(report.summary, named)) report.summary.push_back(std::move(item));
  }
  // The prefix keeps these labels apart from the scenario's own, which are otherwise the same.
  // Without a scenario the list is empty and nothing is added.
  for (const ReportItem& item : figures.agreed) report.summary.push_back({"As agreed: " + item.label, item.value});
  for (ReportItem& item : figures.highest) report.summary.push_back(std::move(item));
  if (!figures.shortfall.empty()) report.summary.push_back({"Note", figures.shortfall});
  report.chart = std::move(figures.chart);
  report.tables = {std::move(figures.years), std::move(figures.payments)};
  // A loan that changes: its steps first.
  if (!figures.changes.rows.empty()) report.tables.insert(report.tables.begin(), std::move(figures.changes));
  addWholePayment(report, figures);
  addCostOfCredit(report, figures);
  return report;
}

}  // namespace qx
