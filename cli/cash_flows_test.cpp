// A portfolio's cash flows by month through the command: one loan, two,
// prepaid, split in shards and merged again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testing/command_run.h"
#include "testing/scratch_folder.h"

namespace qx {
namespace {

// Ends in CRLF like the rows themselves. It serves both as the expected first line and as input
// for merge.
const std::string kMonthHeader =
    "month,scheduled_payment,interest,scheduled_principal,prepaid_principal,balance,loans_open\r\n";

// Only the line feed is taken off, so each CSV row keeps its carriage return and whole-row
// comparisons check the line ending too. A final line feed adds no empty line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream each(text);
  for (std::string line; std::getline(each, line);) lines.push_back(line);
  return lines;
}

// Splits at every comma with no regard for quotes, and an empty last cell is lost: "a,b," gives
// two cells. The month and payment rows compared here are plain figures.
std::vector<std::string> cellsOf(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<std::string> cells;
  std::istringstream each(line);
  for (std::string cell; std::getline(each, cell, ',');) cells.push_back(cell);
  return cells;
}

// "1234.56" as cents, read apart from the command's own reader.
long long centsOf(const std::string& figure) {
  // Holds only for figures of zero or more with exactly two places: "1234.56" gives 1234 * 100 +
  // 56 = 123456, but "0.5" would give 5.
  const size_t point = figure.find('.');
  return std::stoll(figure.substr(0, point)) * 100 + std::stoll(figure.substr(point + 1));
}

// Makes a whole command line of the loan's terms, with the same --date on each run.
std::vector<std::string> loan(std::vector<std::string> terms) {
  terms.insert(terms.begin(), "schedule");
  terms.insert(terms.end(), {"--date", "01-02-2026"});
  return terms;
}

const std::vector<std::string> kHundredThousand = {"--amount", "100000", "--rate", "6%", "--years", "30",
                                                    "--first-month", "1", "--first-year", "2026"};

// Takes the terms by value, so the shared constants stay as they are.
std::vector<std::string> with(std::vector<std::string> terms, const std::vector<std::string>& more) {
  terms.insert(terms.end(), more.begin(), more.end());
  return terms;
}

// $100,000 at 6% for 30 years with CPR 0%: each month is the loan's own
// payment row (its amount the scheduled payment), nothing prepaid, one loan
// open until the last payment. The first row by hand: 599.55 = 500.00 of
// interest + 99.55 of principal, leaving 99,900.45.
TEST(CashFlowsByMonth, OneLoanAtNoPrepaymentIsItsOwnSchedule) {
  ScratchFolder folder;
  const CommandRun months =
      runCommand(folder.path(), loan(with(kHundredThousand, {"--cpr", "0%", "--format", "csv", "--by-month"})));
  const CommandRun payments = runCommand(folder.path(), loan(with(kHundredThousand, {"--format", "csv"})));
  ASSERT_EQ(months.exitStatus, 0) << months.err;
  const std::vector<std::string> monthRows = linesOf(months.out), paymentRows = linesOf(payments.out);
  // The header and 30 * 12 = 360 payments.
  ASSERT_EQ(monthRows.size(), 361u);
  ASSERT_EQ(paymentRows.size(), 361u);
  // linesOf took off the line feed but left the carriage return, so only the line feed is put
  // back.
  EXPECT_EQ(monthRows[0] + "\n", kMonthHeader);
  EXPECT_EQ(monthRows[1], "01-2026,599.55,500.00,99.55,0.00,99900.45,1\r");
  for (size_t k = 1; k <= 360; ++k) {
    // payment,month,year,amount,principal,interest,balance
    const std::vector<std::string> payment = cellsOf(paymentRows[k]);
    // The payment rows may give the month as one digit, so 1 and 2026 become "01-2026".
    const std::string month = (payment[1].size() < 2 ? "0" : "") + payment[1] + "-" + payment[2];
    // The two layouts order the parts differently: a payment row has principal in cell 4 and
    // interest in cell 5, while a month row has interest first. The last cell falls to 0 with
    // payment 360, when the loan is paid off.
    const std::string expected = month + "," + payment[3] + "," + payment[5] + "," + payment[4] + ",0.00," +
                                 payment[6] + "," + (k < 360 ? "1" : "0") + "\r";
    EXPECT_EQ(monthRows[k], expected) << "payment " << k;
  }
}

// Two loans' months are the sums of each loan's own, cent for cent, over
// the months either pays in; and JSON carries the same figures.
TEST(CashFlowsByMonth, TwoLoansAreTheSumOfTheirOwnMonths) {
  ScratchFolder folder;
  // B starts in 07-2026, so for the first six months the sums are A's alone. B's empty psa matches
  // its run alone below, which is given no --psa.
  const std::string portfolio =
      "id,amount,rate,years,first-month,first-year,psa\n"
      "A,100000,6,30,1,2026,150\n"
      "B,250000,5.5,15,7,2026,\n";
  const CommandRun both =
      runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "csv", "--by-month"}, portfolio);
  ASSERT_EQ(both.exitStatus, 0) << both.err;
  // Keyed by year then month, "01-2026" as "202601", so the map runs in calendar order. Keyed as
  // written, 01-2027 would come before 02-2026.
  std::map<std::string, std::vector<long long>> summed;
  for (const std::vector<std::string>& terms :
       {with(kHundredThousand, {"--psa", "150"}),
        std::vector<std::string>{"--amount", "250000", "--rate", "5.5", "--years", "15", "--first-month", "7",
                                 "--first-year", "2026"}}) {
    const CommandRun alone = runCommand(folder.path(), loan(with(terms, {"--format", "csv", "--by-month"})));
    const std::vector<std::string> rows = linesOf(alone.out);
    for (size_t i = 1; i < rows.size(); ++i) {
      const std::vector<std::string> cells = cellsOf(rows[i]);
      std::vector<long long>& sums = summed[cells[0].substr(3) + cells[0].substr(0, 2)];
      // The first loan to reach a month gets six zeros; for the second loan the size is already
      // six and the sums are kept.
      sums.resize(6);
      for (size_t c = 1; c <= 5; ++c) sums[c - 1] += centsOf(cells[c]);
      // The count of open loans is a whole number without a point, so it cannot go through
      // centsOf.
      sums[5] += std::stoll(cells[6]);
    }
  }
  const std::vector<std::string> rows = linesOf(both.out);
  // Asserted, not just expected, because the loop below reads one row for each month of the map.
  ASSERT_EQ(rows.size(), summed.size() + 1);
  size_t i = 1;
  for (const auto& [month, sums] : summed) {
    const std::vector<std::string> cells = cellsOf(rows[i++]);
    // Row and map must agree on the month before the figures mean anything, so this also checks
    // that the rows are in calendar order with no month left out.
    ASSERT_EQ(cells[0].substr(3) + cells[0].substr(0, 2), month);
    for (size_t c = 1; c <= 5; ++c) EXPECT_EQ(centsOf(cells[c]), sums[c - 1]) << month << " column " << c;
    EXPECT_EQ(std::stoll(cells[6]), sums[5]) << month;
  }
  const CommandRun json =
      runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "json", "--by-month"}, portfolio);
  const std::vector<std::string> lines = linesOf(json.out);
  // The JSON has one line for each month and no header, hence no + 1 here.
  ASSERT_EQ(lines.size(), summed.size());
  const std::vector<std::string> first = cellsOf(rows[1]);
  // The figures are compared as the same text as in the CSV, unquoted and with both decimal
  // places; only the month is a string.
  EXPECT_EQ(lines[0], "{\"month\":\"" + first[0] + "\",\"scheduled_payment\":" + first[1] + ",\"interest\":" +
                          first[2] + ",\"scheduled_principal\":" + first[3] + ",\"prepaid_principal\":" + first[4] +
                          ",\"balance\":" + first[5] + ",\"loans_open\":" + first[6] + "}");
}

// 150% PSA on $100,000 at 6%: by a Python decimal script written apart from
// the engine, 150 payments, the last in 06-2038, and 48,657.38 prepaid.
TEST(CashFlowsByMonth, APrepaidLoanEndsEarlierAndItsPrepaymentsAddUp) {
  ScratchFolder folder;
  const CommandRun months =
      runCommand(folder.path(), loan(with(kHundredThousand, {"--psa", "150%", "--format", "csv", "--by-month"})));
  const std::vector<std::string> rows = linesOf(months.out);
  // The header and 150 payments; 149 months after 01-2026 is 06-2038, the last row's month.
  ASSERT_EQ(rows.size(), 151u);
  long long prepaid = 0;
  for (size_t i = 1; i < rows.size(); ++i) prepaid += centsOf(cellsOf(rows[i])[4]);
  // 48,657.38 in cents.
  EXPECT_EQ(prepaid, 4865738);
  EXPECT_EQ(cellsOf(rows.back())[0], "06-2038");
  EXPECT_EQ(cellsOf(rows.back())[6], "0");
}

// Shards by row number, merged, are the single run byte for byte; the
// shards' by-loan rows are the single run's, each once.
TEST(CashFlowsByMonth, ShardsMergedAreTheSingleRun) {
  ScratchFolder folder;
  std::string portfolio = "amount,rate,years,first-month,first-year,cpr,psa\n";
  for (int i = 0; i < 40; ++i) {
    // The terms repeat at different lengths, so the loans start and end in many different months.
    // Every third loan has a CPR, the next a PSA and the next neither: row 1 is
    // "20000,3%,5,1,2020,6%," and row 2 is "27919,4%,6,2,2021,,200%".
    portfolio += std::to_string(20000 + 7919 * i) + "," + std::to_string(3 + i % 7) + "%," +
                 std::to_string(5 + i % 26) + "," + std::to_string(1 + i % 12) + "," + std::to_string(2020 + i % 5) +
                 (i % 3 == 0 ? ",6%," : i % 3 == 1 ? ",,200%" : ",,") + "\n";
  }
  const std::vector<std::string> byMonth = {"schedule", "--loans", "-", "--format", "csv", "--by-month"};
  const CommandRun single = runCommand(folder.path(), byMonth, portfolio);
  ASSERT_EQ(single.exitStatus, 0) << single.err;
  std::string shards;
  std::vector<std::string> shardLoans;
  for (const char* shard : {"1/3", "2/3", "3/3"}) {
    const CommandRun part = runCommand(folder.path(), with(byMonth, {"--shard", shard}), portfolio);
    ASSERT_EQ(part.exitStatus, 0) << part.err;
    // The outputs are joined whole, so merge meets the month header again at the start of each
    // shard's part.
    shards += part.out;
    const CommandRun loans = runCommand(
        folder.path(), {"schedule", "--loans", "-", "--format", "csv", "--by-loan", "--shard", shard}, portfolio);
    const std::vector<std::string> rows = linesOf(loans.out);
    // Leaves out each shard's header, so that only loan rows are gathered.
    shardLoans.insert(shardLoans.end(), rows.begin() + 1, rows.end());
  }
  const CommandRun merged = runCommand(folder.path(), {"merge", "-"}, shards);
  ASSERT_EQ(merged.exitStatus, 0) << merged.err;
  EXPECT_EQ(merged.out, single.out);
  // The shards are CSV here as well; only the merged result is written as JSON.
  const CommandRun mergedJson = runCommand(folder.path(), {"merge", "-", "--format", "json"}, shards);
  const CommandRun singleJson = runCommand(
      folder.path(), {"schedule", "--loans", "-", "--format", "json", "--by-month"}, portfolio);
  EXPECT_EQ(mergedJson.out, singleJson.out);

  std::vector<std::string> singleLoans = linesOf(
      runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "csv", "--by-loan"}, portfolio).out);
  singleLoans.erase(singleLoans.begin());
  // The shards need not give the loans in the portfolio's order, so both sides are sorted.
  // Duplicates survive sorting, so a loan missing or given twice still shows.
  std::sort(singleLoans.begin(), singleLoans.end());
  std::sort(shardLoans.begin(), shardLoans.end());
  EXPECT_EQ(shardLoans, singleLoans);
  EXPECT_EQ(shardLoans.size(), 40u);
}

// Refused options exit with 2 and bad merge input with 1; in both, the message is compared whole.
TEST(CashFlowsByMonth, RefusalsNameTheOptionAndMergeWritesNothingOfABadInput) {
  ScratchFolder folder;
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string told;
  };
  // The last two cases break the shard's two bounds: 3/2 has K above N, and 1/0 has N below 1.
  const std::vector<Case> cases = {
      {with(kHundredThousand, {"--by-month", "--format", "text"}), 2,
       "quorvalex: --by-month: only with --format csv or json\n"},
      {with(kHundredThousand, {"--by-month", "--by-year", "--format", "csv"}), 2,
       "quorvalex: --by-month: not with --by-year\n"},
      {with(kHundredThousand, {"--by-month", "--format", "csv", "--arithmetic", "single"}), 2,
       "quorvalex: --by-month: is computed in exact arithmetic, not --arithmetic single\n"},
      {with(kHundredThousand, {"--shard", "1/2"}), 2, "quorvalex: --shard 1/2: only with --loans\n"},
      {{"--loans", "-", "--shard", "3/2"}, 2,
       "quorvalex: --shard 3/2: must be K/N, N from 1 to 1000000 and K from 1 to N\n"},
      {{"--loans", "-", "--shard", "1/0"}, 2,
       "quorvalex: --shard 1/0: must be K/N, N from 1 to 1000000 and K from 1 to N\n"},
  };
  for (const Case& c : cases) {
    const CommandRun run = runCommand(folder.path(), loan(c.arguments));
    EXPECT_EQ(run.exitStatus, c.status) << c.told;
    EXPECT_EQ(run.err, c.told);
    EXPECT_EQ(run.out, "");
  }
  const CommandRun bad = runCommand(folder.path(), {"merge", "-"},
                                    kMonthHeader + "01-2026,599.55,500.00,99.55,0.00,99900.45,1\r\n"
                                                   "02-2026,599.55,499.5,100.05,0.00,99800.40,1\r\n");
  EXPECT_EQ(bad.exitStatus, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "quorvalex: -: line 3: interest 499.5: must be a figure with two places\n");
  const CommandRun notMonths = runCommand(folder.path(), {"merge", "-"}, "id,payments\r\nA,3\r\n");
  EXPECT_EQ(notMonths.exitStatus, 1);
  // The message shows the header without its CRLF, so those two characters are cut off.
  EXPECT_EQ(notMonths.err, "quorvalex: -: line 1: not cash flows by month: the header must be " +
                               kMonthHeader.substr(0, kMonthHeader.size() - 2) + "\n");
}

}  // namespace
}  // namespace qx
