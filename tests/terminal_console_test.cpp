#include "console/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "testing/virtual_console.h"
#include "tests/pty_session.h"

namespace qx {
namespace {

using e2e::TerminalScreen;

struct LayoutCase {
  const char* name;
  std::string keys;
  std::function<void(Console&)> run;
};

// Everything the screen shows, in one comparable text.
struct ScreenState {
  std::vector<std::string> rows;
  std::vector<std::string> reverse;
  int cursorRow;
  int cursorColumn;
  bool cursorVisible;

  bool operator==(const ScreenState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ScreenState& state) {
  for (size_t r = 0; r < state.rows.size(); ++r) {
    out << "\n" << r + 1 << "|" << state.rows[r] << "|" << state.reverse[r];
  }
  return out << "\ncursor " << state.cursorRow << "," << state.cursorColumn
             << (state.cursorVisible ? " visible" : " hidden");
}

// Behind the 80th character the cursor waits in column 81, which only a
// wider terminal can show.
ScreenState stateOf(const VirtualConsole& console, int width) {
  ScreenState state{{}, {}, console.cursorRow(), std::min(console.cursorColumn(), width),
                    console.cursorVisible()};
  for (int r = 1; r <= kRows; ++r) {
    state.rows.push_back(console.row(r));
    state.reverse.push_back(console.reverseMask(r));
  }
  return state;
}

ScreenState stateOf(const TerminalScreen& screen) {
  ScreenState state{{}, {}, screen.cursorRow(), screen.cursorColumn(), screen.cursorVisible()};
  for (int r = 1; r <= kRows; ++r) {
    state.rows.push_back(screen.row(r));
    state.reverse.push_back(screen.reverseMask(r));
  }
  return state;
}

// Feeds `screen` what the master side of a pseudo-terminal reads until the
// other side is closed; false if it is still open after a generous wait.
bool readToTheEnd(int master, TerminalScreen& screen) {
  pollfd request{master, POLLIN, 0};
  char buffer[4096];
  while (poll(&request, 1, 10000) == 1) {
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) return true;
    screen.feed(std::string_view(buffer, static_cast<size_t>(count)));
  }
  return false;
}

// Runs `c` on a TerminalConsole whose terminal is a pseudo-terminal, and
// gives what a terminal of 25 rows and `width` columns shows afterwards.
ScreenState onTerminal(const LayoutCase& c, int width) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = static_cast<unsigned short>(width);
  EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  TerminalScreen screen(kRows, width);
  {
    // CI may run with no TERM at all.
    e2e::ScopedSetting term("TERM", "xterm");
    TerminalConsole console(slave, slave);
    // Keys only once the terminal is raw, or the terminal would echo them.
    EXPECT_EQ(write(master, c.keys.data(), c.keys.size()), static_cast<ssize_t>(c.keys.size()));
    console.beginProgram();
    c.run(console);
    // What the next key read would send out first.
    console.flush();
    // The console's side of the terminal becomes /dev/null: with no slave
    // left open the master reads what was written, then its end (EIO). What
    // the console writes when it goes is not on this terminal.
    const int nowhere = open("/dev/null", O_RDWR);
    EXPECT_EQ(dup2(nowhere, slave), slave);
    close(nowhere);
    EXPECT_TRUE(readToTheEnd(master, screen)) << "the terminal's output did not end";
  }
  close(slave);
  close(master);
  return stateOf(screen);
}

ScreenState onVirtualConsole(const LayoutCase& c, int width) {
  VirtualConsole console;
  console.type(c.keys);
  console.beginProgram();
  c.run(console);
  return stateOf(console, width);
}

const std::vector<LayoutCase> kLayoutCases = {
    {"eighty characters and a line end take one row", "",
     [](Console& c) {
       c.printLine(std::string(80, 'a'));
       c.printLine("next");
     }},
    {"longer text wraps at column eighty", "", [](Console& c) { c.print(std::string(85, 'b')); }},
    {"eighty characters leave the cursor on their row", "", [](Console& c) { c.print(std::string(80, 'c')); }},
    {"tabs and tab-to", "",
     [](Console& c) {
       c.printLine("\tA");
       c.print("1234567\tB");
       c.tabTo(30);
       c.print("C");
       c.tabTo(5);
       c.print("D");
     }},
    {"scrolls at the bottom row", "",
     [](Console& c) {
       for (int i = 1; i <= 30; ++i) c.printLine("line " + std::to_string(i));
       c.print("end");
     }},
    {"full bottom row scrolls only when more text comes", "",
     [](Console& c) {
       for (int i = 1; i <= 24; ++i) c.printLine("row " + std::to_string(i));
       c.print(std::string(80, 'z'));
     }},
    {"clear and move the cursor", "",
     [](Console& c) {
       c.print("gone");
       c.clear();
       c.print("abcdef");
       c.moveCursor(1, 3);
       c.print("X");
       c.moveCursor(30, 90);
       c.print("Z");
       c.moveCursor(10, 79);
       c.print("wrap");
     }},
    {"reverse video error text", "",
     [](Console& c) {
       c.print("a");
       c.reverseVideo();
       c.print(" ***ERROR*** ");
       c.normalVideo();
       c.printLine("b");
       c.showCursor();
     }},
    {"typed reply with backspace", "hello\x7f\x7fp\r",
     [](Console& c) {
       c.askText("NAME");
       c.printLine("after");
     }},
    {"backspace back over the wrap", "abc\x7f\x7f\x7f" "d\r",
     [](Console& c) {
       c.print(std::string(78, 'x'));
       c.readLine();
     }},
    {"backspace on the last column", "a\x7f" "b\r",
     [](Console& c) {
       c.print(std::string(79, 'y'));
       c.readLine();
       c.print("next");
     }},
    {"UTF-8 name typed and edited by character", "JOS\xc3\x89 GARC\xc3\x8d" "A MU\xc3\x91\xc3\x91\x7fOZ\r",
     [](Console& c) {
       c.askText("NAME");
       c.printLine("M\xc3\x9cNCHEN\tN\xc2\xba 3");
     }},
    {"UTF-8 text wraps at eighty columns, not eighty bytes", "",
     [](Console& c) { c.print(std::string(10, 'x') + [] {
       std::string umlauts;
       for (int i = 0; i < 75; ++i) umlauts += "\xc3\xbc";
       return umlauts;
     }()); }},
    {"wide characters take two columns and do not split at the wrap", "\xe5\xb1\xb1\xe7\x94\xb0\x7f\r",
     [](Console& c) {
       c.print(std::string(77, 'w'));
       c.askText("");
       c.print("\xe6\x9d\xb1\xe4\xba\xac");
       c.tabTo(9);
       c.print("|");
     }},
    {"word and line erased", "ONE TWO  \x17" "THREE\x15" "FOUR FIVE\x17\r",
     [](Console& c) { c.askText("NAME"); }},
};

// The case's name in words, as one word: "tabs and tab-to", 80 columns
// becomes TabsAndTabTo_80Columns.
std::string testName(const ::testing::TestParamInfo<std::tuple<LayoutCase, int>>& info) {
  std::string name;
  bool wordStarts = true;
  for (char c : std::string(std::get<0>(info.param).name)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      wordStarts = true;
      continue;
    }
    name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    wordStarts = false;
  }
  return name + "_" + std::to_string(std::get<1>(info.param)) + "Columns";
}

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class TerminalConsoleLayout : public ::testing::TestWithParam<std::tuple<LayoutCase, int>> {};

// The terminal must put every character where the virtual console of the
// unit tests does, or those tests prove nothing about the real screen; on a
// wider terminal too, where the console wraps at 80 by itself.
TEST_P(TerminalConsoleLayout, TerminalShowsWhatTheVirtualConsoleShows) {
  const auto& [c, width] = GetParam();
  EXPECT_EQ(onTerminal(c, width), onVirtualConsole(c, width));
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalConsoleLayout,
                         ::testing::Combine(::testing::ValuesIn(kLayoutCases), ::testing::Values(kColumns, 100)),
                         testName);

}  // namespace
}  // namespace qx
