// Portfolios: one loan a CSV row, streamed through the command, and the
// same filter split over GNU parallel.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "testing/command_run.h"
#include "testing/pdf_reader.h"
#include "testing/scratch_folder.h"

namespace qx {
namespace {

// The lines as the command writes them, each after "quorvalex: ".
std::string told(const std::string& lines) {
  std::string all;
  std::istringstream each(lines);
  // getline takes each line end off and the loop puts it back, so "row 2: x\n" becomes "quorvalex:
  // row 2: x\n". An empty text gives an empty result, which is how a case expects no messages.
  for (std::string line; std::getline(each, line);) all += "quorvalex: " + line + "\n";
  return all;
}

// Ten columns; a row with another number of cells is refused with both counts, as "5 cells where
// the header names 10".
const std::string kHeader = "id,kind,amount,rate,years,first-month,first-year,tax,payment,name\n";

// A good row's schedule, alone.
CommandRun alone(const std::string& folder, std::vector<std::string> loan, const std::string& format) {
  // The loan's options end up between the subcommand and the output options. The fixed --date is
  // the one the text portfolio run is given too, so both sides of that comparison have the same
  // date.
  loan.insert(loan.begin(), "schedule");
  loan.insert(loan.end(), {"--format", format, "--date", "01-02-2026"});
  return runCommand(folder, loan);
}

// Every line of `text` but the header behind "ID,"; the lines keep their CR.
std::string withId(const std::string& id, const std::string& text) {
  // The id goes in as given, so one holding a comma must come already quoted. Splitting at LF
  // alone leaves the CR at the end of each line: withId("1", "a,b\r\n5,6\r\n") gives "1,5,6\r\n".
  std::istringstream lines(text);
  std::string line, result;
  // A portfolio writes its header once, with an id column in front, so each loan's own header must
  // go before the schedules are joined.
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) result += id + "," + line + "\n";
  return result;
}

// Rows 1, 3 and 6 are good; rows 2, 4 and 5 fail for a value, a missing payment and a short
// record. Bad rows make the exit status 1 but do not stop the run, and both streams keep the order
// of the input.
TEST(Portfolio, BadRowsAreToldAndTheOthersWritten) {
  ScratchFolder folder;
  const std::string loans = kHeader +
                            "A-1,,100000,.12,30,1,1986,.22,,SMITH\n"
                            "A-2,,100000,150,30,1,1986,,,JONES\n"
                            "A-3,balloon,10000,.12,5,11,1985,0,888.49,\"DOE, JANE\"\n"
                            "A-4,balloon,10000,.12,5,11,1985,0,,ROE\n"
                            "A-5,,1000,.1,1\n"
                            "\"A,6\",,5000,.1,2,3,2001,,,\n";
  const CommandRun run = runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "csv", "--date",
                                                    "01-02-2026"},
                                    loans);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "quorvalex: row 2: rate 150: must be below 100%\n"
            "quorvalex: row 4: payment: required for a balloon, or payment-rate with amortized-years\n"
            "quorvalex: row 5: 5 cells where the header names 10\n");

  // The expected output is the portfolio's header, then each good row's schedule as the command
  // gives it when run for that loan alone. An empty cell therefore has to act as an option left
  // out: row 1 names no kind, and its lone run has no --kind.
  std::string expected = "id,payment,month,year,amount,principal,interest,balance\r\n";
  expected += withId("A-1", alone(folder.path(), {"--amount", "100000", "--rate", ".12", "--years", "30",
                                                  "--first-month", "1", "--first-year", "1986", "--tax", ".22"},
                                  "csv").out);
  // The row says tax 0 and names the borrower while the lone run gives neither option; this CSV
  // has no column for either, so the lines must still agree.
  expected += withId("A-3", alone(folder.path(), {"--kind", "balloon", "--amount", "10000", "--rate", ".12",
                                                  "--years", "5", "--first-month", "11", "--first-year",
                                                  "1985", "--payment", "888.49"},
                                  "csv").out);
  // An id with a comma is quoted again on the way out.
  expected += withId("\"A,6\"", alone(folder.path(), {"--amount", "5000", "--rate", ".1", "--years", "2",
                                                  "--first-month", "3", "--first-year", "2001"},
                                  "csv").out);
  EXPECT_EQ(run.out, expected);
}

// The name of B breaks over two lines yet counts as one row, so C is still row 3. In D the byte
// 0xC9 opens a two-byte UTF-8 sequence, but a comma follows it; E spells the same letter in full
// as C3 89 and passes.
TEST(Portfolio, ARowWithAControlCharacterOrBadUtf8IsRefusedAlone) {
  ScratchFolder folder;
  const std::string loans = "id,amount,rate,years,first-month,first-year,name,city\n"
                            "A,1000,.1,1,1,2020,GOOD,TOWN\n"
                            "B,1000,.1,1,1,2020,\"TWO\nLINES\",TOWN\n"
                            "C,1000,.1,1,1,2020,GOOD,\"\x1b[2JTOWN\"\n"
                            "D,1000,.1,1,1,2020,JOS\xc9,TOWN\n"
                            "E,1000,.1,1,1,2020,JOS\xc3\x89,TOWN\n";
  const CommandRun run = runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "json"}, loans);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "quorvalex: row 2: name: must not hold a control character (U+000A)\n"
            "quorvalex: row 3: city: must not hold a control character (U+001B)\n"
            "quorvalex: row 4: name: must not hold a byte that is not UTF-8 (0xC9)\n");
  // Each line of the output must parse as a whole JSON object, since parse throws on anything else
  // and fails the test. Comparing the whole list of ids also shows that the refused rows left no
  // object behind.
  std::istringstream lines(run.out);
  std::vector<std::string> ids;
  for (std::string line; std::getline(lines, line);) ids.push_back(nlohmann::json::parse(line)["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"A", "E"}));
}

TEST(Portfolio, TextAndJsonAreEachLoansOutputInTurn) {
  ScratchFolder folder;
  const std::string loans = "amount,rate,years,first-month,first-year,name\n"
                            "1000,.1,1,1,2020,FIRST\n"
                            "2000,.2,2,6,2021,SECOND\n";
  // The same terms as the rows, written as options. --copies is given to each lone run because a
  // portfolio repeats each loan in its place: the expected order is first, first, second, second,
  // not the whole file twice.
  const std::vector<std::string> first = {"--amount", "1000", "--rate", ".1", "--years", "1", "--first-month",
                                          "1", "--first-year", "2020", "--name", "FIRST", "--copies", "2"};
  const std::vector<std::string> second = {"--amount", "2000", "--rate", ".2", "--years", "2", "--first-month",
                                           "6", "--first-year", "2021", "--name", "SECOND", "--copies", "2"};
  const CommandRun text = runCommand(folder.path(), {"schedule", "--loans", "-", "--copies", "2", "--date",
                                                     "01-02-2026"},
                                     loans);
  EXPECT_EQ(text.exitStatus, 0) << text.err;
  EXPECT_EQ(text.out, alone(folder.path(), first, "text").out + alone(folder.path(), second, "text").out);

  const CommandRun json = runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "json"}, loans);
  std::istringstream lines(json.out);
  std::vector<nlohmann::json> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  // Stops the test here when an object is missing, because the checks below index both.
  ASSERT_EQ(objects.size(), 2u);
  // Without an id column, the row number is the id.
  EXPECT_EQ(objects[0]["id"], "1");
  EXPECT_EQ(objects[1]["id"], "2");
  EXPECT_EQ(objects[1]["terms"]["name"], "SECOND");
  // Two years of monthly payments make 2 x 12 = 24.
  EXPECT_EQ(objects[1]["payments"].size(), 24u);
}

// Row 1 leaves its tax cell empty and takes .5 from the option; row 2 says 0, and a filled cell
// wins over the option even when its value is zero.
TEST(Portfolio, OptionsGiveTheColumnsThatAreMissingOrEmpty) {
  ScratchFolder folder;
  const std::string loans = "amount,rate,years,first-month,first-year,tax\n"
                            "1000,.1,1,1,2020,\n"
                            "1000,.1,1,1,2020,0\n";
  const CommandRun run = runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "csv", "--by-year",
                                                    "--tax", ".5"},
                                    loans);
  // The list ends with --tax and no value, so it is complete only once taxed() has added one to
  // its copy.
  const std::vector<std::string> loan = {"--amount", "1000", "--rate", ".1", "--years", "1", "--first-month",
                                         "1", "--first-year", "2020", "--by-year", "--tax"};
  auto taxed = [&](const std::string& tax) {
    std::vector<std::string> arguments = loan;
    arguments.push_back(tax);
    return alone(folder.path(), arguments, "csv").out;
  };
  // If both rates gave the same output, the comparison below could not tell which one a row had
  // used, so they must differ first.
  EXPECT_NE(taxed(".5"), taxed("0"));
  EXPECT_EQ(run.out,
            "id,year,principal,interest,principal_to_date,interest_to_date,tax_saving,tax_saving_to_date\r\n" +
                withId("1", taxed(".5")) + withId("2", taxed("0")));
}

// A bad header makes the status 2 with nothing written, unlike a bad row, which makes it 1 and
// leaves the other loans in the output. The row under each header ensures there is something that
// could have been written too early.
TEST(Portfolio, HeaderWithAnUnknownColumnIsRefusedBeforeAnyRow) {
  ScratchFolder folder;
  for (const std::string header : {"amount,rate,colour\n", "amount,rate,amount\n"}) {
    const CommandRun run = runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "csv"},
                                      header + "1000,.1,red\n");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, header == "amount,rate,colour\n" ? "quorvalex: --loans -: unknown column \"colour\"\n"
                                                         : "quorvalex: --loans -: column \"amount\" given twice\n");
  }
  // A header the CSV reader cannot split is told by its line alone, as no row has begun.
  const CommandRun unreadable =
      runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "csv"}, "amount,ra\"te\n1000,.1\n");
  EXPECT_EQ(unreadable.exitStatus, 2);
  EXPECT_EQ(unreadable.out, "");
  EXPECT_EQ(unreadable.err, "quorvalex: --loans -: line 1: a stray quote\n");
  // Input with no bytes at all, not even a header, counts as a portfolio of no loans: it succeeds
  // and still writes the output's header.
  const CommandRun empty = runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "csv"}, "");
  EXPECT_EQ(empty.exitStatus, 0);
  EXPECT_EQ(empty.out, "id,payment,month,year,amount,principal,interest,balance\r\n");
}

// The mark must be dropped before the header is matched, or the first column would not be read as
// amount. Its literal is closed before that name because a hex escape takes in every hex digit
// after it, and "a" is one.
TEST(Portfolio, ByteOrderMarkIsReadAndARecordOverLinesIsOneRow) {
  ScratchFolder folder;
  // The name's line break is refused as a control character, but its
  // record stays one row: the rows after it keep their numbers.
  const std::string loans = "\xEF\xBB\xBF""amount,rate,years,first-month,first-year,name\n"
                            "1000,.1,1,1,2020,\"TWO\nLINES\"\n"
                            "1000,150,1,1,2020,BAD\n"
                            "1000,.1,1,1,2020,\"ONE, LINE\"\n";
  const CommandRun run = runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "csv"}, loans);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "quorvalex: row 1: name: must not hold a control character (U+000A)\n"
            "quorvalex: row 2: rate 150: must be below 100%\n");
  // Cuts out the first line with its line end. With no line end in the output, npos + 1 wraps to 0
  // and the empty text fails the comparison.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "id,payment,month,year,amount,principal,interest,balance\r\n");
  // Row 3 keeps its number as its id: the text looked for is id 3, payment 12, month 12 of 2020,
  // the last payment of a one-year loan that starts in January.
  EXPECT_NE(run.out.find("\n3,12,12,2020,"), std::string::npos) << run.out;
}

// One loan and 1,001 loans check both the singular and the comma between thousands in the title.
TEST(Portfolio, PdfIsOneDocumentTitledWithItsLoansCounted) {
  ScratchFolder folder;
  std::string loans = "amount,rate,years,first-month,first-year,name\n";
  for (int i = 0; i < 1001; ++i) loans += "1000,.1,1,1,2020,BORROWER " + std::to_string(i) + "\n";
  for (const auto& [rows, title] : {std::pair<size_t, std::string>{1, "quorvalex - 1 loan"},
                                    {1001, "quorvalex - 1,001 loans"}}) {
    // The header alone; the loop below adds the first `rows` loans to it. The count is tested
    // before getline, so no line is taken that is not used.
    std::string part = loans.substr(0, loans.find('\n') + 1);
    std::istringstream lines(loans.substr(part.size()));
    std::string line;
    for (size_t row = 0; row < rows && std::getline(lines, line); ++row) part += line + "\n";
    // Both passes write out.pdf, so the second needs --force to replace the first one's file.
    const CommandRun run = runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "pdf", "-o",
                                                      "out.pdf", "--force"},
                                      part);
    // Without a successful run there may be no document to open, so the test stops before reading
    // it.
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(readPdfInfo(folder / "out.pdf").title, title);
  }
}

// What a portfolio run wrote as JSON Lines: each loan's id, amount and
// name, one loan a line.
std::string loansWritten(const std::string& jsonLines) {
  std::istringstream lines(jsonLines);
  std::string written;
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json loan = nlohmann::json::parse(line);
    // The amount is taken as its JSON text, so 1000 matches only a number written without a
    // fraction. An empty name leaves the blank before the line end, as in "5 4000 \n".
    written += loan["id"].get<std::string>() + " " + loan["terms"]["amount"].dump() + " " +
               loan["terms"]["name"].get<std::string>() + "\n";
  }
  return written;
}

// `what` is more than a label: the test looks in it for the byte-order mark and for "CR LF" to
// decide how the input starts, so rewording it can change the case.
struct ReaderCase {
  std::string what;
  std::string loans;    // after the header
  std::string written;  // as loansWritten() gives it
  std::string err;
};

// Each case gives a whole input, the loans that must come through and the refusals that must be
// told, so a bad record that swallowed its neighbour would show in both.
TEST(Portfolio, InputTheReaderMustSurvive) {
  const std::string header = "id,amount,rate,years,first-month,first-year,name";
  // The cells from rate to first-year, with the commas around them, so that a case spells out only
  // the id, the amount and the name.
  const std::string terms = ",.1,1,1,2020,";
  const std::vector<ReaderCase> cases = {
      {"a byte-order mark, CR LF rows", "A1,1000" + terms + "ONE\r\nA2,2000" + terms + "TWO\r\n",
       "A1 1000 ONE\nA2 2000 TWO\n", ""},
      {"LF rows, empty lines, no line end at the end", "\nA1,1000" + terms + "ONE\n\n\r\nA2,2000" + terms + "TWO",
       "A1 1000 ONE\nA2 2000 TWO\n", ""},
      // (A name or an id holding a line break is refused as a control
      // character; its record is still one row.)
      {"quoted fields with commas, quotes and line breaks",
       "\"A\r\n1\",1000" + terms + "\"DOE, \"\"J\"\" JR\"\n\"A,2\",2000" + terms + "\"\"\"\"\n",
       "A,2 2000 \"\n", "row 1: id: must not hold a control character (U+000D)\n"},
      // Rows are counted from 1 under the header; lines from the file's first.
      {"a stray quote", "A1,1000" + terms + "ONE\nA2,2000" + terms + "X\"Y\nA3,3000" + terms + "THREE\n",
       "A1 1000 ONE\nA3 3000 THREE\n", "row 2: line 3: a stray quote\n"},
      {"a quote left open", "A1,1000" + terms + "ONE\nA2,2000" + terms + "\"OPEN\nA3,3000" + terms + "THREE\n",
       "A1 1000 ONE\nA3 3000 THREE\n", "row 2: line 3: a quote left open\n"},
      {"binary bytes", "A1,1000" + terms + "ONE\nA2,2000" + terms + std::string("\0\xFF\x01", 3) + "\nA3,3000" +
                           terms + "THREE\n",
       "A1 1000 ONE\nA3 3000 THREE\n", "row 2: line 3: a NUL byte\n"},
      {"after a field of two lines", "A1,1000" + terms + "\"TWO\nLINES\"\nA2,2000" + terms + "X\"Y\nA3,3000" +
                                         terms + "THREE\n",
       "A3 3000 THREE\n", "row 1: name: must not hold a control character (U+000A)\nrow 2: line 4: a stray quote\n"},
      {"an empty id is the row number", ",1000" + terms + "ONE\nA2,2000" + terms + "TWO\n  ,3000" + terms + "\n",
       "1 1000 ONE\nA2 2000 TWO\n3 3000 \n", ""},
      {"a repeated id", "A1,1000" + terms + "ONE\nA2,2000" + terms + "TWO\nA1,3000" + terms + "THREE\n5,4000" +
                            terms + "\n,5000" + terms + "\n",
       "A1 1000 ONE\nA2 2000 TWO\n5 4000 \n", "row 3: id A1 repeats row 1\nrow 5: id 5 repeats row 4\n"},
  };
  ScratchFolder folder;
  for (const ReaderCase& c : cases) {
    const std::string bom = c.what.starts_with("a byte-order mark") ? "\xEF\xBB\xBF" : "";
    // Only the header's line end is chosen here; the rows carry their own in the case.
    const std::string lineEnd = c.what.find("CR LF") != std::string::npos ? "\r\n" : "\n";
    const CommandRun run =
        runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "json"}, bom + header + lineEnd + c.loans);
    EXPECT_EQ(run.err, told(c.err)) << c.what;
    // A refusal is the sole reason for status 1, so a case without messages must end with 0.
    EXPECT_EQ(run.exitStatus, c.err.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(loansWritten(run.out), c.written) << c.what;
  }
}

// A hostile row of a portfolio: what makes it bad, as a row of the file.
struct HostileRow {
  const char* what;
  // Returns the row without its line end, which the test adds. A lambda converts to this pointer
  // only while it captures nothing, so all it needs must come through the three arguments.
  std::string (*line)(const std::string& id, const std::string& terms, const std::string& name);
};

// Each kind of bad row a file from outside may hold. `terms` runs from the
// comma after the id to the comma before the name.
const HostileRow kHostileRows[] = {
    {"a quote left open", [](auto& id, auto& terms, auto&) { return id + terms + "\"BOB SMITH,TOWN"; }},
    {"a stray quote", [](auto& id, auto& terms, auto&) { return id + terms + "BOB \"BIG\" SMITH,TOWN"; }},
    {"a stray quote ending the name", [](auto& id, auto& terms, auto&) { return id + terms + "SMITH\",TOWN"; }},
    {"text after a closing quote", [](auto& id, auto& terms, auto&) { return id + terms + "\"BOB\"X,TOWN"; }},
    {"bytes that are not UTF-8", [](auto& id, auto& terms, auto&) { return id + terms + "JOS\xC9,TOWN"; }},
    {"a control character", [](auto& id, auto& terms, auto& name) { return id + terms + name + ",\x1b[2JTOWN"; }},
    {"too many cells", [](auto& id, auto& terms, auto& name) { return id + terms + name + ",TOWN,EXTRA"; }},
    {"too few cells", [](auto& id, auto&, auto&) { return id + ",1000,.1,1"; }},
    {"a record past 64 KiB", [](auto& id, auto& terms, auto&) { return id + terms + std::string(70000, 'N') + ",TOWN"; }},
    {"a bad value", [](auto& id, auto&, auto& name) { return id + ",1000,150,1,1,2020," + name + ",TOWN"; }},
    {"a NUL byte", [](auto& id, auto& terms, auto&) { return id + terms + std::string("NA\0ME,TOWN", 10); }},
    {"a quote left open in the last cell", [](auto& id, auto& terms, auto& name) { return id + terms + name + ",\"TOWN"; }},
    {"a quote left open in the first cell", [](auto& id, auto& terms, auto& name) { return "\"" + id + terms + name + ",TOWN"; }},
    {"the first row's id again", [](auto&, auto& terms, auto& name) { return "L0" + terms + name + ",TOWN"; }},
};

// 100,000 one-year loans, one row in 20 at random bad in one of the ways
// above, however the bad rows fall next to one another: every good row is
// written, and every bad one named once, by its row and for a row the CSV
// reader refuses by its line too (each row is one line).
TEST(Portfolio, AHostilePortfolioWritesEveryGoodRowAndNamesEveryBadOne) {
  ScratchFolder folder;
  std::vector<std::string> goodIds;
  std::vector<long> badRows;
  {
    // The inner block closes the file, and so flushes it, before the command opens it. Binary mode
    // keeps each line end a single LF.
    std::ofstream file(folder / "loans.csv", std::ios::binary);
    file << "id,amount,rate,years,first-month,first-year,name,city\n";
    // A fixed seed, and an engine whose sequence the standard defines, give the same file on each
    // run, so a failure can be repeated.
    std::minstd_rand random(7);
    for (int i = 0; i < 100000; ++i) {
      const std::string id = "L" + std::to_string(i);
      const std::string terms = "," + std::to_string(1000 + i) + ",.1,1," + std::to_string(1 + i % 12) + ",2020,";
      const std::string name = "NAME " + std::to_string(i);
      // Row 1 stays good because one kind of bad row repeats its id, L0, and would be no duplicate
      // if L0 had never been accepted.
      if (i > 0 && random() % 20 == 0) {
        // The second draw picks the kind by the table's size, so a kind added to the table is used
        // without a change here.
        file << kHostileRows[random() % std::size(kHostileRows)].line(id, terms, name) << "\n";
        badRows.push_back(i + 1);
      } else {
        file << id << terms << name << ",TOWN\n";
        goodIds.push_back(id);
      }
    }
  }
  // About 99,999 / 20, or 5,000, rows should be bad; far fewer would mean that the file no longer
  // tests much.
  ASSERT_GT(badRows.size(), 4000u);
  // One line a loan and no header make each output line one loan, so its first cell can be read as
  // the id.
  const CommandRun run = runCommand(folder.path(), {"schedule", "--loans", "loans.csv", "--format", "csv",
                                                    "--by-loan", "--no-header"});
  EXPECT_EQ(run.exitStatus, 1);
  std::vector<std::string> writtenIds;
  for (const std::string& line : linesOf(run.out)) writtenIds.push_back(line.substr(0, line.find(',')));
  // Compares order as well as content: a good row lost next to a bad one, a bad row written or two
  // rows swapped would each fail.
  EXPECT_EQ(writtenIds, goodIds);
  std::vector<long> namedRows;
  std::vector<std::string> wrongLines;  // a reader's refusal naming another line than its row's
  for (const std::string& line : linesOf(run.err)) {
    long row = 0;
    long fileLine = 0;
    // Gives 2 when the message names a line and 1 when it names just the row, which leaves
    // fileLine at 0. A message without a row stops the test.
    ASSERT_GE(std::sscanf(line.c_str(), "quorvalex: row %ld: line %ld: ", &row, &fileLine), 1) << line;
    // Each row here is one line under a one-line header, so row n is on line n + 1. Messages
    // without a line are passed over.
    if (fileLine != 0 && fileLine != row + 1) wrongLines.push_back(line);
    namedRows.push_back(row);
  }
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  EXPECT_EQ(wrongLines.size(), 0u) << wrongLines.front();
  // A row told twice, missed or told out of order makes the lists differ.
  EXPECT_EQ(namedRows, badRows);
}

// 2,000 loans of both kinds, split into blocks of a few hundred.
std::string portfolio() {
  // Eleven columns, which both kinds of line below must fill. Each loan has an id of its own,
  // because ids taken from row numbers would start again at 1 in every block of a split run.
  std::string loans = "id,kind,amount,rate,years,first-month,first-year,tax,payment,payment-rate,amortized-years\n";
  for (int i = 0; i < 2000; ++i) {
    const std::string amount = std::to_string(10000 + 997 * i);
    // Runs from .10 to .99, always two digits and below the 100% at which a rate is refused.
    const std::string rate = "." + std::to_string(10 + i % 90);
    // Short terms keep the sanitizer build's run short; blocks still split.
    const std::string years = std::to_string(1 + i % 10);
    const std::string month = std::to_string(1 + i % 12);
    const std::string tax = i % 3 == 0 ? "0" : ".22";
    std::string line = "L" + std::to_string(i) + ",";
    // Every fifth loan is a balloon, with an empty payment and .09 and 30 in the last two columns
    // instead. The others leave the kind and the last three cells empty, so both come to eleven
    // cells.
    if (i % 5 == 0) {
      line += "balloon," + amount + "," + rate + "," + std::to_string(1 + i % 7) + "," + month + ",1990," + tax +
              ",,.09,30";
    } else {
      line += "," + amount + "," + rate + "," + years + "," + month + ",1990," + tax + ",,,";
    }
    loans += line + "\n";
  }
  return loans;
}

// The rows come to more than 50,000 bytes, so blocks of 20k give several processes work. --header
// : puts the header line in front of each block, and --keep-order joins the outputs in the order
// of the input, whichever job ends first.
TEST(Portfolio, GnuParallelWithFourJobsGivesTheSingleProcessOutput) {
  ScratchFolder folder;
  const std::string loans = portfolio();
  for (const std::vector<std::string>& format :
       {std::vector<std::string>{"--format", "csv"}, {"--format", "json"}}) {
    std::vector<std::string> single = {"schedule", "--loans", "-", "--date", "01-02-2026"};
    single.insert(single.end(), format.begin(), format.end());
    // The single run must succeed first, as its output is what the split one is measured against.
    const CommandRun whole = runCommand(folder.path(), single, loans);
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;

    // JSON Lines has no header to leave out.
    std::vector<std::string> split = single;
    // Each job would write its own CSV header, and these would land between the loans of the
    // joined output.
    if (format[1] == "csv") split.push_back("--no-header");
    const CommandRun parallel = runCommandLine(
        folder.path(), "parallel --will-cite --pipe --header : --keep-order --block 20k -j 4 ", split, loans);
    ASSERT_EQ(parallel.exitStatus, 0) << parallel.err;
    // The header the jobs left out is taken from the single run and put back once, after which the
    // two outputs must be equal byte for byte.
    const std::string header = format[1] == "json" ? "" : whole.out.substr(0, whole.out.find('\n') + 1);
    EXPECT_EQ(header + parallel.out, whole.out) << format.back();
  }
}

}  // namespace
}  // namespace qx
