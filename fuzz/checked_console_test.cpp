/*
 * Tries the checked console and the whole-run check on small scripted programs. Rows around the
 * column limit are judged on a fresh console each, replies must stay out of the program text, and
 * the search for NaN and Inf is tried on plain strings. Last, tiny programs with one fault each
 * must abort the process, while one that repeats the user's own words must not.
 */
#include "fuzz/checked_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/program_run.h"

namespace qx {
namespace {

struct RowCase {
  const char* name;
  std::function<void(CheckedConsole&)> run;
  bool overlong;
};

const std::string k(int count) { return std::string(count, 'x'); }

// From column 70, 11 characters end at 80 and 12 at 81. The figure cases turn on the stretch
// allowed: 75 columns and " 12345 " end at 82 but count as 78, while 79 columns and " 5 " also end
// at 82 and count in full.
const std::vector<RowCase> kRowCases = {
    {"an 80-column row", [](CheckedConsole& c) { c.printLine(k(80)); }, false},
    {"81 columns", [](CheckedConsole& c) { c.printLine(k(81)); }, true},
    {"81 columns in two prints", [](CheckedConsole& c) { c.print(k(40)); c.printLine(k(41)); }, true},
    {"81 columns on the last, unfinished row", [](CheckedConsole& c) { c.print(k(81)); }, true},
    {"a tab that carries the row past 80", [](CheckedConsole& c) { c.print(k(75) + "\tx"); }, true},
    {"from column 70 to 80", [](CheckedConsole& c) { c.moveCursor(5, 70); c.print(k(11)); }, false},
    {"from column 70 to 81", [](CheckedConsole& c) { c.moveCursor(5, 70); c.print(k(12)); }, true},
    {"a cleared row starts afresh", [](CheckedConsole& c) { c.print(k(50)); c.clear(); c.print(k(50)); }, false},
    {"a typed reply that wraps",
     [](CheckedConsole& c) { c.type(k(100) + "\r"); c.askText("NAME"); }, false},
    {"free-format figures wider than their narrowest",
     [](CheckedConsole& c) { c.print(k(75)); c.printNumber(12345.0f); }, false},
    {"a layout past 80 with its figures at their narrowest",
     [](CheckedConsole& c) { c.print(k(79)); c.printNumber(5.0f); }, true},
    {"a figure too wide for its picture field",
     [](CheckedConsole& c) { c.print(k(70)); c.printMasked("  $$###,.##", {12345678.0f}); }, false},
    {"a literal percent sign is no overflowed field",
     [](CheckedConsole& c) { c.print(k(78)); c.printMasked(" ##%", {5.0f}); }, true},
};

TEST(CheckedConsole, FindsTheProgramsRowsPastColumn80) {
  for (const RowCase& rowCase : kRowCases) {
    CheckedConsole console;
    rowCase.run(console);
    EXPECT_EQ(console.overlongRow().has_value(), rowCase.overlong) << rowCase.name;
  }
}

TEST(CheckedConsole, KeepsRepliesApartFromTheProgramsText) {
  CheckedConsole console;
  // The literal is split because \x7fC would be read as one hex escape. Backspace takes the B
  // away, and the lone Enter answers the second question.
  console.type("AB\x7f" "C\r\rInf\r");
  EXPECT_EQ(console.askText("FIRST"), "AC");
  EXPECT_EQ(console.askLine("EMPTY"), "");
  EXPECT_EQ(console.askText("THIRD", false), "Inf");
  // The empty answer is missing here, since a line without echoed keys adds no reply.
  EXPECT_EQ(console.replies(), (std::vector<std::string>{"AC", "Inf"}));
  EXPECT_EQ(console.programText(), "FIRST? \nEMPTY\nTHIRD\n");
}

TEST(NonFiniteFigure, IsNaNOrInfThatNoReplyHolds) {
  struct Case {
    std::string text;
    std::vector<std::string> replies;
    std::string_view found;
  };
  // A reply excuses only the word it contains: "NaN" doesn't excuse Inf, while "Infield" does.
  // Case matters, so "nan inf" passes.
  const std::vector<Case> cases = {
      {" 1.5  $2.00", {}, ""},
      {"PAYMENT  NaN ", {}, "NaN"},
      {"   %Inf", {"1"}, "Inf"},
      {"   %-Inf", {"NaN"}, "Inf"},
      {"NAME: Infield", {"Infield"}, ""},
      {"INFO nan inf", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(nonFiniteFigure(c.text, c.replies), c.found) << c.text;
}

// The programs the whole-run check is tried on: each prints one thing.
Transfer printsNaN(Runtime& runtime) {
  runtime.console.printNumber(std::numeric_limits<float>::quiet_NaN());
  return Transfer::endRun();
}
Transfer printsInfOnPaper(Runtime& runtime) {
  runtime.printer.printNumber(std::numeric_limits<float>::infinity());
  runtime.printer.endLine();
  return Transfer::endRun();
}
Transfer printsARowTooLong(Runtime& runtime) {
  runtime.console.printLine(std::string(81, '-'));
  return Transfer::endRun();
}
// One past QX005, the last name the run accepts.
Transfer handsOverToNoProgram(Runtime&) { return Transfer::handOver("QX006"); }
Transfer echoesItsReplies(Runtime& runtime) {
  // Has no exit of its own; the run ends when a question finds no keys left and InputEnded is
  // thrown.
  for (;;) runtime.console.printLine(runtime.console.askText("AMOUNT"));
}

TEST(ProgramRunDeathTest, StopsOnEachFaultOfARun) {
  // Two replies, "NaN" and "1". The death cases pass a size of 0, as their programs read nothing.
  const uint8_t keys[] = {'N', 'a', 'N', '\r', '1', '\r'};
  EXPECT_DEATH(runProgramOnKeys(printsNaN, keys, 0), "non-finite figure on the screen");
  EXPECT_DEATH(runProgramOnKeys(printsInfOnPaper, keys, 0), "non-finite figure on paper");
  EXPECT_DEATH(runProgramOnKeys(printsARowTooLong, keys, 0), "screen row past column 80");
  EXPECT_DEATH(runProgramOnKeys(handsOverToNoProgram, keys, 0), "hand-over to no program");
  // The user's own "NaN", shown back, is no figure; the keys running out
  // ends the run.
  runProgramOnKeys(echoesItsReplies, keys, sizeof keys);
}

}  // namespace
}  // namespace qx
