// A loan that changes as every format writes it: the printout's block after
// the payment count, each payment's date and rate in CSV and JSON, the steps
// and the highest payment by loan, the page's and the report's texts, and a
// payment short of its interest said in each.
//
// Expected figures: the lender's schedules of schedule/changing_loan_test.cpp,
// written apart in Python's decimal module (interest balance x rate / 12 or
// / 26 to the cent, halves up; the payment computed again on the balance over
// the payments left where the rate changes or interest alone ends).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "export/byte_output.h"
#include "export/schedule_figures.h"
#include "export/schedule_job.h"
#include "testing/csv_rows.h"

namespace qx {
namespace {

using Given = std::vector<std::pair<LoanField, std::string>>;

// $216,000 at 3% for 30 years from January 2026, a 5/1 ARM at the index +
// 2.25%, caps 2, 2 and 5 points.
Given fiveOneArm(const Given& more) {
  Given given = {{LoanField::kind, "adjustable"}, {LoanField::amount, "216000"},   {LoanField::rate, "3%"},
                 {LoanField::years, "30"},        {LoanField::firstMonth, "1"},    {LoanField::firstYear, "2026"},
                 {LoanField::fixedYears, "5"},    {LoanField::margin, "2.25%"},    {LoanField::firstCap, "2%"},
                 {LoanField::periodicCap, "2%"},  {LoanField::lifetimeCap, "5%"}};
  given.insert(given.end(), more.begin(), more.end());
  return given;
}

// A balloon of $300,000 at 6% over 10 years, interest alone for 2, then its
// typed $1,000: payments 25 to 119 fall short of their interest.
const Given kShortBalloon = {{LoanField::kind, "balloon"},   {LoanField::amount, "300000"},
                             {LoanField::rate, "6%"},        {LoanField::years, "10"},
                             {LoanField::firstMonth, "1"},   {LoanField::firstYear, "2026"},
                             {LoanField::payment, "1000"},   {LoanField::interestOnlyYears, "2"}};

struct Written {
  std::string bytes;
  ScheduleFigures figures;
};

Written written(const Given& given, const std::string& format, bool byLoan = false) {
  LoanAnswers answers;
  for (const auto& [field, text] : given) answers[field] = text;
  ExportOptions options;
  options.format = format;
  options.date = "01-01-2026";
  options.byLoan = byLoan;
  const Result<ScheduleJob, Refusals> job = readScheduleJob(answers, options);
  EXPECT_TRUE(job.ok()) << (job ? "" : job.error().front().text("--"));
  if (!job) return {};
  const ComputedLoan loan = computeRequest(job->loan);
  StringOutput output;
  EXPECT_TRUE(writeScheduleJob(*job, loan, output).isOk());
  return {output.bytes(), scheduleFiguresOf(loan)};
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  return lines;
}

TEST(ChangingOutputs, ThePrintoutSaysTheRatePathAndEachStepAfterThePaymentCount) {
  const std::vector<std::string> lines = linesOf(written(fiveOneArm({{LoanField::worstCase, "yes"}}), "text").bytes);
  const std::vector<std::string> block = {
      "ADJUSTABLE RATE: 3.000% FOR 5 YEARS, THEN A CHANGE EVERY 12 MONTHS",
      "  TO THE INDEX + 2.250%, ROUNDED TO THE NEAREST 1/8 POINT",
      "  CAPS 2.000% FIRST, 2.000% LATER, 5.000% LIFETIME; FLOOR 2.250%",
      "  RATE PATH: THE WORST CASE: EACH CHANGE UP BY ITS CAP",
      "RATE AND PAYMENT FROM EACH CHANGE ON",
      "  FROM PAYMENT    1  01-2026      3.000%       $910.66",
      "  FROM PAYMENT   61  01-2031      5.000%     $1,122.64",
      "  FROM PAYMENT   73  01-2032      7.000%     $1,349.95",
      "  FROM PAYMENT   85  01-2033      8.000%     $1,467.45",
      "HIGHEST POSSIBLE PAYMENT $1,467.45 AT 8.000% FROM PAYMENT 85, 01-2033",
      "TOTAL INTEREST $273,328.71 ON THIS RATE PATH",
      "",
  };
  auto count = std::find(lines.begin(), lines.end(),
                         "   THERE WILL BE 359 PAYMENTS OF   $910.66 AND 1 PAYMENT OF   $1,469.28");
  ASSERT_NE(count, lines.end());
  // The count, its rule and a blank line, then the block.
  ASSERT_GE(lines.end() - count, 4 + static_cast<long>(block.size()));
  EXPECT_EQ(std::vector<std::string>(count + 4, count + 4 + static_cast<long>(block.size())), block);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  // Each payment line shows its own payment.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "   JAN    2031      $1,122.64         $322.48         $800.16     $191,715.59"),
            lines.end());
}

TEST(ChangingOutputs, CsvRowsHaveTheirDateAndRateAndTheLoanRowItsSteps) {
  // $350,000 at 6.25%, a 5/6 ARM: the index 5% then 5.5% + 2.75%.
  Given given = {{LoanField::kind, "adjustable"},       {LoanField::amount, "350000"},
                 {LoanField::rate, "6.25%"},            {LoanField::years, "30"},
                 {LoanField::firstMonth, "1"},          {LoanField::firstYear, "2026"},
                 {LoanField::fixedYears, "5"},          {LoanField::adjustMonths, "6"},
                 {LoanField::margin, "2.75%"},          {LoanField::index, "5%@01-2031;5.5%@07-2031"},
                 {LoanField::firstCap, "2%"},           {LoanField::periodicCap, "1%"},
                 {LoanField::lifetimeCap, "5%"}};
  CsvCells header;
  const std::vector<CsvCells> rows = csvRowsOf(written(given, "csv").bytes, &header);
  EXPECT_EQ(header, (CsvCells{"payment", "month", "year", "amount", "principal", "interest", "balance", "date", "rate"}));
  ASSERT_EQ(rows.size(), 360u);
  EXPECT_EQ(rows[0][3], "2155.01");
  EXPECT_EQ(rows[0][7], "2026-01-01");
  EXPECT_EQ(rows[0][8], "0.0625");
  EXPECT_EQ(rows[60][3], "2467.51");
  EXPECT_EQ(rows[60][8], "0.0775");
  EXPECT_EQ(rows[66][3], "2574.38");
  EXPECT_EQ(rows[66][7], "2031-07-01");
  EXPECT_EQ(rows[66][8], "0.0825");
  EXPECT_EQ(rows[359][3], "2572.55");

  const std::vector<CsvCells> loan = csvRowsOf(written(given, "csv", true).bytes, &header);
  ASSERT_EQ(loan.size(), 1u);
  EXPECT_EQ(std::vector<std::string>(header.begin() + 6, header.end()),
            (CsvCells{"highest_payment", "highest_payment_from", "highest_payment_rate", "first_short_payment",
                      "short_payments", "changes"}));
  EXPECT_EQ(loan[0][5], "550971.55");
  // The highest possible: each change at its cap, 2 points then 1 every six
  // months, up to 11.25% and $3,245.62 from payment 79.
  EXPECT_EQ(loan[0][6], "3245.62");
  EXPECT_EQ(loan[0][7], "79");
  EXPECT_EQ(loan[0][8], "0.1125");
  EXPECT_EQ(loan[0][11], "1 2026-01-01 0.0625 2155.01;61 2031-01-01 0.0775 2467.51;67 2031-07-01 0.0825 2574.38");
  EXPECT_EQ(loan[0][9], "");
  EXPECT_EQ(loan[0][10], "0");
}

TEST(ChangingOutputs, JsonHasTheTermsTheStepsAndEachPaymentsDateAndRate) {
  const nlohmann::json json = nlohmann::json::parse(written(fiveOneArm({{LoanField::index, "1%"}}), "json").bytes);
  EXPECT_EQ(json["terms"]["kind"], "adjustable");
  EXPECT_EQ(json["terms"]["rate_path"], "index");
  EXPECT_EQ(json["terms"]["index"][0]["rate"].dump(), "0.01");
  EXPECT_TRUE(json["terms"]["index"][0]["from"].is_null());
  EXPECT_EQ(json["terms"]["floor"].dump(), "0.0225");
  const nlohmann::json& summary = json["summary"];
  // The index 1% + 2.25% is 3.25% from payment 61; the worst case would go
  // up to 8% and $1,467.45 from payment 85.
  ASSERT_EQ(summary["changes"].size(), 2u);
  EXPECT_EQ(summary["changes"][1],
            nlohmann::json::parse(R"({"from_payment":61,"date":"2031-01-01","rate":0.0325,"payment":935.83})"));
  EXPECT_EQ(summary["highest_payment"],
            nlohmann::json::parse(
                R"({"from_payment":85,"date":"2033-01-01","rate":0.08,"payment":1467.45,"worst_case":true})"));
  EXPECT_TRUE(summary["short_of_interest"].is_null());
  EXPECT_EQ(json["payments"][60]["rate"].dump(), "0.0325");
  EXPECT_EQ(json["payments"][60]["date"], "2031-01-01");
  EXPECT_EQ(json["payments"][60]["amount"].dump(), "935.83");
}

TEST(ChangingOutputs, BiweeklyRowsAreDatedToTheDay) {
  // Half of $1,896.20 every 14 days from January 1, 2026: the second
  // payment on January 15, the 628th and last, $54.75, on January 13, 2050.
  const Given given = {{LoanField::amount, "300000"},  {LoanField::rate, "6.5%"},       {LoanField::years, "30"},
                       {LoanField::firstMonth, "1"},   {LoanField::firstYear, "2026"},
                       {LoanField::frequency, "accelerated-biweekly"}};
  const std::vector<CsvCells> rows = csvRowsOf(written(given, "csv").bytes);
  ASSERT_EQ(rows.size(), 628u);
  EXPECT_EQ(rows[1][7], "2026-01-15");
  EXPECT_EQ(rows[1][3], "948.10");
  EXPECT_EQ(rows[627][7], "2050-01-13");
  EXPECT_EQ(rows[627][3], "54.75");
  // The printout's block says how the interest goes; the page's table the day.
  const Written text = written(given, "text");
  EXPECT_NE(text.bytes.find("ACCELERATED BIWEEKLY: HALF THE MONTHLY PAYMENT EVERY 14 DAYS FROM 01-01-2026\n"
                            "  INTEREST AT THE RATE / 26"),
            std::string::npos);
  EXPECT_EQ(text.figures.payments.rows[1][1], "January 15");
  EXPECT_EQ(text.figures.summary[0].label, "Payment every two weeks");
  EXPECT_EQ(text.figures.summary[0].value, "$948.10");

  // Forty years of true biweekly payments, 1,040 of $810.39 (the last
  // $789.77): the count takes four digits.
  Given forty = given;
  forty[2].second = "40";
  forty[5].second = "biweekly";
  EXPECT_NE(written(forty, "text").bytes.find(
                "   THERE WILL BE 1039 PAYMENTS OF   $810.39 AND 1 PAYMENT OF     $789.77\n"),
            std::string::npos);
}

TEST(ChangingOutputs, APaymentShortOfItsInterestIsSaidInEveryFormat) {
  const Written text = written(kShortBalloon, "text");
  EXPECT_NE(text.bytes.find("*** FROM PAYMENT 25, 01-2028, 95 PAYMENTS DO NOT COVER THEIR INTEREST:\n"
                            "*** THE BALANCE GROWS"),
            std::string::npos);
  EXPECT_EQ(text.figures.shortfall,
            "From payment 25 (January 2028), 95 payments do not cover their interest: the balance grows.");
  const std::vector<CsvCells> loan = csvRowsOf(written(kShortBalloon, "csv", true).bytes);
  ASSERT_EQ(loan.size(), 1u);
  EXPECT_EQ(loan[0][9], "25");
  EXPECT_EQ(loan[0][10], "95");
  const std::string bytes = written(kShortBalloon, "json").bytes;
  EXPECT_NE(bytes.find(R"("short_of_interest":{"first_payment":25,"date":"2028-01-01","payments":95})"),
            std::string::npos);
  // The balloon: $362,414.30.
  EXPECT_NE(bytes.find(R"("last_payment":362414.30)"), std::string::npos);
}

TEST(ChangingOutputs, ThePagesTextsHaveTheStepsAndTheWorstCase) {
  const ScheduleFigures figures = written(fiveOneArm({{LoanField::bestCase, "yes"}}), "text").figures;
  // The best case comes down to 2.25% at payment 61; the highest possible
  // payment is still the worst case's.
  EXPECT_EQ(figures.changes.rows, (std::vector<std::vector<std::string>>{{"1", "3%", "$910.66", "January 2026"},
                                                                        {"61", "2.25%", "$837.54", "January 2031"}}));
  ASSERT_EQ(figures.highest.size(), 4u);
  EXPECT_EQ(figures.highest[0].label, "Highest possible payment");
  EXPECT_EQ(figures.highest[0].value, "$1,467.45");
  EXPECT_EQ(figures.highest[1].value, "85");
  EXPECT_EQ(figures.highest[2].value, "January 2033");
  EXPECT_EQ(figures.highest[3].value, "8%");
  EXPECT_TRUE(figures.shortfall.empty());
  // The chart's steps, before any extra principal.
  ASSERT_EQ(figures.chart.payment.size(), 360u);
  EXPECT_DOUBLE_EQ(figures.chart.payment[59], 910.66);
  EXPECT_DOUBLE_EQ(figures.chart.payment[60], 837.54);
  // A loan that does not change has none of them.
  const Given fixed = {{LoanField::amount, "216000"}, {LoanField::rate, "3%"},       {LoanField::years, "30"},
                       {LoanField::firstMonth, "1"},  {LoanField::firstYear, "2026"}};
  const ScheduleFigures plain = written(fixed, "text").figures;
  EXPECT_TRUE(plain.changes.rows.empty());
  EXPECT_TRUE(plain.chart.payment.empty());
}

}  // namespace
}  // namespace qx
