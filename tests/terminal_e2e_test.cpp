/*
 * Runs whole programs on a pseudo-terminal and checks what a user would meet: the screen, the
 * cursor, the terminal modes, the exit status and the raw output. The fixture holds one session
 * and one scratch folder; its helpers work on that session, so a program must be started before
 * they are used. A test then waits for something on the screen, sends keys and looks at the
 * result. A failed ASSERT leaves only the helper it stands in, so a test that must not go on wraps
 * the call in ASSERT_NO_FATAL_FAILURE.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/menu_screen.h"
#include "tests/pty_session.h"

namespace qx::e2e {
namespace {

const std::string kAmountPrompt = ">>> AMOUNT OF LOAN (do not use comma or $) ?";
const std::string kAnotherQuestion = "WOULD YOU LIKE TO TRY ANOTHER COMBINANTION (Y/N)?";
const std::string kNotText = "Please type that again: a character could not be read.";
// 61 characters, so on 60 columns the final Y wraps onto the second row.
const std::string kSizeLine = "THIS TERMINAL IS 60x20; QUORVALEX NEEDS 80x25 - PRESS ANY KEY";

// Both flags must be set, as a shell expects them. One of them cleared is enough for false, which
// the tests take as the program having its own modes again.
bool canonicalWithEcho(const termios& modes) {
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

// The search goes on one character behind each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t count(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

class TerminalE2eTest : public ::testing::Test {
 protected:
  // A second call replaces the session: the new one is built before the old one is destroyed, and
  // its output starts empty.
  void start(const std::string& program, PtyTerminal terminal = {}) {
    session_ = std::make_unique<PtySession>(std::vector<std::string>{programPath(program)}, folder_.path(),
                                            terminal);
  }
  // Sends the reply only after the prompt has come. If it does not come, nothing is sent and the
  // test fails here.
  void answer(const std::string& prompt, const std::string& reply) {
    ASSERT_TRUE(session_->waitForText(prompt)) << prompt << "\n" << session_->screen().dump();
    session_->send(reply);
  }
  // Ctrl-Z, then the shell's prompt over the screen, then SIGCONT as `fg` sends it.
  void suspendAndResume() {
    session_->send("\x1a");
    ASSERT_TRUE(waitForStop()) << session_->screen().dump();
    // The result is dropped on purpose: the stop can be noticed before the last output has been
    // read, and the check below reports a cursor that stays hidden.
    session_->waitUntil([](const TerminalScreen& screen) { return screen.cursorVisible(); });
    EXPECT_TRUE(canonicalWithEcho(session_->terminalModes()));
    EXPECT_TRUE(session_->screen().cursorVisible()) << session_->screen().dump();
    // Wipes the screen and puts a shell's lines on it, so that a program which repaints nothing
    // cannot pass for one that restored its screen.
    session_->scribble("\x1b[H\x1b[2J[1]+  Stopped                 QX000\r\n$ fg\r\n");
    session_->signal(SIGCONT);
  }
  // The calculator from the menu, `digits` typed at its first question
  // and shown: the program waits for the next key.
  void typeAtTheAmountPrompt(const std::string& digits) {
    start("QX000");
    ASSERT_TRUE(session_->waitUntil(showsMenu)) << session_->screen().dump();
    session_->send("E");
    answer(kAmountPrompt, digits);
    // Waiting for the echo proves that the program has taken these digits before the caller
    // suspends it or resizes the terminal.
    ASSERT_TRUE(session_->waitForText(kAmountPrompt + " " + digits)) << session_->screen().dump();
  }
  // Looks up to 500 times with 10 ms between, about five seconds, and asks once more after the
  // last wait.
  bool waitForStop() {
    for (int tries = 0; tries < 500 && !session_->stopped(); ++tries) session_->settle(10ms);
    return session_->stopped();
  }

  // Declared before the session, so it is destroyed after it: the folder outlives the program's
  // session.
  ScratchFolder folder_;
  std::unique_ptr<PtySession> session_;
};

TEST_F(TerminalE2eTest, CtrlCAtAQuestionLeavesTheShellPromptOnALineOfItsOwn) {
  start("QX005");
  ASSERT_NO_FATAL_FAILURE(answer(kAmountPrompt, "12"));
  ASSERT_TRUE(session_->waitForText(kAmountPrompt + " 12")) << session_->screen().dump();
  const int questionRow = session_->screen().cursorRow();
  session_->send("\x03");
  // The shell's convention for an end by signal: 128 + 2 = 130.
  EXPECT_EQ(session_->waitForExit(), 128 + SIGINT);
  // The terminal itself may echo "^C" once its modes are given back.
  const TerminalScreen& screen = session_->screen();
  EXPECT_EQ(screen.cursorRow(), questionRow + 1) << screen.dump();
  EXPECT_EQ(screen.row(questionRow), kAmountPrompt + " 12") << screen.dump();
  const std::string echoed = screen.row(questionRow + 1);
  EXPECT_TRUE(echoed == "" || echoed == "^C") << screen.dump();
  // Columns count from 1: an empty row leaves the cursor in column 1, an echoed "^C" in column 3.
  EXPECT_EQ(screen.cursorColumn(), static_cast<int>(echoed.size()) + 1) << screen.dump();
  EXPECT_TRUE(canonicalWithEcho(session_->terminalModes()));
}

TEST_F(TerminalE2eTest, Utf8NamesAreEchoedEditedAndPrintedAsTyped) {
  // Both settings are made before the program starts, since a process gets its environment at its
  // start.
  ScopedSetting printer("QUORVALEX_PRINTER", folder_.path() + "/printout.txt");
  ScopedSetting state("QUORVALEX_STATE_DIR", folder_.path() + "/state");
  start("QX002");
  answer("or press RETURN to use System Date:", "\r");
  // Latin-1 bytes are no UTF-8: refused, and the question comes again.
  answer("NAME FOR SCHEDULE:", "JOS\xc9\r");
  ASSERT_TRUE(session_->waitForText(kNotText)) << session_->screen().dump();
  // The literals are split because a hex escape takes every hex digit that follows: the A behind
  // \x8d would become part of it. The X is typed only to be erased by the backspace.
  session_->send("JOS\xc3\x89 GARC\xc3\x8d" "AX\x7f MU\xc3\x91OZ");
  ASSERT_TRUE(session_->waitForText("NAME FOR SCHEDULE: JOS\xc3\x89 GARC\xc3\x8d" "A MU\xc3\x91OZ"))
      << session_->screen().dump();
  // The prompt and its blank take 19 columns and the name 17, so the cursor waits in column 37.
  // Counted in bytes it would be 40, as three of the letters take two bytes each.
  EXPECT_EQ(session_->screen().cursorColumn(), 37);
  session_->send("\r");
  // Ctrl-U erases the whole line typed so far, and the reply starts afresh behind it.
  answer("STREET ADDRESS:", "WRONG STREET\x15" "N\xc2\xba 3");
  ASSERT_TRUE(session_->waitForText("STREET ADDRESS: N\xc2\xba 3")) << session_->screen().dump();
  EXPECT_FALSE(session_->screen().shows("WRONG")) << session_->screen().dump();
  session_->send("\r");
  // Ctrl-W erases BONN but leaves the blank before it, which the backspace then takes. The
  // printout below is checked for a line without that blank.
  answer("CITY - STATE - ZIP:", "M\xc3\x9cNCHEN BONN\x17\x7f");
  ASSERT_TRUE(session_->waitUntil([](const TerminalScreen& screen) {
    // The city alone is on the screen before the erasing too, so BONN must also be gone.
    return screen.shows("CITY - STATE - ZIP: M\xc3\x9cNCHEN") && !screen.shows("BONN");
  })) << session_->screen().dump();
  session_->send("\r");
  // Valid UTF-8 but not a number, so it is refused with another message than the Latin-1 bytes
  // were.
  answer("TAX", "1\xc2\xbd\r");
  ASSERT_TRUE(session_->waitForText("Please type one number.")) << session_->screen().dump();
  // The remaining answers are typed ahead in one go, the repeated tax rate first.
  session_->send(".22\r10000\r.12\r1\r11\r1985\r1\r");
  ASSERT_TRUE(session_->waitUntil(showsMenu)) << session_->screen().dump();
  session_->send("X");
  EXPECT_EQ(session_->waitForExit(), 0);

  // Read only after the program has exited, when its output file is complete.
  std::ifstream file(folder_.path() + "/printout.txt");
  const std::string printout((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(printout.find("   JOS\xc3\x89 GARC\xc3\x8d" "A MU\xc3\x91OZ\n"), std::string::npos) << printout;
  EXPECT_NE(printout.find("   N\xc2\xba 3\n"), std::string::npos) << printout;
  EXPECT_NE(printout.find("   M\xc3\x9cNCHEN\n"), std::string::npos) << printout;
}

TEST_F(TerminalE2eTest, SuspendedAtTheMenuTheScreenComesBackAndKeysNeedNoEnter) {
  start("QX000");
  ASSERT_TRUE(session_->waitUntil(showsMenu)) << session_->screen().dump();
  const std::vector<std::string> before = session_->screen().rows();
  const bool cursorBefore = session_->screen().cursorVisible();
  ASSERT_NO_FATAL_FAILURE(suspendAndResume());
  ASSERT_TRUE(session_->waitUntil(showsMenu)) << session_->screen().dump();
  // The menu can be recognized before the last of the repaint has arrived. This wait allows for
  // that, and the comparisons below report what still differs.
  session_->waitUntil([&](const TerminalScreen& screen) {
    return screen.rows() == before && screen.cursorVisible() == cursorBefore;
  });
  EXPECT_EQ(session_->screen().rows(), before);
  EXPECT_EQ(session_->screen().cursorVisible(), cursorBefore);
  EXPECT_FALSE(canonicalWithEcho(session_->terminalModes()));
  // One key, no Enter: the calculator starts.
  session_->send("E");
  ASSERT_TRUE(session_->waitForText(kAmountPrompt)) << session_->screen().dump();
}

TEST_F(TerminalE2eTest, SuspendedWhileTypingTheAnswerIsStillThere) {
  ASSERT_NO_FATAL_FAILURE(typeAtTheAmountPrompt("1000"));
  const std::vector<std::string> before = session_->screen().rows();
  const int cursorRow = session_->screen().cursorRow();
  const int cursorColumn = session_->screen().cursorColumn();
  ASSERT_NO_FATAL_FAILURE(suspendAndResume());
  ASSERT_TRUE(session_->waitUntil([&](const TerminalScreen& screen) { return screen.rows() == before; }))
      << session_->screen().dump();
  session_->waitUntil([&](const TerminalScreen& screen) {
    return screen.cursorRow() == cursorRow && screen.cursorColumn() == cursorColumn;
  });
  EXPECT_EQ(session_->screen().cursorRow(), cursorRow);
  EXPECT_EQ(session_->screen().cursorColumn(), cursorColumn);
  // The 1000 typed before the stop and these two zeros must make 100000, which shows that the
  // half-typed answer was kept.
  session_->send("00\r");
  ASSERT_TRUE(session_->waitForText(">>> INTEREST RATE (ENTER AS A DECIMAL)?")) << session_->screen().dump();
  EXPECT_TRUE(session_->screen().shows(kAmountPrompt + " 100000")) << session_->screen().dump();
}

// At a schedule page the cursor is hidden: the shell gets it back while the
// program is stopped, and the page gets it hidden again.
TEST_F(TerminalE2eTest, SuspendedAtASchedulePageTheShellHasACursor) {
  ScopedSetting state("QUORVALEX_STATE_DIR", folder_.path() + "/state");
  start("QX001");
  answer("> TAX RATE ?", "0\r100000\r.12\r40\r1\r1990\r");
  ASSERT_TRUE(session_->waitForText("Type P to proceed, type S to end schedule.")) << session_->screen().dump();
  // The page's text can arrive before the sequence that hides the cursor, so its hiding is waited
  // for separately.
  session_->waitUntil([](const TerminalScreen& screen) { return !screen.cursorVisible(); });
  ASSERT_FALSE(session_->screen().cursorVisible()) << session_->screen().dump();
  const std::vector<std::string> before = session_->screen().rows();
  ASSERT_NO_FATAL_FAILURE(suspendAndResume());
  ASSERT_TRUE(session_->waitUntil([&](const TerminalScreen& screen) { return screen.rows() == before; }))
      << session_->screen().dump();
  session_->waitUntil([](const TerminalScreen& screen) { return !screen.cursorVisible(); });
  EXPECT_FALSE(session_->screen().cursorVisible()) << session_->screen().dump();
  session_->send("P");
  ASSERT_TRUE(session_->waitForText("YEAR")) << session_->screen().dump();
}

TEST_F(TerminalE2eTest, ResizingTheTerminalBreaksNoReadAndNoWrite) {
  // The new sizes come while the program waits for the next key.
  ASSERT_NO_FATAL_FAILURE(typeAtTheAmountPrompt("100"));
  // A size change can interrupt a waiting read. The digits on both sides of it, 100 and 000, must
  // still join to 100000.
  session_->resize(30, 100);
  session_->resize(25, 80);
  session_->send("000\r");
  ASSERT_TRUE(session_->waitForText(">>> INTEREST RATE (ENTER AS A DECIMAL)?")) << session_->screen().dump();
  EXPECT_TRUE(session_->screen().shows(kAmountPrompt + " 100000")) << session_->screen().dump();
  session_->send(".12\r30\r12\r");
  ASSERT_TRUE(session_->waitForText(kAnotherQuestion)) << session_->screen().dump();
}

// A terminal that takes no escape sequences gets none in a whole run, from
// the menu to the calculator and back; keys are still read one by one.
TEST_F(TerminalE2eTest, DumbOrUnknownTerminalGetsNoEscapeSequence) {
  for (const char* term : {"dumb", ""}) {
    SCOPED_TRACE(std::string("TERM=") + term);
    start("QX000", PtyTerminal{.term = term});
    answer("Enter your Selection --->", "E");
    answer(kAmountPrompt, "100000\r");
    answer(">>> INTEREST RATE (ENTER AS A DECIMAL)?", ".12\r");
    answer(">>> TERM OF LOAN IN YEARS?", "30\r");
    answer(">>> NUMBER OF PAYMENTS PER YEAR?", "12\r");
    answer(kAnotherQuestion, "N");
    // Plain text scrolls: the menu is back when its last row comes a second time.
    ASSERT_TRUE(session_->waitUntil([&](const TerminalScreen&) {
      // Counted in the raw output, where the first menu's line stays even after it has scrolled
      // off the screen.
      return count(session_->output(), "Enter your Selection --->") == 2;
    })) << session_->screen().dump();
    session_->send("X");
    EXPECT_EQ(session_->waitForExit(), 0) << session_->screen().dump();
    // The raw bytes are searched because the emulated screen would show no trace of an escape
    // sequence.
    EXPECT_EQ(session_->output().find('\x1b'), std::string::npos) << session_->screen().dump();
    EXPECT_TRUE(session_->screen().shows("END OF QUORVALEX RUN")) << session_->screen().dump();
  }
}

TEST_F(TerminalE2eTest, SmallTerminalIsToldOnceARun) {
  start("QX000", PtyTerminal{.rows = 20, .columns = 60});
  // The two rows are joined to undo the wrap after column 60.
  const auto showsSizeLine = [](const TerminalScreen& screen) {
    return (screen.row(1) + screen.row(2)) == kSizeLine;
  };
  ASSERT_TRUE(session_->waitUntil(showsSizeLine)) << session_->screen().dump();
  // That the line waits for a key shows only as nothing else coming: a
  // fixed wait is the only honest check.
  session_->settle(200ms);
  EXPECT_EQ(session_->runningProgram(), "QX000");
  EXPECT_FALSE(session_->screen().shows("SELECT")) << session_->screen().dump();
  session_->send(" ");
  ASSERT_TRUE(session_->waitForText("Enter your Selection --->")) << session_->screen().dump();
  // The calculator and the menu after it do not say it again.
  session_->send("E");
  answer(kAmountPrompt, "100000\r.12\r30\r12\r");
  answer(kAnotherQuestion, "N");
  ASSERT_TRUE(session_->waitForText("Enter your Selection --->")) << session_->screen().dump();
  session_->send("X");
  EXPECT_EQ(session_->waitForExit(), 0);
  // The raw output of the whole run is counted, as later screens overwrite the line.
  EXPECT_EQ(count(session_->output(), "PRESS ANY KEY"), 1u);
}

TEST_F(TerminalE2eTest, TerminalOfTheFullSizeIsNotTold) {
  start("QX000");
  ASSERT_TRUE(session_->waitUntil(showsMenu)) << session_->screen().dump();
  // In the small terminal the line comes before the menu, so once the menu shows it can no longer
  // be pending.
  EXPECT_EQ(count(session_->output(), "PRESS ANY KEY"), 0u);
}

}  // namespace
}  // namespace qx::e2e
