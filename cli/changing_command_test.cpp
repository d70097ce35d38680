// Loans that change through the command: --worst-case and --best-case given
// alone, a portfolio mixing kinds under one set of adjustable options, every
// refusal at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/command_run.h"
#include "testing/csv_rows.h"
#include "testing/scratch_folder.h"

namespace qx {
namespace {

// The 5/1 ARM of $216,000 at 3% of the figures derived apart in Python's
// decimal module (schedule/changing_loan_test.cpp): $910.66, then in the
// worst case $1,122.64, $1,349.95 and $1,467.45; in the best $837.54.
const std::vector<std::string> kFiveOneArm = {"--kind", "adjustable", "--amount", "216000", "--rate", "3%",
                                              "--years", "30", "--first-month", "1", "--first-year", "2026",
                                              "--fixed-years", "5", "--margin", "2.25%", "--first-cap", "2%",
                                              "--periodic-cap", "2%", "--lifetime-cap", "5%"};

std::vector<std::string> schedule(std::vector<std::string> more) {
  std::vector<std::string> arguments = {"schedule"};
  arguments.insert(arguments.end(), kFiveOneArm.begin(), kFiveOneArm.end());
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

TEST(ChangingCommand, TheCasesAreOptionsOfNoValue) {
  ScratchFolder folder;
  const CommandRun worst = runCommand(folder.path(), schedule({"--worst-case", "--format", "csv", "--by-loan"}));
  ASSERT_EQ(worst.exitStatus, 0) << worst.err;
  const std::vector<CsvCells> rows = csvRowsOf(worst.out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][11], "1 2026-01-01 0.03 910.66;61 2031-01-01 0.05 1122.64;73 2032-01-01 0.07 1349.95;"
                         "85 2033-01-01 0.08 1467.45");
  const CommandRun best = runCommand(folder.path(), schedule({"--best-case", "--format", "csv", "--by-loan"}));
  ASSERT_EQ(best.exitStatus, 0) << best.err;
  EXPECT_EQ(csvRowsOf(best.out)[0][11], "1 2026-01-01 0.03 910.66;61 2031-01-01 0.0225 837.54");
  // The highest possible payment is the worst case's either way.
  EXPECT_EQ(csvRowsOf(best.out)[0][6], "1467.45");

  const CommandRun both = runCommand(folder.path(), schedule({"--worst-case", "--best-case", "--floor", "9%",
                                                              "--arithmetic", "single"}));
  EXPECT_EQ(both.exitStatus, 2);
  // Each answer in the order read, then what they say together.
  EXPECT_EQ(both.err, "quorvalex: --best-case: not with worst-case\n"
                      "quorvalex: --floor 9%: is above the highest rate, the initial rate and the lifetime cap: 8%\n");
  // A flag said false is not given.
  const CommandRun no = runCommand(folder.path(), schedule({"--worst-case=no"}));
  EXPECT_EQ(no.exitStatus, 2);
  EXPECT_EQ(no.err, "quorvalex: --index: required, or worst-case or best-case\n");
}

TEST(ChangingCommand, APortfolioGivesTheAdjustableOptionsToItsAdjustableRowsAlone) {
  ScratchFolder folder;
  const std::string loans =
      "id,kind,amount,rate,worst-case\n"
      "arm,adjustable,216000,3%,yes\n"
      "fixed,conventional,100000,.12,\n"
      "fixed-no,,100000,.12,no\n";
  const CommandRun run = runCommand(folder.path(),
                                    {"schedule", "--loans", "-", "--years", "30", "--first-month", "1", "--first-year",
                                     "2026", "--fixed-years", "5", "--margin", "2.25%", "--first-cap", "2%",
                                     "--periodic-cap", "2%", "--lifetime-cap", "5%", "--format", "csv", "--by-loan"},
                                    loans);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  CsvCells header;
  const std::vector<CsvCells> rows = csvRowsOf(run.out, &header);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(header.back(), "changes");
  EXPECT_EQ(rows[0][6], "1467.45");
  // $100,000 at 12% for 30 years: $1,028.61 (the payment calculator's).
  EXPECT_EQ(rows[1][2], "1028.61");
  EXPECT_EQ(rows[1][11], "");
  EXPECT_EQ(rows[2][0], "fixed-no");
  // A row's own adjustable answer for another kind is still refused.
  const CommandRun own = runCommand(folder.path(),
                                    {"schedule", "--loans", "-", "--years", "30", "--first-month", "1", "--first-year",
                                     "2026", "--format", "csv"},
                                    "id,amount,rate,margin\nx,100000,.12,2%\n");
  EXPECT_EQ(own.exitStatus, 1);
  EXPECT_EQ(own.err, "quorvalex: row 1: margin 2%: only for kind adjustable\n");
}

}  // namespace
}  // namespace qx
