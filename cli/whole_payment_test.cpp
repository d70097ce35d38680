// The whole monthly payment through the command: the anchor loan's figures
// in every format, the parts reconciling row by row and year by year, the
// printout's block added and nothing else changed, and the refusals in
// the same words on the command line and in a portfolio row.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "testing/command_run.h"
#include "testing/csv_rows.h"
#include "testing/scratch_folder.h"

namespace qx {
namespace {

// $162,000 at 3.875% for 30 years on a $180,000 home, 10% down, from
// January 2025; $2,160 of tax and $1,200 of insurance a year, $50 of dues
// and $82.35 of mortgage insurance a month.
const Arguments kTerms = {"schedule", "--rate", "3.875%", "--years", "30", "--first-month", "1", "--first-year",
                          "2025"};
const Arguments kHome = {"--home-price", "180000", "--down-payment", "10%", "--property-tax", "2160",
                         "--insurance", "1200", "--hoa", "50", "--pmi-monthly", "82.35"};

class WholePayment : public ::testing::Test {
 protected:
  CommandRun ok(const Arguments& arguments, const std::string& input = "") {
    CommandRun run = runCommand(folder_.path(), arguments, input);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run;
  }
  ScratchFolder folder_;
};

// Expected figures: the Python `fractions` computation of
// housing/anchor_loans_test.cpp (the level payment to the cent, each
// month's interest to the cent, halves up): 761.78 a month, 80% of the
// value ($144,000) first reached after payment 68 at $143,884.37, 78%
// ($140,400) after payment 80 at $140,254.51; the rest by hand: escrow
// 2160 / 12 = 180 and 1200 / 12 = 100, so 761.78 + 180 + 100 + 50 + 82.35
// = 1,174.13 until payment 80 (August 2031), 1,091.78 from payment 81.
TEST_F(WholePayment, TheAnchorLoanInJson) {
  const nlohmann::json loan = nlohmann::json::parse(ok(with(with(kTerms, kHome), {"--format", "json"})).out);
  EXPECT_EQ(loan["terms"]["amount"], 162000.00);
  const nlohmann::json& housing = loan["housing"];
  EXPECT_EQ(housing["original_value"], 180000.00);
  EXPECT_EQ(housing["down_payment"], 18000.00);
  EXPECT_EQ(housing["first_payment"]["principal_and_interest"], 761.78);
  EXPECT_EQ(housing["first_payment"]["total"], 1174.13);
  EXPECT_EQ(housing["mortgage_insurance_stops"]["payment"], 81);
  EXPECT_EQ(housing["mortgage_insurance_stops"]["month"], "09-2031");
  EXPECT_EQ(housing["mortgage_insurance_stops"]["parts"]["total"], 1091.78);
  EXPECT_EQ(housing["mortgage_insurance"]["end"], "automatic_termination");
  EXPECT_EQ(housing["mortgage_insurance"]["last_payment"], 80);
  EXPECT_EQ(housing["mortgage_insurance"]["last_month"], "08-2031");
  EXPECT_EQ(housing["mortgage_insurance"]["midpoint"], 180);
  EXPECT_EQ(housing["mortgage_insurance"]["cancellation_from"]["payment"], 68);
  EXPECT_EQ(housing["loan_to_value"]["start"], 90.00);
  EXPECT_EQ(housing["loan_to_value"]["cancellation_scheduled"]["balance"], 143884.37);
  EXPECT_EQ(housing["loan_to_value"]["cancellation_scheduled"]["loan_to_value"], 79.94);
  EXPECT_EQ(housing["loan_to_value"]["termination_scheduled"]["payment"], 80);
  EXPECT_EQ(housing["loan_to_value"]["termination_scheduled"]["balance"], 140254.51);
  // Paid 80 times: 80 x 82.35.
  EXPECT_EQ(housing["over_loan"]["mortgage_insurance"], 6588.00);
  int insured = 0;
  for (const nlohmann::json& payment : loan["payments"]) insured += payment["mortgage_insurance"] > 0 ? 1 : 0;
  EXPECT_EQ(insured, 80);
  EXPECT_EQ(loan["payments"][79]["mortgage_insurance"], 82.35);
  EXPECT_EQ(loan["payments"][80]["mortgage_insurance"], 0.0);
  EXPECT_EQ(loan["years"][0]["total_paid"], 14089.56);  // 12 x 1,174.13
}

// Every row's total is its parts' sum; each year is its rows; the loan's
// row is the years; none of the loan's own columns moved.
TEST_F(WholePayment, TheCsvPartsReconcile) {
  CsvCells header;
  const std::vector<CsvCells> payments = csvRowsOf(ok(with(with(kTerms, kHome), {"--format", "csv"})).out, &header);
  EXPECT_EQ(header, (CsvCells{"payment", "month", "year", "amount", "principal", "interest", "balance",
                              "property_tax", "insurance", "hoa", "mortgage_insurance", "total_payment"}));
  ASSERT_EQ(payments.size(), 360u);
  std::map<std::string, std::vector<int64_t>> years;  // tax, insurance, hoa, mortgage insurance, total
  for (const CsvCells& row : payments) {
    int64_t parts = centsOf(row[3]);
    std::vector<int64_t>& year = years[row[2]];
    year.resize(5);
    for (size_t i = 7; i <= 10; ++i) {
      parts += centsOf(row[i]);
      year[i - 7] += centsOf(row[i]);
    }
    EXPECT_EQ(centsOf(row[11]), parts) << "payment " << row[0];
    year[4] += centsOf(row[11]);
  }
  EXPECT_EQ(payments[79][10], "82.35");
  EXPECT_EQ(payments[80][10], "0.00");

  CsvCells yearHeader;
  const std::vector<CsvCells> byYear =
      csvRowsOf(ok(with(with(kTerms, kHome), {"--format", "csv", "--by-year"})).out, &yearHeader);
  ASSERT_EQ(yearHeader.size(), 12u);
  EXPECT_EQ(yearHeader[11], "total_paid");
  ASSERT_EQ(byYear.size(), 30u);
  int64_t paid = 0;
  for (const CsvCells& row : byYear) {
    const std::vector<int64_t>& year = years[row[0]];
    for (size_t i = 7; i <= 11; ++i) EXPECT_EQ(centsOf(row[i]), year[i - 7]) << row[0];
    paid += centsOf(row[11]);
  }

  const auto byLoan = csvRecordsOf(ok(with(with(kTerms, kHome), {"--format", "csv", "--by-loan"})).out);
  ASSERT_EQ(byLoan.size(), 1u);
  std::map<std::string, std::string> loan = byLoan.front();
  EXPECT_EQ(loan["first_total_payment"], "1174.13");
  EXPECT_EQ(loan["total_payment_after_insurance"], "1091.78");
  EXPECT_EQ(loan["mortgage_insurance_ends"], "08-2031");
  EXPECT_EQ(loan["mortgage_insurance_end"], "automatic_termination");
  EXPECT_EQ(loan["start_loan_to_value"], "90.00");
  EXPECT_EQ(loan["total_mortgage_insurance"], "6588.00");
  EXPECT_EQ(loan["total_property_tax"], "64800.00");  // 360 x 180
  EXPECT_EQ(centsOf(loan["total_paid"]), paid);
  EXPECT_EQ(loan["total_interest"], "112243.70");
}

// The printed lines with text, but the page headings, which move as the
// block's lines fill the first page.
std::vector<std::string> printedLines(const std::string& printout) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < printout.size()) {
    const size_t end = printout.find('\n', at);
    const std::string line = printout.substr(at, end - at);
    at = end == std::string::npos ? printout.size() : end + 1;
    if (line.find_first_not_of(" \f") == std::string::npos) continue;
    if (line.starts_with("AMORTIZATION SCHEDULE FOR:") || line.starts_with("=====")) continue;
    lines.push_back(line);
  }
  return lines;
}

// The printout keeps its form: the home's block stands after the payment
// count, written once, and taking it out leaves the loan's own lines.
TEST_F(WholePayment, ThePrintoutAddsOneBlock) {
  const std::string plain = ok(with(kTerms, {"--amount", "162000", "--date", "01-02-2025"})).out;
  const std::string whole = ok(with(with(kTerms, kHome), {"--date", "01-02-2025"})).out;
  const size_t start = whole.find("THE WHOLE MONTHLY PAYMENT");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(whole.find("THE WHOLE MONTHLY PAYMENT", start + 1), std::string::npos);
  EXPECT_LT(whole.find("THERE WILL BE 359 PAYMENTS"), start);
  const size_t end = whole.find("*****", start);
  ASSERT_NE(end, std::string::npos);
  const std::string block = whole.substr(start, end - start);
  EXPECT_EQ(printedLines(whole.substr(0, start) + whole.substr(end)), printedLines(plain));
  EXPECT_NE(block.find("  MORTGAGE INSURANCE                           82.35            0.00\n"), std::string::npos)
      << block;
  EXPECT_NE(block.find("  TOTAL                                     1,174.13        1,091.78\n"), std::string::npos);
  EXPECT_NE(block.find("MORTGAGE INSURANCE ENDS 08-2031 (78% OF THE ORIGINAL VALUE)"), std::string::npos);
  EXPECT_NE(block.find("THE BORROWER MAY ASK TO CANCEL IT FROM 08-2030 (80% OF THE ORIGINAL VALUE)"),
            std::string::npos);
  EXPECT_NE(block.find("78% OF THE ORIGINAL VALUE BY THE SCHEDULE: AFTER PAYMENT 80, 08-2031 (77.92%)"),
            std::string::npos);
}

// 5% down on a $200,000 home with $500 more a month (the figures of
// housing/anchor_loans_test.cpp): the payments made reach 80% after
// payment 37, the schedule after 93; the automatic end stays at the
// schedule's 78%, payment 103 (July 2033).
TEST_F(WholePayment, ExtraPaymentsBringTheCancellationNotTheEnd) {
  const Arguments terms = with(kTerms, {"--home-price", "200000", "--down-payment", "5%", "--pmi-monthly", "90",
                                        "--extra", "500", "--format", "json"});
  const nlohmann::json housing = nlohmann::json::parse(ok(terms).out)["housing"];
  EXPECT_EQ(housing["mortgage_insurance"]["last_payment"], 103);
  EXPECT_EQ(housing["mortgage_insurance"]["last_month"], "07-2033");
  EXPECT_EQ(housing["mortgage_insurance"]["cancellation_from"]["payment"], 37);
  EXPECT_EQ(housing["loan_to_value"]["cancellation_actual"]["payment"], 37);
  EXPECT_EQ(housing["loan_to_value"]["cancellation_scheduled"]["payment"], 93);
  // At 80% of the value or less, there is none to end.
  const nlohmann::json none = nlohmann::json::parse(
      ok(with(kTerms, {"--home-price", "180000", "--down-payment", "20%", "--pmi", "0.5%", "--format", "json"}))
          .out)["housing"];
  EXPECT_EQ(none["mortgage_insurance"]["end"], "not_required");
  EXPECT_EQ(none["over_loan"]["mortgage_insurance"], 0.0);
  EXPECT_TRUE(none["mortgage_insurance_stops"].is_null());
}

// A portfolio row is refused in the command's words, and a loan without
// the home's answers has their cells empty.
TEST_F(WholePayment, APortfolioTakesTheHomesColumns) {
  const std::string loans =
      "id,amount,rate,years,first-month,first-year,home-price,down-payment,pmi-monthly\n"
      "A,,3.875%,30,1,2025,180000,10%,82.35\n"
      "B,162000,3.875%,30,1,2025,,,\n"
      "C,,3.875%,30,1,2025,180000,200000,\n";
  const CommandRun run = runCommand(folder_.path(), {"schedule", "--loans", "-", "--format", "csv", "--by-loan"},
                                    loans);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "quorvalex: row 3: down-payment 200000: must be less than the home price\n");
  const CommandRun alone = runCommand(folder_.path(), with(kTerms, {"--home-price", "180000", "--down-payment",
                                                                    "200000"}));
  EXPECT_EQ(alone.exitStatus, 2);
  EXPECT_EQ(alone.err, "quorvalex: --down-payment 200000: must be less than the home price\n");
  CsvCells header;
  const std::vector<CsvCells> rows = csvRowsOf(run.out, &header);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), header.size());
  ASSERT_EQ(rows[1].size(), header.size());
  EXPECT_EQ(rows[0][6], "844.13");  // 761.78 + 82.35, nothing else
  EXPECT_EQ(rows[1][6], "");
  EXPECT_EQ(rows[1][5], "112243.70");
}

}  // namespace
}  // namespace qx
