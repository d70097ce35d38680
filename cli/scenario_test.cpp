// What-if scenarios through the command: extra payments, lump sums and a
// chosen payment against figures computed apart, the rows reconciling for
// random scenarios, what they save, and the refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testing/command_run.h"
#include "testing/csv_rows.h"
#include "testing/scratch_folder.h"

namespace qx {
namespace {

using Cells = CsvCells;

// Both helpers are thin names for the shared CSV readers. Pass a header pointer to have the column
// names checked; leave it null when a test needs just the rows.
std::vector<Cells> csvBody(const std::string& text, Cells* header = nullptr) { return csvRowsOf(text, header); }
// Money is compared as whole cents, so sums and differences are exact and plain equality works
// without a tolerance.
int64_t cents(const std::string& figure) { return centsOf(figure); }

// The loan most tests start from. As agreed it has 360 payments, 01-2027 to 12-2056, at 1,199.10 a
// month and 231,677.04 of interest. The baseline figures, the date limits in the refusals and the
// 1199.09 case all depend on these terms, so changing one means recomputing them.
const std::vector<std::string> k200kAt6 = {"schedule", "--amount", "200000", "--rate", ".06", "--years", "30",
                                            "--first-month", "1", "--first-year", "2027"};

// Takes the first list by value, so appending leaves k200kAt6 unchanged for the next case. Calls
// nest: the inner one joins a scenario to its format options, the outer one puts the loan in
// front.
std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

class ScenarioCommand : public ::testing::Test {
 protected:
  // For runs that must succeed with nothing on standard error. It uses EXPECT because a gtest
  // ASSERT cannot stand in a function that returns a value; the caller therefore still gets the
  // output after a failure, and guards its own indexing.
  CommandRun ok(const std::vector<std::string>& arguments) {
    CommandRun result = runCommand(folder_.path(), arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result;
  }
  ScratchFolder folder_;
};

// Expected figures: a lender's schedule with extra principal computed apart
// in Python with fractions.Fraction (/tmp-free: the steps are those of the
// lender's schedule, each extra added to its month's principal, the
// payment that reaches the balance repaying exactly it), in cents.
TEST_F(ScenarioCommand, SchedulesAndSavingsAreALendersToTheCent) {
  // One scenario on k200kAt6. The scenario holds just the added options, and the test runs it
  // twice, once for the payment rows and once for the loan's summary row.
  struct Case {
    const char* name;
    std::vector<std::string> scenario;
    int payments;
    // The extra is part of the principal, not a further sum. With $200 a month the first row is
    // interest 100000, principal 19910 + 20000 = 39910, amount 139910, and balance 20000000 -
    // 39910 = 19960090.
    std::vector<int64_t> first, last;  // amount, principal, extra, interest, balance
    // The two figures add up to the baseline's 23167704: 15187618 + 7980086 for the $200 case.
    int64_t totalInterest, interestSaved;
  };
  // The last rows show how an extra is cut to what is owed. The lump of 500.00 in 12-2056 meets a
  // balance of 1,194.17; the usual payment covers 1,193.13 of it, so the lump counts for 1.04 and
  // saves no interest. A chosen payment of 1,500.00 shows an extra of 0, as the whole of it is the
  // payment itself.
  const std::vector<Case> cases = {
      {"$200 extra a month", {"--extra", "200"}, 252, {139910, 39910, 20000, 100000, 19960090},
       {70208, 69859, 0, 349, 0}, 15187618, 7980086},
      // The lump repays the loan at once: its extra is only what was owed.
      {"a lump that repays it all", {"--lump", "200000@01-2027"}, 1, {20100000, 20000000, 19980090, 100000, 0},
       {20100000, 20000000, 19980090, 100000, 0}, 100000, 23067704},
      {"an extra larger than the payment", {"--extra", "2000"}, 76, {319910, 219910, 200000, 100000, 19780090},
       {48580, 48338, 0, 242, 0}, 4041830, 19125874},
      // A chosen payment of 1,500.00 instead of 1,199.10: 221 payments, the
      // last taking what is left (the same Python schedule at 1,500.00).
      {"a chosen larger payment", {"--payment", "1500"}, 221, {150000, 50000, 0, 100000, 19950000},
       {40763, 40560, 0, 203, 0}, 13040763, 10126941},
      {"a lump in the last month", {"--lump", "500@12-2056"}, 360, {119910, 19910, 0, 100000, 19980090},
       {120014, 119417, 104, 597, 0}, 23167704, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cells header;
    const std::vector<Cells> rows = csvBody(ok(with(k200kAt6, with(c.scenario, {"--format", "csv"}))).out, &header);
    EXPECT_EQ(header, (Cells{"payment", "month", "year", "amount", "principal", "extra", "interest", "balance"}));
    // An ASSERT, because front() and back() below need at least one row and a wrong count would
    // make the last row meaningless.
    ASSERT_EQ(static_cast<int>(rows.size()), c.payments);
    // Picks columns 3 to 7 in the order the Case lists its figures: amount, principal, extra,
    // interest, balance.
    const auto figures = [](const Cells& row) {
      return std::vector<int64_t>{cents(row[3]), cents(row[4]), cents(row[5]), cents(row[6]), cents(row[7])};
    };
    EXPECT_EQ(figures(rows.front()), c.first);
    EXPECT_EQ(figures(rows.back()), c.last);
    // The same scenario again, now as one row for the loan, so its totals are checked against the
    // same case as the payment rows. The header variable is filled anew with this layout's names.
    const std::vector<Cells> loan =
        csvBody(ok(with(k200kAt6, with(c.scenario, {"--format", "csv", "--by-loan"}))).out, &header);
    EXPECT_EQ(header, (Cells{"id", "payments", "level_payment", "last_payment", "payoff", "total_interest",
                             "baseline_payments", "baseline_payoff", "baseline_total_interest", "interest_saved",
                             "payments_saved"}));
    ASSERT_EQ(loan.size(), 1u);
    EXPECT_EQ(loan[0][1], std::to_string(c.payments));
    EXPECT_EQ(cents(loan[0][5]), c.totalInterest);
    // Columns 6 to 8 describe the loan without the scenario, so they are the same in all the
    // cases.
    EXPECT_EQ(loan[0][6], "360");
    EXPECT_EQ(loan[0][7], "12-2056");
    EXPECT_EQ(cents(loan[0][8]), 23167704);
    EXPECT_EQ(cents(loan[0][9]), c.interestSaved);
    // For the $200 case this is 360 - 252 = 108; for the lump in the last month it is 0.
    EXPECT_EQ(loan[0][10], std::to_string(360 - c.payments));
  }
}

TEST_F(ScenarioCommand, PrintoutNamesTheExtrasAndWhatTheySave) {
  const std::string text =
      ok(with(k200kAt6, {"--extra", "200", "--extra-from", "01-2028", "--lump", "5000@06-2030", "--lump",
                         "5000@06-2030", "--date", "12-20-2026"}))
          .out;
  const std::vector<std::string> block = {
      "$200.00 OF EXTRA PRINCIPAL WITH EVERY PAYMENT FROM 01-2028",
      "$5,000.00 OF EXTRA PRINCIPAL WITH THE PAYMENT OF 06-2030",
      "$5,000.00 OF EXTRA PRINCIPAL WITH THE PAYMENT OF 06-2030",
  };
  size_t at = text.find(block[0]);
  // Stops here if the first line is absent, since the position is compared next. The message shows
  // the start of the printout, which is enough to see the heading without the whole schedule.
  ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
  EXPECT_LT(at, text.find("SCHEDULE OF PAYMENTS"));
  // The line break is part of the search, so text trailing after one of these lines fails the
  // test.
  for (const std::string& line : block) EXPECT_NE(text.find(line + "\n"), std::string::npos) << line;
  // Payoff and savings as the by-loan row gives them.
  const std::vector<Cells> loan = csvBody(ok(with(k200kAt6, {"--extra", "200", "--extra-from", "01-2028", "--lump",
                                                              "5000@06-2030", "--lump", "5000@06-2030", "--format",
                                                              "csv", "--by-loan"}))
                                              .out);
  // Payoff month and payments saved are taken from the CSV row instead of written out here, so the
  // printout and the by-loan output must agree with each other.
  const std::string saved = "PAID OFF " + loan[0][4] + " INSTEAD OF 12-2056: " + loan[0][10] + " PAYMENTS AND $";
  EXPECT_NE(text.find(saved), std::string::npos) << saved;
}

TEST_F(ScenarioCommand, JsonSummaryHasPayoffInterestAndTheBaseline) {
  // A loan without a scenario must not carry the scenario's keys at all. They are looked up with
  // contains, because operator[] on a const json object has no defined result for a missing key.
  const nlohmann::json plain = nlohmann::json::parse(ok(with(k200kAt6, {"--format", "json"})).out);
  EXPECT_EQ(plain["summary"]["payoff"], "12-2056");
  EXPECT_TRUE(plain["summary"].contains("total_interest"));
  EXPECT_FALSE(plain["summary"].contains("baseline"));
  EXPECT_FALSE(plain["payments"][0].contains("extra"));

  const nlohmann::json scenario = nlohmann::json::parse(ok(with(k200kAt6, {"--extra", "200", "--format", "json"})).out);
  const nlohmann::json& summary = scenario["summary"];
  // 252 payments are 21 whole years, so a loan begun in 01-2027 ends in 12-2047.
  EXPECT_EQ(summary["payoff"], "12-2047");
  EXPECT_EQ(summary["payments"], 252);
  EXPECT_DOUBLE_EQ(summary["total_interest"].get<double>(), 151876.18);
  EXPECT_EQ(summary["baseline"]["payments"], 360);
  EXPECT_EQ(summary["baseline"]["payoff"], "12-2056");
  EXPECT_DOUBLE_EQ(summary["baseline"]["total_interest"].get<double>(), 231677.04);
  // The difference of the two totals above: 231677.04 - 151876.18 = 79800.86.
  EXPECT_DOUBLE_EQ(summary["interest_saved"].get<double>(), 79800.86);
  EXPECT_EQ(summary["payments_saved"], 108);
  EXPECT_DOUBLE_EQ(scenario["payments"][0]["extra"].get<double>(), 200.00);
}

// Random scenarios: every row reconciles, no figure goes below zero, extra
// never costs interest, and the savings are the differences.
TEST_F(ScenarioCommand, RandomScenariosReconcileAndNeverCostInterest) {
  // A fixed seed, so a failure can be run again with the same loans.
  std::mt19937 random(17);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int loan = 0; loan < 25; ++loan) {
    const int years = pick(5, 30);
    // The rate's digits are set behind the point with a 5 after them: 200 gives .2005 and 1200
    // gives .12005.
    std::vector<std::string> arguments = {"schedule", "--amount", std::to_string(pick(20'000, 900'000)),
                                          "--rate", "." + std::to_string(pick(200, 1200)) + "5", "--years",
                                          std::to_string(years), "--first-month", std::to_string(pick(1, 12)),
                                          "--first-year", "2030"};
    // The remainder by 3 chooses the extras: 0 has an extra from the start, 1 has one from a later
    // month, 2 has none and must get a lump below.
    if (loan % 3 != 2) arguments = with(arguments, {"--extra", std::to_string(pick(1, 3000))});
    // The drawn month has one digit, so the 0 in front makes it the two digits that MM-YYYY asks
    // for.
    if (loan % 3 == 1) arguments = with(arguments, {"--extra-from", "0" + std::to_string(pick(1, 9)) + "-2032"});
    if (loan % 2 == 0 || loan % 3 == 2) {  // every loan has a scenario
      // Months 10 to 12 of 2031 to 2034 fit all the terms drawn. The latest first payment is
      // 12-2030, and the shortest loan, five years from 01-2030, ends in 12-2034, so no lump is
      // refused for its date.
      arguments = with(arguments, {"--lump", std::to_string(pick(1, 90'000)) + "@" + "1" +
                                                 std::to_string(pick(0, 2)) + "-" + std::to_string(2031 + pick(0, 3))});
    }
    SCOPED_TRACE(testing::PrintToString(arguments));
    const std::vector<Cells> rows = csvBody(ok(with(arguments, {"--format", "csv"})).out);
    ASSERT_FALSE(rows.empty());
    // Adding the first row's principal back to its balance gives the amount owed before any
    // payment, the start of the chain the loop follows.
    int64_t balance = cents(rows[0][7]) + cents(rows[0][4]);
    for (const Cells& row : rows) {
      // The extra is not added here, as the principal already contains it.
      ASSERT_EQ(cents(row[3]), cents(row[4]) + cents(row[6])) << row[0];
      ASSERT_EQ(cents(row[7]), balance - cents(row[4])) << row[0];
      ASSERT_GE(cents(row[5]), 0) << row[0];
      ASSERT_LE(cents(row[5]), cents(row[4])) << row[0];  // the extra is part of the principal
      balance = cents(row[7]);
      ASSERT_GE(balance, 0) << row[0];
    }
    EXPECT_EQ(balance, 0);
    const std::vector<Cells> loanRows = csvBody(ok(with(arguments, {"--format", "csv", "--by-loan"})).out);
    ASSERT_EQ(loanRows.size(), 1u);
    const Cells& byLoan = loanRows[0];
    ASSERT_EQ(byLoan.size(), 11u);
    // Equality is allowed: an extra that merely trims the last payment saves nothing.
    EXPECT_LE(cents(byLoan[5]), cents(byLoan[8]));  // never more interest than the loan as agreed
    EXPECT_EQ(cents(byLoan[9]), cents(byLoan[8]) - cents(byLoan[5]));
    EXPECT_EQ(std::stoi(byLoan[10]), std::stoi(byLoan[6]) - std::stoi(byLoan[1]));
    EXPECT_EQ(std::stoi(byLoan[1]), static_cast<int>(rows.size()));
  }
}

TEST_F(ScenarioCommand, RefusalsNameTheOptionTheValueAndTheReason) {
  struct Case {
    std::vector<std::string> scenario;
    std::string message;
  };
  // The date limits are those of k200kAt6, one month outside either end. Where two lumps are
  // given, the message names the one that is wrong. The payment refused is one cent below the
  // loan's own.
  const std::vector<Case> cases = {
      {{"--lump", "100@13-2027"}, "--lump 100@13-2027: must be AMOUNT@MM-YYYY, as 5000@06-2030"},
      {{"--lump", "abc@01-2027"}, "--lump abc@01-2027: must be an amount, as 300000 or $300,000.00"},
      {{"--lump", "100.005@01-2027"}, "--lump 100.005@01-2027: must be in whole cents, two places at most"},
      {{"--lump", "100"}, "--lump 100: must be AMOUNT@MM-YYYY, as 5000@06-2030"},
      {{"--lump", "-5@01-2027"}, "--lump -5@01-2027: must be more than 0"},
      {{"--lump", "100@12-2026"}, "--lump 100@12-2026: is before the first payment, 01-2027"},
      {{"--lump", "100@01-2057"}, "--lump 100@01-2057: is after the last payment, 12-2056"},
      {{"--lump", "100@01-2028", "--lump", "1@1-2029"}, "--lump 1@1-2029: must be AMOUNT@MM-YYYY, as 5000@06-2030"},
      {{"--extra", "0"}, "--extra 0: must be more than 0"},
      {{"--extra", "-50"}, "--extra -50: must be more than 0"},
      {{"--extra", "lots"}, "--extra lots: must be an amount, as 300000 or $300,000.00"},
      {{"--extra", "100", "--extra-from", "2028-01"}, "--extra-from 2028-01: must be a month as MM-YYYY"},
      {{"--extra", "100", "--extra-from", "01-2057"}, "--extra-from 01-2057: is after the last payment, 12-2056"},
      {{"--extra-from", "01-2028"}, "--extra-from 01-2028: only with extra"},
      // A chosen payment is a larger one than the loan's own, 1,199.10.
      {{"--payment", "1199.09"},
       "--payment 1199.09: is below the loan's own monthly payment of $1,199.10: a chosen payment is a larger one"},
      {{"--extra", "200", "--arithmetic", "single"},
       "--extra 200: a scenario is computed in exact arithmetic, not --arithmetic single"},
  };
  for (const Case& c : cases) {
    // Calls runCommand directly, since ok() would report the refusal as a failure.
    const CommandRun run = runCommand(folder_.path(), with(k200kAt6, c.scenario));
    EXPECT_EQ(run.exitStatus, 2) << c.message;
    // Compares the whole of standard error, so a second message would fail as well.
    EXPECT_EQ(run.err, "quorvalex: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
}

// A portfolio row's scenario refuses that row alone, and the by-loan rows
// go through GNU parallel as the README shows.
TEST_F(ScenarioCommand, PortfoliosTakeScenarioColumnsRowByRow) {
  // Row a has an extra, b has two lumps parted by a semicolon in one cell, c is refused, and d
  // leaves both scenario cells empty.
  const std::string loans =
      "id,amount,rate,years,first-month,first-year,extra,lump\n"
      "a,200000,.06,30,1,2027,200,\n"
      "b,200000,.06,30,1,2027,,5000@06-2030;5000@06-2031\n"
      "c,200000,.06,30,1,2027,-1,\n"
      "d,100000,.05,15,7,2027,,\n";
  const CommandRun run = runCommand(folder_.path(), {"schedule", "--loans", "-", "--format", "csv", "--by-loan"}, loans);
  // Status 1, not 2: a row was refused but the others were written. Rows are counted from the
  // first one after the header, so c is row 3.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "quorvalex: row 3: extra -1: must be more than 0\n");
  Cells header;
  const std::vector<Cells> rows = csvBody(run.out, &header);
  // The scenario columns come from the portfolio's header, not from its rows, so d has them too
  // and leaves its baseline cells empty.
  EXPECT_EQ(header.size(), 11u);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "a");
  EXPECT_EQ(rows[0][1], "252");
  EXPECT_EQ(rows[1][0], "b");
  EXPECT_EQ(rows[2][0], "d");
  EXPECT_EQ(rows[2][6], "");  // no scenario: nothing to compare
  const CommandRun single =
      runCommand(folder_.path(), {"schedule", "--loans", "-", "--format", "csv", "--by-loan", "--arithmetic", "single"},
                 loans);
  // In a portfolio the field is named without the dashes of the option: "extra 200" here, "--extra
  // 200" for a single loan.
  EXPECT_NE(single.err.find("row 1: extra 200: a scenario is computed in exact arithmetic"), std::string::npos)
      << single.err;

  // The ids are written out because a row without one takes its row number, and that would be 1 in
  // all the split runs. Row b has no extra, yet its own run prints the same columns, as the header
  // names the field.
  const std::string good = "id,amount,rate,years,first-month,first-year,extra\n"
                           "a,200000,.06,30,1,2027,200\nb,150000,.07,20,3,2028,\nc,90000,.04,10,1,2027,50\n";
  const CommandRun whole = runCommand(folder_.path(), {"schedule", "--loans", "-", "--format", "csv", "--by-loan"}, good);
  // One loan a block, each block with the header.
  const CommandRun split = runCommandLine(folder_.path(), "parallel --pipe --header : --keep-order -N 1 ",
                                          {"schedule", "--loans", "-", "--format", "csv", "--by-loan", "--no-header"},
                                          good);
  EXPECT_EQ(split.exitStatus, 0) << split.err;
  // Drops the header line from the undivided run, since the split runs were told to print none.
  // Keeping parallel's output in input order is what lets the two be compared as text.
  EXPECT_EQ(whole.out.substr(whole.out.find("\r\n") + 2), split.out);
}

}  // namespace
}  // namespace qx
