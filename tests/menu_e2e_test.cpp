#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/menu_screen.h"
#include "tests/pty_session.h"

namespace qx::e2e {
namespace {

const std::string kFarewell = ">>>> END OF QUORVALEX RUN ..... GOOD DAY!";
const std::string kAmountPrompt = ">>> AMOUNT OF LOAN (do not use comma or $) ?";
const std::string kAnotherQuestion = "          WOULD YOU LIKE TO TRY ANOTHER COMBINANTION (Y/N)?";

// Eight blank rows, then the farewell line.
std::vector<std::string> farewellScreen() {
  std::vector<std::string> rows(8, "");
  rows.push_back(kFarewell);
  return rows;
}


bool canonicalWithEcho(const termios& modes) {
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

// The program's terminal as a shell expects it back.
void expectTerminalGivenBack(const PtySession& session) {
  EXPECT_TRUE(session.screen().cursorVisible()) << session.screen().dump();
  EXPECT_TRUE(canonicalWithEcho(session.terminalModes()));
}

class MenuE2eTest : public ::testing::Test {
 protected:
  void startMenu() {
    session_ = std::make_unique<PtySession>(std::vector<std::string>{programPath("QX000")}, folder_.path());
    ASSERT_TRUE(session_->waitUntil(showsMenu)) << session_->screen().dump();
  }

  void answer(const std::string& prompt, const std::string& reply) {
    ASSERT_TRUE(session_->waitForText(prompt)) << prompt << "\n" << session_->screen().dump();
    session_->send(reply);
  }

  // From the menu to the question after the first result.
  void calculateOnce() {
    session_->send("E");
    answer(kAmountPrompt, "100000\r");
    answer(">>> INTEREST RATE (ENTER AS A DECIMAL)?", ".12\r");
    answer(">>> TERM OF LOAN IN YEARS?", "30\r");
    answer(">>> NUMBER OF PAYMENTS PER YEAR?", "12\r");
    ASSERT_TRUE(session_->waitForRow(21, kAnotherQuestion)) << session_->screen().dump();
  }

  ScratchFolder folder_;
  std::unique_ptr<PtySession> session_;
};

TEST_F(MenuE2eTest, CalculationStartsByExecAndHandsBackToTheMenu) {
  startMenu();
  const TerminalScreen& screen = session_->screen();
  EXPECT_EQ(screen.cursorRow(), 20);
  EXPECT_EQ(screen.cursorColumn(), 40);
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(session_->runningProgram(), "QX000");

  ASSERT_NO_FATAL_FAILURE(calculateOnce());
  EXPECT_EQ(session_->runningProgram(), "QX005");
  EXPECT_EQ(screen.row(9), "FOR A LOAN OF $ 100000 AT 12 % INTEREST FOR 30 YEARS WITH 12 PAYMENTS PER YEAR");
  EXPECT_EQ(screen.row(12), "                    THE PAYMENT IS:    $1,028.61");
  // Raw while it runs, with signals still on.
  termios modes = session_->terminalModes();
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(modes.c_lflag & ISIG, 0u);

  session_->send("N");
  ASSERT_TRUE(session_->waitUntil(showsMenu)) << screen.dump();
  EXPECT_EQ(session_->runningProgram(), "QX000");

  session_->send("X");
  EXPECT_EQ(session_->waitForExit(), 0);
  EXPECT_EQ(screen.rows(), farewellScreen()) << screen.dump();
  expectTerminalGivenBack(*session_);
  EXPECT_TRUE(folder_.files().empty()) << "no printout expected";
}

struct MenuKeyCase {
  const char* name;
  std::string key;
  bool farewell;
};

TEST_F(MenuE2eTest, KeysThatEndTheRun) {
  const std::vector<MenuKeyCase> cases = {
      {"X", "X", true},
      {"x", "x", true},
      {"letter not on the menu", "F", false},
      {"digit", "7", false},
      {"Enter", "\r", false},
      // One key, whole: its last byte must not read as A and start QX001.
      {"up arrow", "\x1b[A", false},
  };
  for (const MenuKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(startMenu());
    session_->send(c.key);
    EXPECT_EQ(session_->waitForExit(), 0);
    const TerminalScreen& screen = session_->screen();
    if (c.farewell) {
      EXPECT_EQ(screen.rows(), farewellScreen()) << screen.dump();
      EXPECT_EQ(screen.cursorRow(), 10);
    } else {
      std::vector<std::string> rows = kMenuRows;
      rows.push_back("");
      rows.push_back(kLoadingLine);
      EXPECT_EQ(screen.rows(), rows) << screen.dump();
      EXPECT_EQ(screen.cursorRow(), 22);
      EXPECT_EQ(screen.cursorColumn(), static_cast<int>(kLoadingLine.size()) + 1);
    }
    expectTerminalGivenBack(*session_);
  }
}

TEST_F(MenuE2eTest, SpecialKeysTypedIntoAReplyLeaveNoStrayCharacters) {
  startMenu();
  session_->send("E");
  answer(kAmountPrompt,
         "1\x1b[A" "2\x1bOP" "3\x1b[[A" "4\x1bx" "5\x1b[1;5C" "6\x1b[15~" "7\x1b\x1b[B" "8\r");
  answer(">>> INTEREST RATE (ENTER AS A DECIMAL)?", ".1\x1b");
  // Only time tells a lone ESC from the start of a sequence: a fixed wait,
  // well past the console's 100 ms, for the ESC to count as a key of its own.
  session_->settle(400ms);
  session_->send("2\r");
  ASSERT_TRUE(session_->waitForText(">>> TERM OF LOAN IN YEARS?")) << session_->screen().dump();
  EXPECT_TRUE(session_->screen().shows(kAmountPrompt + " 12345678")) << session_->screen().dump();
  EXPECT_TRUE(session_->screen().shows("(ENTER AS A DECIMAL)? .12")) << session_->screen().dump();
  EXPECT_FALSE(session_->screen().shows("Please type")) << session_->screen().dump();
}

TEST_F(MenuE2eTest, EndOfInputDuringAQuestionStopsWithOneLine) {
  startMenu();
  session_->send("E");
  // On a half-typed answer Ctrl-D does nothing: the answer stays.
  answer(kAmountPrompt, "12\x04" "3");
  ASSERT_TRUE(session_->waitForText(kAmountPrompt + " 123")) << session_->screen().dump();
  EXPECT_TRUE(session_->running());
  // Erased with Ctrl-U, the line is empty and Ctrl-D ends the input.
  session_->send("\x15" "12\x7f\x7f\x04");
  EXPECT_EQ(session_->waitForExit(), 1);
  const TerminalScreen& screen = session_->screen();
  const int promptRow = screen.cursorRow() - 2;
  EXPECT_EQ(screen.row(promptRow), kAmountPrompt) << screen.dump();
  EXPECT_EQ(screen.row(promptRow + 1), "QUORVALEX: input ended, QX005 stopped.") << screen.dump();
  expectTerminalGivenBack(*session_);
}

struct StopCase {
  const char* name;
  std::string typed;  // a control key typed, or
  int signal;         // a signal sent
  int status;
};

TEST_F(MenuE2eTest, SignalsGiveTheTerminalBack) {
  const std::vector<StopCase> cases = {
      {"Ctrl-C", "\x03", 0, 128 + SIGINT},
      {"Ctrl-backslash", "\x1c", 0, 128 + SIGQUIT},
      {"SIGTERM", "", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", "", SIGHUP, 128 + SIGHUP},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(startMenu());
    ASSERT_NO_FATAL_FAILURE(calculateOnce());
    // The calculator reads its yes/no key with the cursor hidden.
    ASSERT_FALSE(session_->screen().cursorVisible());
    session_->send(c.typed);
    if (c.signal != 0) session_->signal(c.signal);
    EXPECT_EQ(session_->waitForExit(), c.status);
    expectTerminalGivenBack(*session_);
  }
}

TEST(BrokenOutputE2eTest, OutputPipeWithoutReaderGivesTheTerminalBack) {
  // The keyboard is the terminal, the screen a pipe whose reader is gone:
  // the shell writes into the pipe until a write fails, then starts the menu
  // with SIGPIPE as it found it.
  PtySession session({"/bin/sh", "-c",
                      "{ trap '' PIPE; while printf x 2>/dev/null; do :; done; trap - PIPE; exec " +
                          programPath("QX000") + "; } | true"});
  EXPECT_EQ(session.waitForExit(), 0);
  EXPECT_TRUE(canonicalWithEcho(session.terminalModes()));
}

TEST_F(MenuE2eTest, HangUpEndsTheRun) {
  startMenu();
  session_->hangUp();
  EXPECT_EQ(session_->waitForExit(), 128 + SIGHUP);
}

TEST_F(MenuE2eTest, HandOverToAMissingProgramSaysSoAndFails) {
  const std::string lonelyMenu = folder_.path() + "/QX000";
  std::filesystem::copy_file(programPath("QX000"), lonelyMenu);
  session_ = std::make_unique<PtySession>(std::vector<std::string>{lonelyMenu}, folder_.path());
  ASSERT_TRUE(session_->waitUntil(showsMenu)) << session_->screen().dump();
  session_->send("E");
  EXPECT_EQ(session_->waitForExit(), 127);
  EXPECT_TRUE(session_->screen().shows("QUORVALEX: cannot start QX005")) << session_->screen().dump();
  expectTerminalGivenBack(*session_);
}

struct ScriptCase {
  const char* name;
  std::string keys;
  bool fromFile;  // else through a pipe
  int status;
  bool farewell;  // else the menu with the end-of-input line under it
};

// Keystrokes from a script: each program takes only its own keys, and the
// rest reaches the program started after it.
TEST(ScriptedRunE2eTest, KeysFromAPipeOrFileRunAcrossHandOvers) {
  const std::vector<ScriptCase> cases = {
      {"CR through a pipe", "E100000\r.12\r30\r12\rN", false, 1, false},
      {"LF through a pipe", "E100000\n.12\n30\n12\nN", false, 1, false},
      {"CR LF through a pipe", "E100000\r\n.12\r\n30\r\n12\r\nN", false, 1, false},
      {"CR LF from a file", "E100000\r\n.12\r\n30\r\n12\r\nN", true, 1, false},
      {"Enter as the last key before a hand-over", "E100000\r.12\r30\r12\r\rX", false, 0, true},
      {"CR LF as the last key before a hand-over", "E100000\r\n.12\r\n30\r\n12\r\n\r\nX", false, 0, true},
      {"same from a file", "E100000\r\n.12\r\n30\r\n12\r\n\r\nX", true, 0, true},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::string command;
    if (c.fromFile) {
      std::ofstream(folder.path() + "/keys", std::ios::binary) << c.keys;
      command = "exec " + programPath("QX000") + " < keys";
    } else {
      command = "printf '%s' '" + c.keys + "' | exec " + programPath("QX000");
    }
    PtySession session({"/bin/sh", "-c", command}, folder.path());
    EXPECT_EQ(session.waitForExit(), c.status);
    std::vector<std::string> rows = farewellScreen();
    if (!c.farewell) {
      rows = kMenuRows;
      rows.push_back("QUORVALEX: input ended, QX000 stopped.");
    }
    EXPECT_EQ(session.screen().rows(), rows) << session.screen().dump();
  }
}

}  // namespace
}  // namespace qx::e2e
