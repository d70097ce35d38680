// The cost of credit through the command: the anchor loan's disclosures in
// every format, the note rate as the APR of a level loan without fees, the
// tolerance of a disclosed APR, offers side by side, and the refusals in
// the same words on the command line, in a portfolio row and in an offer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "testing/command_run.h"
#include "testing/csv_rows.h"
#include "testing/pdf_reader.h"
#include "testing/scratch_folder.h"

namespace qx {
namespace {

// $162,000 at 3.875% for 30 years on a $180,000 home, 10% down, the first
// payment on 02-01-2025, $82.35 of mortgage insurance with payments 1 to
// 80, closing on 12-16-2024: 16 days of interest before January's.
const Arguments kAnchor = {"schedule", "--home-price", "180000", "--down-payment", "10%", "--rate", "3.875%",
                           "--years", "30", "--first-month", "2", "--first-year", "2025", "--pmi-monthly",
                           "82.35", "--closing-date", "12-16-2024"};

class CostOfCredit : public ::testing::Test {
 protected:
  CommandRun ok(const Arguments& arguments, const std::string& input = "") {
    CommandRun run = runCommand(folder_.path(), arguments, input);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run;
  }
  std::string refused(const Arguments& arguments, int status = 2) {
    const CommandRun run = runCommand(folder_.path(), arguments);
    EXPECT_EQ(run.exitStatus, status) << run.out;
    EXPECT_EQ(run.out, "");
    return run.err;
  }
  ScratchFolder folder_;
};

// Expected figures: the Python computation of credit/cost_of_credit_test.cpp
// (fractions for the schedule, decimal at 60 digits for the APR): 112,243.70
// of scheduled interest, a day's interest of 17.44 (162,000 x 3.875% / 360 =
// 17.4375), 279.04 for 16 days; (112,243.70 + 279.04) / 162,000 = 69.458%;
// the principal of payments 1 to 60 15,772.58; the APR 4.17317...%.
TEST_F(CostOfCredit, TheAnchorLoansDisclosures) {
  const nlohmann::json cost = nlohmann::json::parse(ok(with(kAnchor, {"--format", "json"})).out)["cost_of_credit"];
  EXPECT_EQ(cost["prepaid_interest"]["days"], 16);
  EXPECT_EQ(cost["prepaid_interest"]["per_day"], 17.44);
  EXPECT_EQ(cost["prepaid_interest"]["amount"], 279.04);
  EXPECT_EQ(cost["total_interest_percent"], 69.458);
  EXPECT_EQ(cost["in_5_years"]["principal_paid"], 15772.58);
  EXPECT_EQ(cost["in_5_years"]["total_paid"], 50926.84);  // 60 x 844.13 + 279.04
  EXPECT_EQ(cost["amount_financed"], 161720.96);
  EXPECT_EQ(cost["finance_charge"], 119110.74);        // 112,243.70 + 6,588.00 + 279.04
  EXPECT_EQ(cost["total_of_payments"], 281110.74);
  EXPECT_EQ(cost["apr"], 4.173);
  EXPECT_TRUE(cost["disclosed"].is_null());

  const auto loans = csvRecordsOf(ok(with(kAnchor, {"--format", "csv", "--by-loan"})).out);
  ASSERT_EQ(loans.size(), 1u);
  std::map<std::string, std::string> loan = loans.front();
  EXPECT_EQ(loan["closing_date"], "12-16-2024");
  EXPECT_EQ(loan["apr"], "4.173");
  EXPECT_EQ(loan["total_interest_percent"], "69.458");
  EXPECT_EQ(loan["five_year_principal_paid"], "15772.58");
  EXPECT_EQ(loan["prepaid_interest"], "279.04");
  EXPECT_EQ(loan["disclosed_apr"], "");

  const std::string text = ok(kAnchor).out;
  for (const char* line : {"THE COST OF CREDIT, CLOSING ON 12-16-2024\n",
                           "  ANNUAL PERCENTAGE RATE (APR)                            4.173%\n",
                           "  TOTAL INTEREST PERCENTAGE (TIP)                        69.458%\n",
                           "  IN 5 YEARS: PRINCIPAL PAID OFF                      $15,772.58\n",
                           "  PREPAID INTEREST                                       $279.04\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_LT(text.find("THE WHOLE MONTHLY PAYMENT"), text.find("THE COST OF CREDIT"));
  EXPECT_LT(text.find("THE COST OF CREDIT"), text.find("SCHEDULE OF PAYMENTS"));
}

// Closing a month before the first payment, no points, no fees, no
// insurance: the APR is the note rate (3.875002...% of the schedule's
// cents, 3.875% as disclosed), and a disclosed 3.875% is accurate.
TEST_F(CostOfCredit, ALevelLoanWithoutFeesHasTheNoteRateAsItsApr) {
  const nlohmann::json cost = nlohmann::json::parse(
      ok({"schedule", "--amount", "162000", "--rate", "3.875%", "--years", "30", "--first-month", "2",
          "--first-year", "2025", "--disclosed-apr", "3.875%", "--format", "json"})
          .out)["cost_of_credit"];
  EXPECT_EQ(cost["closing_date"], "01-01-2025");
  EXPECT_EQ(cost["prepaid_interest"]["amount"], 0.0);
  EXPECT_EQ(cost["apr"], 3.875);
  EXPECT_EQ(cost["irregular"], false);
  EXPECT_EQ(cost["disclosed"]["accurate"], true);
  EXPECT_EQ(cost["disclosed"]["tolerance"], 0.125);
}

// The anchor with a point and $1,500 of fees: the APR 4.340679% (the same
// Python computation). Disclosed at 4.60% it is beyond even the quarter of
// its irregular amounts; a finance charge disclosed $90 short with an APR
// of 4.34% is accurate by the mortgage rule.
TEST_F(CostOfCredit, ADisclosedAprIsCheckedByItsTolerance) {
  const Arguments fees = with(kAnchor, {"--points", "1", "--fees", "1500"});
  const std::string far = ok(with(fees, {"--disclosed-apr", "4.60"})).out;
  EXPECT_NE(far.find("THE DISCLOSED APR OF 4.6% IS NOT ACCURATE: 0.259 POINTS ABOVE, BEYOND 1/4 OF A\n"
                     "  POINT (IRREGULAR PAYMENT AMOUNTS)\n"),
            std::string::npos)
      << far;
  const nlohmann::json near = nlohmann::json::parse(
      ok(with(fees, {"--disclosed-apr", "4.34", "--disclosed-finance-charge", "122140.74", "--format", "json"}))
          .out)["cost_of_credit"]["disclosed"];
  EXPECT_EQ(near["accurate"], true);
  EXPECT_EQ(near["finance_charge"]["difference"], -90.0);
  EXPECT_EQ(near["finance_charge"]["accurate"], true);
  EXPECT_EQ(near["finance_charge"]["apr_results_from_charge"], true);
}

TEST_F(CostOfCredit, BadInputIsRefusedAtItsFieldOnEverySurface) {
  struct Case {
    Arguments given;
    std::string words;
  };
  const std::vector<Case> cases = {
      {{"--points", "101"}, "points 101: must be 100% of the loan or less"},
      {{"--fees", "-5"}, "fees -5: must be 0 or more"},
      {{"--closing-date", "03-01-2025"}, "closing-date 03-01-2025: must be before the first payment, 02-01-2025"},
      {{"--disclosed-apr", "abc"}, "disclosed-apr abc: must be a rate, as 6.5%, 6.5 or .065"},
  };
  const Arguments loan = {"schedule", "--amount", "162000", "--rate", "3.875%", "--years", "30", "--first-month",
                          "2", "--first-year", "2025"};
  for (const Case& c : cases) {
    EXPECT_EQ(refused(with(loan, c.given)), "quorvalex: --" + c.words + "\n");
    // A portfolio row, the same words.
    const std::string loans = "id,amount,rate,years,first-month,first-year," + c.given[0].substr(2) +
                              "\nA,162000,3.875%,30,2,2025," + c.given[1] + "\n";
    const CommandRun row = runCommand(folder_.path(), {"schedule", "--loans", "-", "--format", "csv"}, loans);
    EXPECT_EQ(row.exitStatus, 1);
    EXPECT_EQ(row.err, "quorvalex: row 1: " + c.words + "\n");
  }
}

// Three offers of one loan ($300,000 of a $375,000 home for 30 years, the
// first payment on 02-01-2027, closing on 12-10-2026: 22 days of interest).
// Expected figures from an independent Python computation with fractions,
// the schedules as above: 1,896.20, 1,822.83 and 1,774.61 a month; the
// break-even the first payment whose points and fees and payments to date
// are no more than Bank A's: 78 and 82 (by hand: 5,700 / 73.37 = 77.7 and
// 9,950 / 121.59 = 81.8).
const Arguments kOffers = {"compare", "--home-price", "375000", "--down-payment", "20%", "--years", "30",
                           "--first-month", "2", "--first-year", "2027", "--closing-date", "12-10-2026",
                           "--property-tax", "1.1%", "--insurance", "1500", "--name", "JOHN Q. SAMPLE",
                           "--date", "12-20-2026",
                           "--offer", "label=Bank A,rate=6.5%",
                           "--offer", "label=Bank B,rate=6.125%,points=1.5,fees=1,200",
                           "--offer", "label=Credit Union,rate=5.875%,points=2.5,fees=2,450"};

TEST_F(CostOfCredit, OffersSideBySide) {
  const auto rows = csvRecordsOf(ok(with(kOffers, {"--format", "csv"})).out);
  ASSERT_EQ(rows.size(), 3u);
  struct Expected {
    const char* label;
    const char* principalAndInterest;
    const char* atClosing;
    const char* fiveYears;
    const char* fiveYearPrincipal;
    const char* totalInterest;
    const char* breakEven;
    const char* breakEvenPayment;
  };
  const Expected expected[] = {
      {"Bank A", "1896.20", "0.00", "114963.74", "19166.74", "382636.71", "least_up_front", ""},
      {"Bank B", "1822.83", "5700.00", "116192.68", "20409.03", "356220.30", "payment", "78"},
      {"Credit Union", "1774.61", "9950.00", "117503.72", "21271.45", "338862.78", "payment", "82"},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    std::map<std::string, std::string> offer = rows[i];
    const Expected& e = expected[i];
    EXPECT_EQ(offer["label"], e.label);
    EXPECT_EQ(offer["principal_and_interest"], e.principalAndInterest) << e.label;
    // 1.1% of 375,000 / 12 and 1,500 / 12 beside it.
    EXPECT_EQ(centsOf(offer["monthly_payment"]), centsOf(e.principalAndInterest) + 34375 + 12500) << e.label;
    EXPECT_EQ(offer["points_and_fees"], e.atClosing) << e.label;
    EXPECT_EQ(offer["five_year_total_paid"], e.fiveYears) << e.label;
    EXPECT_EQ(offer["five_year_principal_paid"], e.fiveYearPrincipal) << e.label;
    EXPECT_EQ(offer["total_interest"], e.totalInterest) << e.label;
    EXPECT_EQ(offer["break_even"], e.breakEven) << e.label;
    EXPECT_EQ(offer["break_even_payment"], e.breakEvenPayment) << e.label;
  }
  const nlohmann::json json = nlohmann::json::parse(ok(with(kOffers, {"--format", "json"})).out);
  EXPECT_EQ(json["least_up_front"], 1);
  EXPECT_EQ(json["offers"][1]["break_even_month"], "07-2033");
  EXPECT_EQ(json["offers"][2]["paid_to_date_by_year"][0]["year"], 2027);

  const std::string text = ok(kOffers).out;
  EXPECT_NE(text.find("Break-even (payment)                   - 07-2033 (78) 11-2033 (82)\n"), std::string::npos)
      << text;
  const std::string svg = ok(with(kOffers, {"--format", "svg"})).out;
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);

  ok(with(kOffers, {"-o", folder_ / "offers.pdf"}));
  const PdfInfo pdf = readPdfInfo(folder_ / "offers.pdf");
  EXPECT_EQ(pdf.pages, 1);
  EXPECT_EQ(pdf.title, "Offers side by side for JOHN Q. SAMPLE");
}

TEST_F(CostOfCredit, OffersAreRefusedInTheWordsOfTheirAnswers) {
  const Arguments loan = {"compare", "--amount", "300000", "--years", "30", "--first-month", "2", "--first-year",
                          "2027"};
  EXPECT_EQ(refused(with(loan, {"--offer", "rate=6%"})), "quorvalex: --offer: give two to four offers to compare, not 1\n");
  EXPECT_EQ(refused(with(loan, {"--offer", "rate=150", "--offer", "rate=6%,points=101,fees=-5"})),
            "quorvalex: --offer 1: rate 150: must be below 100%\n"
            "quorvalex: --offer 2: points 101: must be 100% of the loan or less\n"
            "quorvalex: --offer 2: fees -5: must be 0 or more\n");
  // A shared answer's refusal is told once.
  EXPECT_EQ(refused({"compare", "--amount", "abc", "--years", "30", "--first-month", "2", "--first-year", "2027",
                     "--offer", "rate=6%", "--offer", "rate=5%"}),
            "quorvalex: --amount abc: must be an amount, as 300000 or $300,000.00\n");
  EXPECT_EQ(refused(with(loan, {"--offer", "rate=6%,extra=100", "--offer", "rate 5%"})),
            "quorvalex: --offer 2 rate 5%: must be NAME=VALUE pairs with commas between, as rate=6.5%,points=1\n");
  EXPECT_EQ(refused(with(loan, {"--offer", "rate=6%,extra=100", "--offer", "rate=5%"})),
            "quorvalex: --offer 1: extra 100: offers are compared as agreed, not with a what-if\n");
}

}  // namespace
}  // namespace qx
