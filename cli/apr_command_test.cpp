// `quorvalex apr` as a user runs it: the built command, its output in both
// formats, and each refusal's one line and exit status.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testing/command_run.h"
#include "testing/scratch_folder.h"

namespace qx {
namespace {

// Runs the built command with apr put before the arguments and `input` on its standard input. It
// runs in the scratch folder, so a test can name its files without a path.
CommandRun apr(const ScratchFolder& folder, std::vector<std::string> arguments, const std::string& input = "") {
  arguments.insert(arguments.begin(), "apr");
  return runCommand(folder.path(), arguments, input);
}

// Binary mode keeps CRLF rows and a byte-order mark as given. The temporary stream closes at the
// end of the statement, so the file is complete before the command reads it.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The figures throughout are Regulation Z's Appendix J examples and
// transactions like them, solved apart from this code (the time of each
// flow counted by hand, the equation solved by bisection in Python's
// decimal at 50 digits): 11.816508290826 for 6,000 on 02-10-1978 repaid by
// 36 x 200 monthly from 04-01-1978, a month of which is 11.816508.../12 =
// 0.984709024236%; 11.75 disclosed is 0.066508 points below it.
TEST(AprCommand, WritesTheRateTheUnitPeriodAndTheTimesItCounted) {
  ScratchFolder folder;
  const CommandRun run = apr(
      folder, {"--advance", "6000@02-10-1978", "--payments", "200@04-01-1978*36/monthly", "--disclosed-apr", "11.75"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The iterations are the solver's own count; the line says how many.
  const std::regex iterations("solved in [1-9][0-9]* iterations");
  // Checked before the replacement, so that a missing count fails with the output shown. The
  // pattern asks for the plural, so it also expects more than one iteration.
  EXPECT_TRUE(std::regex_search(run.out, iterations)) << run.out;
  // The 1 + 19/30 is counted back from the payment: a month from 04-01 to 03-01, then 19 days from
  // 03-01 to 02-10 in a February of 28 days, over a month taken as 30.
  EXPECT_EQ(std::regex_replace(run.out, iterations, "solved in N iterations"),
            "APR 11.82%\n"
            "11.816508% to six places, solved in N iterations\n"
            "unit period: month (the most common period), 12 a year; 0.98470902% a unit period\n"
            "advance of 6000.00 on 02-10-1978: at 0 unit periods\n"
            "36 payments of 200.00 monthly from 04-01-1978: the first at 1 + 19/30 unit periods\n"
            "disclosed APR 11.75%: accurate, 0.066508 points below; tolerance 1/8 point, regular\n");
}

// 5,000 on 02-23-1978, 24 x 219.17 semimonthly from 03-01-1978: 10.337902911127%,
// 6 days of a 15-day semimonth to the first payment, 10.337902911127/24 =
// 0.430745954630% a semimonth.
TEST(AprCommand, WritesJsonWithSnakeCaseKeys) {
  ScratchFolder folder;
  const CommandRun run = apr(
      folder, {"--advance", "5000@02-23-1978", "--payments", "219.17@03-01-1978*24/semimonthly", "--format", "json"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The object must be closed and end in a newline; the parser alone would not notice a missing
  // one.
  ASSERT_TRUE(run.out.ends_with("}\n"));
  const nlohmann::json json = nlohmann::json::parse(run.out);
  // Compared as text, because parsing would lose how many places were written. Position 1 is just
  // after the opening brace, so this also fixes the order of the first three keys.
  EXPECT_EQ(run.out.find("\"apr\":10.337903,\"apr_rounded\":10.34,\"rate_per_unit_period\":0.43074595,"), 1u)
      << run.out;
  EXPECT_EQ(json["unit_period"], "semimonth");
  EXPECT_EQ(json["unit_period_basis"], "most_common");
  EXPECT_EQ(json["unit_periods_per_year"], "24");
  EXPECT_GT(json["iterations"].get<int>(), 0);
  EXPECT_EQ(json["irregular"], false);
  EXPECT_EQ(json["irregular_features"], nlohmann::json::array());
  // Once parsed, 5000.00 and 5000 are the same number, so this checks the amount's value and not
  // its places. The fraction is a string and must match as written, 0/15 unreduced.
  EXPECT_EQ(json["streams"][0], nlohmann::json::parse(R"({"kind":"advance","amount":5000.00,"first":"02-23-1978",
      "count":1,"period":null,"first_at":{"unit_periods":0,"fraction":"0/15"}})"));
  // The 6 of 6/15 are the days from 02-23 to 03-01, five to the end of February and one more.
  EXPECT_EQ(json["streams"][1], nlohmann::json::parse(R"({"kind":"payment","amount":219.17,"first":"03-01-1978",
      "count":24,"period":"semimonthly","first_at":{"unit_periods":0,"fraction":"6/15"}})"));
  // The key is absent, not null, when no APR was disclosed.
  EXPECT_FALSE(json.contains("disclosed"));
}

// Appendix J's irregular first payment, given as a file of streams (a
// byte-order mark, CRLF rows, the columns in an order of their own) and on
// standard input: 10.082890027187%.
TEST(AprCommand, ReadsTheStreamsOfACsvFile) {
  ScratchFolder folder;
  // The byte-order mark has a literal of its own because a hex escape takes every hex digit after
  // it: joined to the header, \xBF would swallow the d and a of date. The rows also leave out the
  // period, the count or both, which a single flow may do.
  const std::string csv =
      "\xEF\xBB\xBF"
      "date,amount,kind,period,count\r\n"
      "01-10-1978,5000,advance,,\r\n"
      "02-10-1978,250.00,payment,,1\r\n"
      "03-10-1978,230,payment,monthly,23\r\n";
  writeFile(folder / "loan.csv", csv);
  // The same bytes go in once as a file and once through standard input, named by a dash, and both
  // must give the same answer.
  for (const CommandRun& run : {apr(folder, {"--streams", "loan.csv"}), apr(folder, {"--streams", "-"}, csv)}) {
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("APR 10.08%\n10.082890% to six places")) << run.out;
    // From 01-10 to 03-10 is exactly two months, so the time has no fraction.
    EXPECT_NE(run.out.find("\n23 payments of 230.00 monthly from 03-10-1978: the first at 2 unit periods\n"),
              std::string::npos)
        << run.out;
  }
  // Options and rows together: the advance given apart.
  writeFile(folder / "payments.csv",
            "kind,amount,date,count,period\npayment,250,02-10-1978,,\n"
            "payment,230,03-10-1978,23,monthly\n");
  // The advance comes from an option and the payments from the file, and they must join into one
  // transaction with the same rate as before. This file has plain line ends, no mark and another
  // order of columns.
  const CommandRun mixed = apr(folder, {"--advance", "5000@01-10-1978", "--streams", "payments.csv"});
  EXPECT_TRUE(mixed.out.starts_with("APR 10.08%\n10.082890%")) << mixed.out << mixed.err;
}

// Two advances make a transaction irregular: 5,000 on 01-10-2024 and 1,000
// a month later, repaid by 24 x 280 monthly from 03-10-2024, is
// 10.404614479963%; 10.6 disclosed is 0.195386 points above, within the
// quarter point of an irregular transaction but not the eighth of a regular one.
TEST(AprCommand, ChecksADisclosedAprAgainstItsTolerance) {
  ScratchFolder folder;
  // Shared by both runs below, so the two disclosed rates are judged against one and the same
  // transaction.
  const std::vector<std::string> loan = {"--advance",       "5000@01-10-2024", "--advance",
                                         "1000@02-10-2024", "--payments",      "280@03-10-2024*24/monthly"};
  std::vector<std::string> text = loan;
  text.insert(text.end(), {"--disclosed-apr", "10.6"});
  const CommandRun run = apr(folder, text);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("APR 10.40%\n10.404614%")) << run.out;
  // The whole last line is matched, so the features in brackets are checked too: only the two
  // advances make this loan irregular.
  EXPECT_TRUE(
      run.out.ends_with("disclosed APR 10.6%: accurate, 0.195386 points above; tolerance 1/4 point, "
                        "irregular (multiple advances)\n"))
      << run.out;
  std::vector<std::string> json = loan;
  // Now a rate on the far side: 10.1 is 0.304614 below the solved one, more than the quarter
  // point, so it is not accurate. That verdict is still an answer on standard output, and not an
  // error.
  json.insert(json.end(), {"--disclosed-apr", "10.1", "--format", "json"});
  const nlohmann::json answer = nlohmann::json::parse(apr(folder, json).out);
  EXPECT_EQ(answer["irregular_features"], nlohmann::json::parse(R"(["multiple_advances"])"));
  EXPECT_EQ(answer["disclosed"],
            nlohmann::json::parse(R"({"apr":10.1,"tolerance":0.25,"difference":-0.304614,"accurate":false})"));
}

// Each stream's line: advances in a stream too, a period of N weeks, and
// the time counted by hand: 01-01-2024 to 06-01-2024 is 152 days, 5 x 28 + 12.
TEST(AprCommand, NamesEachStreamAndWhereItStarts) {
  ScratchFolder folder;
  const CommandRun run =
      apr(folder, {"--advance", "1000@01-01-2024*3/monthly", "--payments", "300@06-01-2024*12/4-weeks"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // The twelve payments leave eleven gaps of 4 weeks against two of a month between the advances,
  // so 4 weeks is the most common period; 52 weeks over 4 gives 13 a year.
  EXPECT_NE(run.out.find("\nunit period: 4 weeks (the most common period), 13 a year; "), std::string::npos) << run.out;
  EXPECT_TRUE(
      run.out.ends_with("\n3 advances of 1000.00 monthly from 01-01-2024: the first at 0 unit periods\n"
                        "12 payments of 300.00 every 4 weeks from 06-01-2024: the first at 5 + 12/28 unit periods\n"))
      << run.out;
}

// One command line and the message it must end in. The message is held without the program's name
// before it and the newline after it, which expectRefusals adds.
struct Refusal {
  std::vector<std::string> arguments;
  std::string message;
};

// Runs each case and compares the whole of the error output, so a second line or a stray warning
// fails as well. Standard output must stay empty. The message labels a failed check, as the cases
// share these lines.
void expectRefusals(const ScratchFolder& folder, int exitStatus, const std::vector<Refusal>& cases) {
  for (const Refusal& refusal : cases) {
    const CommandRun run = apr(folder, refusal.arguments);
    EXPECT_EQ(run.exitStatus, exitStatus) << refusal.message;
    EXPECT_EQ(run.err, "quorvalex: " + refusal.message + "\n");
    EXPECT_EQ(run.out, "") << refusal.message;
  }
}

// Repeats one option and its value, so 100 times makes 200 arguments.
std::vector<std::string> streams(const std::string& option, int times, const std::string& value) {
  std::vector<std::string> arguments;
  for (int i = 0; i < times; ++i) arguments.insert(arguments.end(), {option, value});
  return arguments;
}

// Each case is a transaction sound but for one thing, so the line it gets can come only from that.
// The cases cover the options' syntax, each part of a stream, the limits on numbers, and what the
// engine refuses once the streams are read.
TEST(AprCommand, RefusesWhatItCannotTakeInOneLine) {
  ScratchFolder folder;
  const std::string loan = "5000@01-10-1978";
  // The ends of messages shared by several cases, written out here and not taken from the program,
  // so a change of its wording shows up as a failure.
  const std::string periods =
      "daily, weekly, biweekly, semimonthly, monthly, quarterly, semiannual, annual, N-weeks or N-months";
  const std::string amounts = "must be dollars and cents, above 0 and under 10,000,000,000";
  // A hundred payments and then one advance make 101 streams, one more than is taken.
  std::vector<std::string> tooMany = streams("--payments", 100, "230@02-10-1978");
  tooMany.insert(tooMany.end(), {"--advance", loan});
  // Some cases sit right at a limit. A count of 20000 is allowed and 20001 is not; 20000 daily
  // payments, one more payment and the advance pass stream by stream but are 20002 flows in all.
  // Shown values are made fit to print: a control character becomes U+FFFD, and a hundred nines
  // are cut to sixty and an ellipsis.
  expectRefusals(
      folder, 2,
      {
          {{"--advance", loan}, "no payment: --payments, or a row of kind payment, is required"},
          {{"--payments", "230@02-10-1978*24/monthly"}, "no advance: --advance, or a row of kind advance, is required"},
          {{"--advance", loan, "--payments", "230@01-10-1977*24/monthly"},
           "--payments 230@01-10-1977*24/monthly: before the first advance, 01-10-1978"},
          {{"--advance", loan, "--payments", "230@02-10-1978*24/fortnightly"},
           "--payments 230@02-10-1978*24/fortnightly: period fortnightly: must be " + periods},
          {{"--advance", loan, "--payments", "230@02-10-1978*24/53-weeks"},
           "--payments 230@02-10-1978*24/53-weeks: period 53-weeks: must be " + periods},
          {{"--advance", "5,000@01-10-1978", "--payments", "230@02-10-1978"},
           "--advance 5,000@01-10-1978: amount 5,000: " + amounts},
          {{"--advance", loan, "--payments", "230.001@02-10-1978"},
           "--payments 230.001@02-10-1978: amount 230.001: " + amounts},
          {{"--advance", loan, "--payments", "0@02-10-1978"}, "--payments 0@02-10-1978: amount 0: " + amounts},
          {{"--advance", loan, "--payments", "-230@02-10-1978"}, "--payments -230@02-10-1978: amount -230: " + amounts},
          {{"--advance", "1e10@01-10-1978", "--payments", "230@02-10-1978"},
           "--advance 1e10@01-10-1978: amount 1e10: " + amounts},
          {{"--advance", loan, "--payments", "230@02-30-1978"},
           "--payments 230@02-30-1978: date 02-30-1978: no such day"},
          {{"--advance", loan, "--payments", "230@2-10-78"},
           "--payments 230@2-10-78: date 2-10-78: must be MM-DD-YYYY"},
          {{"--advance", loan, "--payments", "230@02-10-1978*0/monthly"},
           "--payments 230@02-10-1978*0/monthly: count 0: must be a whole number from 1 to 20000"},
          {{"--advance", loan, "--payments", "230@02-10-1978*20001/daily"},
           "--payments 230@02-10-1978*20001/daily: count 20001: must be a whole number from 1 to 20000"},
          {{"--advance", loan, "--payments", "230@02-10-1978*2.5/monthly"},
           "--payments 230@02-10-1978*2.5/monthly: count 2.5: must be a whole number from 1 to 20000"},
          {{"--advance", loan, "--payments", "230@02-10-1978*24"},
           "--payments 230@02-10-1978*24: must be AMOUNT@MM-DD-YYYY or AMOUNT@MM-DD-YYYY*COUNT/PERIOD"},
          {{"--advance", loan, "--payments", "230"},
           "--payments 230: must be AMOUNT@MM-DD-YYYY or AMOUNT@MM-DD-YYYY*COUNT/PERIOD"},
          {{"--advance", loan, "--payments", "230@02-10-1978\x1b[2J"},
           "--payments 230@02-10-1978\ufffd[2J: must not hold a control character (U+001B)"},
          {{"--advance", loan, "--payments", "230@02-10-1978\n"},
           "--payments 230@02-10-1978\ufffd: must not hold a control character (U+000A)"},
          {{"--advance", loan, "--payments", std::string(100, '9') + "@02-10-1978"},
           "--payments " + std::string(60, '9') + "\u2026: amount " + std::string(60, '9') + "\u2026: " + amounts},
          {tooMany, "--advance and --payments: more than 100 streams"},
          {{"--advance", loan, "--payments", "1@02-10-1978*20000/daily", "--payments", "1@02-10-1978"},
           "more than 20000 advances and payments in all"},
          {{"--advance", loan, "--payments", "5000@01-10-1978"}, "every payment falls on the day of the first advance"},
          {{"--advance", loan, "--payments", "230@02-10-1978", "--format", "csv"},
           "--format csv: must be text or json"},
          {{"--advance", loan, "--payments", "230@02-10-1978", "--disclosed-apr", "9.75%"},
           "--disclosed-apr 9.75%: must be a percentage, 9.75 for 9.75%"},
          {{"--advance", loan, "--payments", "230@02-10-1978", "--disclosed-apr", ""},
           "--disclosed-apr: must be a percentage, 9.75 for 9.75%"},
          {{"--advance", loan, "--payments", "230@02-10-1978", "--disclosed-apr", "9.7\x07"},
           "--disclosed-apr: must not hold a control character (U+0007)"},
          {{"--advance", loan, "--payments", "230@02-10-1978", "--format", "json", "--format", "text"},
           "--format given twice"},
      });
}

// Faults in a file must name the file and, past the header, the row. The header's own faults come
// first in the table and name a column instead.
TEST(AprCommand, RefusesAFileOfStreamsAtItsRow) {
  ScratchFolder folder;
  const std::string header = "kind,amount,date,count,period\n";
  struct FileCase {
    std::string text;
    std::string message;
  };
  const std::vector<FileCase> cases = {
      {"kind,amount,date,when\n", "unknown column \"when\""},
      {"kind,amount,count\n", "no column \"date\""},
      {"kind,amount,date,amount\n", "column \"amount\" given twice"},
      {header + "advance,5000,01-10-1978,,\nrefund,230,02-10-1978,,\n",
       "row 2: kind refund: must be advance or payment"},
      {header + "advance,5000,01-10-1978,,\npayment,230,02-30-1978,,\n", "row 2: date 02-30-1978: no such day"},
      {header + "advance,5000,01-10-1978,,\npayment,230,02-10-1978,24,\n",
       "row 2: period: required for a count above 1"},
      {header + "advance,5000,01-10-1978\n", "row 1: 3 cells where the header names 5"},
      {header + "advance,5000,01-10-1978,,\npayment,\"2\x1b"
                "30\",02-10-1978,,\n",
       "row 2: amount: must not hold a control character (U+001B)"},
      {header + "advance,5000,01-10-1978,,\npayment,230,02-10-1978,\"2\"4\",monthly\n",
       "row 2: line 3: text after a closing quote"},
  };
  for (const FileCase& c : cases) {
    // Every case overwrites the same file, which keeps the start of the expected message the same
    // throughout.
    writeFile(folder / "streams.csv", c.text);
    const CommandRun run = apr(folder, {"--streams", "streams.csv"});
    EXPECT_EQ(run.exitStatus, 2) << c.message;
    EXPECT_EQ(run.err, "quorvalex: --streams streams.csv: " + c.message + "\n");
    EXPECT_EQ(run.out, "");
  }
  // Despite its name the text holds 101 rows, the advance and a hundred payments, so the refusal
  // must fall on row 101 and not on the file as a whole.
  std::string hundredRows = header + "advance,5000,01-10-1978,,\n";
  for (int row = 0; row < 100; ++row) hundredRows += "payment,230,02-10-1978,,\n";
  writeFile(folder / "streams.csv", hundredRows);
  EXPECT_EQ(apr(folder, {"--streams", "streams.csv"}).err,
            "quorvalex: --streams streams.csv: row 101: more than 100 streams\n");
  const CommandRun missing = apr(folder, {"--streams", "missing.csv"});
  // A file that cannot be read exits with 1, where a fault in what it holds exits with 2. The
  // reason at the end of the line is the system's own wording.
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.err, "quorvalex: --streams missing.csv: cannot be read: No such file or directory\n");
}

// No rate, or more than one: the transaction was taken, but has no APR.
// 100 advanced, 230 paid a month later, 142 advanced and 10 paid a month
// after that: 100 - 230 v + 132 v^2 = 0 at 10% and at 20% a month (by hand).
TEST(AprCommand, SaysWhenNoRateSolvesTheTransaction) {
  ScratchFolder folder;
  // Exit status 1, not 2. In the first case the 1,000 is repaid on the day it is advanced, which
  // leaves only 10 v = 0 for the payment a month later, and no rate makes v zero.
  expectRefusals(folder, 1,
                 {
                     {{"--advance", "1000@01-10-2024", "--payments", "1000@01-10-2024", "--payments", "10@02-10-2024"},
                      "no APR: no rate solves the equation"},
                     {{"--advance", "100@01-01-2024", "--payments", "230@02-01-2024", "--advance", "142@03-01-2024",
                       "--payments", "10@03-01-2024"},
                      "no APR: more than one rate solves the equation"},
                 });
}

TEST(AprCommand, HelpNamesTheSyntaxWithinEightyColumns) {
  ScratchFolder folder;
  const CommandRun help = apr(folder, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  // Fragments, not the whole text, so the help can be reworded around them. The one with Exit
  // status holds a line break and so also fixes what stands right below that heading.
  for (const char* shown : {"--advance AMT@DATE[*N/PERIOD]", "--payments AMT@DATE[*N/PERIOD]", "--streams FILE.csv",
                            "--disclosed-apr PERCENT", "--format FORMAT", "# APR 9.69%", "Exit status:\n  0      done",
                            "  2      a refused option, value or row; nothing written", "man quorvalex"}) {
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
  }
  std::istringstream lines(help.out);
  // The size is in bytes and must be under 80, so a line has at most 79; a character outside ASCII
  // would count for more than one.
  for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
  // Goes through a shell because standard output must be /dev/full, a Linux device on which every
  // write fails for want of space. The errors go to a file in the scratch folder. The leak checker
  // is told not to print its suppressions, which would otherwise land in that file and spoil the
  // exact comparison.
  const std::string shell = "cd " + shellQuoted(folder.path()) +
                            " && LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " QUORVALEX_BIN_DIR
                            "/quorvalex apr --advance 1000@01-03-1978 --payments 1080@09-15-1978 >/dev/full 2>err";
  // std::system returns a wait status and not the exit code, so WIFEXITED has to hold before
  // WEXITSTATUS means anything. The loan itself is good: the 1 comes from the failed write alone.
  const int status = std::system(shell.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(contentsOf(folder / "err"), "quorvalex: standard output: cannot be written: No space left on device\n");
}

}  // namespace
}  // namespace qx
