// The reader's texts of a schedule: rates as percentages moved from the
// decimal as typed, the payoff month, and the figures of the CSV writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/schedule_figures.h"

namespace qx {
namespace {

// The answers read and computed, as every writer is handed them.
ComputedLoan loanOf(LoanAnswers answers) {
  const Result<LoanRequest, Refusals> request = readLoan(answers);
  EXPECT_TRUE(request.ok()) << (request ? "" : request.error().front().text(""));
  return computeRequest(*request);
}

LoanAnswers answers(const std::string& rate, const std::string& tax) {
  LoanAnswers given;
  for (const auto& [field, text] : std::vector<std::pair<LoanField, std::string>>{
           {LoanField::amount, "10000"},
           {LoanField::rate, rate},
           {LoanField::years, "1"},
           {LoanField::firstMonth, "11"},
           {LoanField::firstYear, "1985"},
           {LoanField::tax, tax}}) {
    given[field] = text;
  }
  return given;
}

std::string valueOf(const std::vector<ReportItem>& items, const std::string& label) {
  for (const ReportItem& item : items) {
    if (item.label == label) return item.value;
  }
  return "(none)";
}

TEST(ScheduleFigures, RatesArePercentagesOfTheDecimalAsGiven) {
  // The percentage is the typed decimal with its point moved two places.
  struct Case {
    std::string rate, tax, ratePercent, taxPercent;
  };
  for (const Case& c : std::vector<Case>{{".12", ".22", "12%", "22%"},
                                         {".0875", ".3", "8.75%", "30%"},
                                         {"0.125", ".015", "12.5%", "1.5%"},
                                         {".005", ".4", "0.5%", "40%"}}) {
    const std::vector<ReportItem> terms = scheduleFiguresOf(loanOf(answers(c.rate, c.tax))).terms;
    EXPECT_EQ(valueOf(terms, "Interest rate"), c.ratePercent) << c.rate;
    EXPECT_EQ(valueOf(terms, "Tax rate"), c.taxPercent) << c.tax;
  }
  // No tax rate, no tax line.
  EXPECT_EQ(valueOf(scheduleFiguresOf(loanOf(answers(".12", "0"))).terms, "Tax rate"), "(none)");
}

TEST(ScheduleFigures, SummaryAndTablesAreTheRowsFigures) {
  // 10,000 at .12 for one year, worked by hand as the office machine does:
  // i = .01, the level payment 888.4879 rounded up to 888.49; payment 1
  // carries 100.00 of interest and 788.49 of principal, leaving 9,211.51;
  // payment 2 92.12 (9,211.51 x .01, to the cent) and 796.37, leaving
  // 8,415.14. The twelve payments come to 11 x 888.49 + 888.47 = 10,661.86,
  // of which 661.86 is interest.
  const ScheduleFigures figures = scheduleFiguresOf(loanOf(answers(".12", ".22")));
  const std::vector<ReportItem>& summary = figures.summary;
  // Twelve payments from November 1985: the last in October 1986.
  EXPECT_EQ(valueOf(summary, "Payments"), "12");
  EXPECT_EQ(valueOf(summary, "Paid off"), "October 1986");
  EXPECT_EQ(valueOf(summary, "Monthly payment"), "$888.49");
  EXPECT_EQ(valueOf(summary, "Last payment"), "$888.47");
  EXPECT_EQ(valueOf(summary, "Total interest"), "$661.86");
  EXPECT_EQ(valueOf(summary, "Total of all payments"), "$10,661.86");
  // The answer first: the monthly payment heads the summary.
  EXPECT_EQ(summary.front().label, "Monthly payment");

  const ReportTable& years = figures.years;
  ASSERT_EQ(years.rows.size(), 2u);
  EXPECT_EQ(years.rows[1][0], "1986");
  EXPECT_EQ(years.columns.size(), 8u);  // the balance, and the tax savings
  // The balance at each year's end: after payment 2, and 0 after the last.
  EXPECT_EQ(years.columns[3].heading, "Balance at the year's end");
  EXPECT_EQ(years.rows[0][3], "$8,415.14");
  EXPECT_EQ(years.rows[1][3], "$0.00");
  const ReportTable months = paymentsOfYear(figures.payments, "1985");
  ASSERT_EQ(months.rows.size(), 2u);
  EXPECT_EQ(months.rows[0][1], "November");
  EXPECT_EQ(months.rows[0][5], "$100.00");
  EXPECT_EQ(months.rows[1][4], "$796.37");
  EXPECT_EQ(months.rows[1][6], "$8,415.14");
  EXPECT_EQ(figures.payments.rows.size(), 12u);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

TEST(ScheduleFigures, AScenarioHasTheLoanAsAgreedBesideIt) {
  // $200,000 at 6% for 30 years from January 2027, $200 extra a month. An
  // exact lender's schedule written apart in Python (fractions.Fraction:
  // ROUND(PMT(), 2) = 1199.10, each month's interest to the cent halves up)
  // gives 360 payments and $231,677.04 of interest as agreed, 252 payments
  // and $151,876.18 with the extra.
  LoanAnswers given;
  for (const auto& [field, text] : std::vector<std::pair<LoanField, std::string>>{
           {LoanField::amount, "200000"}, {LoanField::rate, ".06"},      {LoanField::years, "30"},
           {LoanField::firstMonth, "1"},  {LoanField::firstYear, "2027"}, {LoanField::extra, "200"}}) {
    given[field] = text;
  }
  const ScheduleFigures figures = scheduleFiguresOf(loanOf(given));
  EXPECT_EQ(valueOf(figures.summary, "Payments"), "252");
  EXPECT_EQ(valueOf(figures.summary, "Total interest"), "$151,876.18");
  EXPECT_EQ(valueOf(figures.agreed, "Payments"), "360");
  EXPECT_EQ(valueOf(figures.agreed, "Monthly payment"), "$1,199.10");
  EXPECT_EQ(valueOf(figures.agreed, "Total interest"), "$231,677.04");
  EXPECT_EQ(valueOf(figures.agreed, "Total of all payments"), "$431,677.04");
  // What it comes to: 1,199.10 + 200 a month; 108 payments fewer are 9 years.
  EXPECT_EQ(valueOf(figures.saved, "New monthly outlay"), "$1,399.10");
  EXPECT_EQ(valueOf(figures.saved, "Paid off"), "December 2047 instead of December 2056");
  EXPECT_EQ(valueOf(figures.saved, "Interest saved"), "$79,800.86");
  EXPECT_EQ(valueOf(figures.saved, "Time saved"), "9 years");
  EXPECT_EQ(valueOf(figures.terms, "Extra with every payment"), "$200.00");
  // The chart's two balances: the scenario's ends at 0 after 252 payments,
  // the loan as agreed after 360.
  ASSERT_EQ(figures.chart.balance.size(), 252u);
  ASSERT_EQ(figures.chart.baselineBalance.size(), 360u);
  EXPECT_EQ(figures.chart.balance.back(), 0.0);
  EXPECT_EQ(figures.chart.baselineBalance.back(), 0.0);
  // Payment 1: interest 1,000.00, principal 199.10 + 200 extra.
  EXPECT_DOUBLE_EQ(figures.chart.balance.front(), 200000 - 399.10);
  EXPECT_DOUBLE_EQ(figures.chart.baselineBalance.front(), 200000 - 199.10);
  // The months gain the extra column, after the principal as in the CSV.
  EXPECT_EQ(figures.payments.columns[5].heading, "Extra");
  EXPECT_EQ(figures.payments.rows[0][5], "$200.00");

  // A lump sum due after the payoff (December 2047) is never paid: said so.
  given[LoanField::lump] = "1000@06-2030;5000@06-2050";
  const ScheduleFigures lumps = scheduleFiguresOf(loanOf(given));
  std::vector<std::string> listed;
  for (const ReportItem& item : lumps.terms) {
    if (item.label == "Lump sum") listed.push_back(item.value);
  }
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], "$1,000.00 in June 2030");
  EXPECT_EQ(listed[1].rfind("$5,000.00 in June 2050: not needed, paid off in ", 0), 0u) << listed[1];
  given[LoanField::lump].reset();

  // Without a scenario nothing stands beside it.
  given[LoanField::extra].reset();
  const ScheduleFigures plain = scheduleFiguresOf(loanOf(given));
  EXPECT_TRUE(plain.agreed.empty());
  EXPECT_TRUE(plain.saved.empty());
  EXPECT_TRUE(plain.chart.baselineBalance.empty());
}

}  // namespace
}  // namespace qx

#include "export/figure_text.h"

namespace qx {
namespace {

// Money and spans of time as a reader reads them, written out by hand.
TEST(ReaderTexts, MoneyInDollarsAndMonthsAsYearsAndMonths) {
  EXPECT_EQ(dollarText(Cents{189620}), "$1,896.20");
  EXPECT_EQ(dollarText(Cents{-500}), "-$5.00");
  EXPECT_EQ(dollarText(Cents{0}), "$0.00");
  EXPECT_EQ(dollarText(Cents{30000000000}), "$300,000,000.00");
  // A float as the printout's cents of it: 1896.21 is 1896.2099609375.
  EXPECT_EQ(dollarText(1896.21f), "$1,896.21");
  EXPECT_EQ(dollarTextOf("1028.61"), "$1,028.61");
  EXPECT_EQ(dollarTextOf("NOT COMPUTABLE"), "NOT COMPUTABLE");

  struct Case {
    int months;
    const char* text;
  };
  for (const Case& c : {Case{0, "no time"}, Case{1, "1 month"}, Case{11, "11 months"}, Case{12, "1 year"},
                        Case{13, "1 year 1 month"}, Case{83, "6 years 11 months"}, Case{99, "8 years 3 months"},
                        Case{-5, "-5 months"}}) {
    EXPECT_EQ(yearsAndMonthsText(c.months), c.text) << c.months;
  }
}

}  // namespace
}  // namespace qx
