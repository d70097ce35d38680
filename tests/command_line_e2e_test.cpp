// The suite as a shell sees it: options, exit statuses, what goes to stderr,
// and the printout journal, with every program in a real terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "program/version.h"
#include "tests/menu_screen.h"
#include "tests/pty_session.h"

namespace qx::e2e {
namespace {

// The help, bad-argument and arithmetic-setting tests loop over these names, since the programs
// must answer alike.
const std::vector<std::string> kPrograms = {"QX000", "QX001", "QX002", "QX003", "QX004", "QX005"};

// What a shell is left with after one command.
struct Finished {
  // Empty when there is no exit status to report. An empty optional equals no number, so comparing
  // it with the expected status then fails.
  std::optional<int> status;
  std::vector<std::string> rows;  // the terminal's
  std::string out;                // stdout, when it went to a file
  std::string error;              // stderr, always a file
  // True when the cursor is visible and the terminal is back in line mode with echo.
  bool terminalAsBefore = false;
};

// Runs `command` from a shell in a terminal that shows "BEFORE" already;
// stderr goes to a file, and so does stdout unless `outToTerminal`.
Finished runInTerminal(const std::string& command, bool outToTerminal) {
  ScratchFolder folder;
  const std::string redirections = std::string(outToTerminal ? "" : " >out") + " 2>err";
  // exec replaces the shell with the command, so the exit status is the command's own. BEFORE is
  // printed first so that a program that clears or writes to the screen gives itself away in
  // `rows`.
  PtySession session({"/bin/sh", "-c", "echo BEFORE; exec " + command + redirections}, folder.path());
  Finished finished;
  finished.status = session.waitForExit();
  finished.rows = session.screen().rows();
  // With stdout on the terminal there is no such file, and contentsOf then gives "".
  finished.out = contentsOf(folder / "out");
  finished.error = contentsOf(folder / "err");
  // Read after the exit, so these are the modes that the command left behind.
  const termios modes = session.terminalModes();
  finished.terminalAsBefore = session.screen().cursorVisible() && (modes.c_lflag & ICANON) != 0 &&
                              (modes.c_lflag & ECHO) != 0;
  return finished;
}

TEST(CommandLineE2eTest, HelpAndVersionPrintAndEndWithoutTouchingTheScreen) {
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    // The help goes to a file, which keeps its lines free of the terminal's wrapping and leaves
    // BEFORE as the only row expected on the screen.
    const Finished help = runInTerminal(programPath(program) + " --help", false);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(program + " (QUORVALEX): ")) << help.out;
    EXPECT_NE(help.out.find("\nExit status:\n"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("man quorvalex"), std::string::npos) << help.out;
    EXPECT_EQ(help.error, "");
    // No menu, no questions: the screen keeps what the shell had.
    EXPECT_EQ(help.rows, std::vector<std::string>{"BEFORE"});
    EXPECT_TRUE(help.terminalAsBefore);

    const Finished shortHelp = runInTerminal(programPath(program) + " -h", false);
    EXPECT_EQ(shortHelp.status, 0);
    // Both spellings must give the same text, so the checks on its content above hold for -h as
    // well.
    EXPECT_EQ(shortHelp.out, help.out);

    // The version goes to the terminal: the exact rows show that the program adds its one line
    // below BEFORE and clears nothing.
    const Finished version = runInTerminal(programPath(program) + " --version", true);
    EXPECT_EQ(version.status, 0);
    const std::vector<std::string> rows = {"BEFORE", program + " (QUORVALEX) " + QUORVALEX_VERSION};
    EXPECT_EQ(version.rows, rows);
    EXPECT_EQ(version.error, "");
    EXPECT_TRUE(version.terminalAsBefore);
  }
}

TEST(CommandLineE2eTest, BadOptionOrArgumentIsOneLineOnStderrAndStatusTwo) {
  for (const std::string& program : kPrograms) {
    // One unknown option and one argument where none is taken; the message must repeat the
    // offending word.
    for (const std::string bad : {"--verbose", "JONES"}) {
      SCOPED_TRACE(program + " " + bad);
      const Finished finished = runInTerminal(programPath(program) + " " + bad, true);
      EXPECT_EQ(finished.status, 2);
      EXPECT_EQ(finished.rows, std::vector<std::string>{"BEFORE"});
      EXPECT_TRUE(finished.error.starts_with(program + ": ")) << finished.error;
      EXPECT_NE(finished.error.find(bad), std::string::npos) << finished.error;
      EXPECT_TRUE(finished.error.ends_with(" --help)\n")) << finished.error;
      // Together with the check that the text ends in "\n", a count of one proves that the message
      // is a single line.
      EXPECT_EQ(std::count(finished.error.begin(), finished.error.end(), '\n'), 1);
      EXPECT_TRUE(finished.terminalAsBefore);
    }
  }
}

TEST(CommandLineE2eTest, UnknownArithmeticSettingIsOneLineAndStatusTwoBeforeTheScreen) {
  for (const std::string& program : kPrograms) {
    SCOPED_TRACE(program);
    // env sets the variable because exec would take a leading NAME=value for the name of the
    // program to run.
    const Finished finished = runInTerminal("env QUORVALEX_ARITHMETIC=double " + programPath(program), true);
    EXPECT_EQ(finished.status, 2);
    EXPECT_EQ(finished.rows, std::vector<std::string>{"BEFORE"});
    EXPECT_EQ(finished.error, program + ": QUORVALEX_ARITHMETIC=double: must be single or exact\n");
    EXPECT_TRUE(finished.terminalAsBefore);
  }
}

TEST(CommandLineE2eTest, DiagnosticsGoToStderrAndTheStatusSaysWhatHappened) {
  ScratchFolder lonely;
  // The menu is copied into a folder without the other programs. It looks for the next one beside
  // itself, so the hand-over fails there with status 127.
  std::filesystem::copy_file(programPath("QX000"), lonely / "QX000");
  struct Case {
    const char* name;
    std::string command;
    int status;
    std::string error;  // its start
  };
  // In the first case E starts QX005, which reads "12" as a half-typed answer and then meets the
  // end of the pipe, so the message names QX005 and not the menu.
  const std::vector<Case> cases = {
      {"input ended", "printf 'E12' | " + programPath("QX000"), 1, "QUORVALEX: input ended, QX005 stopped.\n"},
      {"next program missing", "printf 'E' | " + (lonely / "QX000"), 127,
       "QUORVALEX: cannot start QX005 (" + (lonely / "QX005") + "): No such file or directory\n"},
      {"ended by X", "printf 'X' | " + programPath("QX000"), 0, ""},
      {"key not on the menu", "printf 'F' | " + programPath("QX000"), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pipe sits inside a shell of its own: exec takes one command.
    const Finished finished = runInTerminal("sh -c \"" + c.command + "\"", true);
    EXPECT_EQ(finished.status, c.status);
    EXPECT_EQ(finished.error, c.error);
    for (const std::string& row : finished.rows) {
      // Stderr goes to a file, so a message found on the screen was written to the wrong place.
      EXPECT_EQ(row.find("QUORVALEX: "), std::string::npos) << row;
    }
    EXPECT_TRUE(finished.terminalAsBefore);
  }
}

// `text` as a regular expression that matches it alone.
std::string literal(const std::string& text) {
  // Puts a backslash before each character with a meaning in a regular expression; "$&" is the
  // matched character. "|cat" becomes "\|cat", for example.
  return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// A printer run from its first question to the menu it hands over to.
class JournalE2eTest : public ::testing::Test {
 protected:
  // A failed printout waits for a key. Stderr goes to the file `err`.
  std::vector<std::string> printAndEnd(const std::string& printerSetting, bool fails) {
    // Must be set before the session starts, because the program takes the setting from its
    // environment.
    ScopedSetting printer("QUORVALEX_PRINTER", printerSetting);
    PtySession session({"/bin/sh", "-c", "exec " + programPath("QX002") + " 2>err"}, folder_.path());
    EXPECT_TRUE(session.waitForText("or press RETURN to use System Date:")) << session.screen().dump();
    // The first Enter accepts the system date, and the last answer, 2, is the number of copies
    // that the journal reports.
    session.send("\rJOHN Q. SAMPLE\r12 ELM STREET\rSPRINGFIELD\r.22\r10000\r.12\r1\r11\r1985\r2\r");
    if (fails) {
      EXPECT_TRUE(session.waitForText("PRESS ANY KEY TO RETURN TO THE MENU")) << session.screen().dump();
      session.send(" ");
    }
    EXPECT_TRUE(session.waitUntil(showsMenu)) << session.screen().dump();
    session.send("X");
    // The status belongs to the menu, which took over from QX002 and was ended with X, so it is 0
    // after a failed printout too.
    EXPECT_EQ(session.waitForExit(), 0);
    // Returns the whole journal, earlier runs of the same test included.
    return linesOf(contentsOf(state_ / "printouts.log"));
  }

  // The redirection empties `err` at the start of a run, so this holds the messages of the latest
  // run alone.
  std::string errors() const { return contentsOf(folder_ / "err"); }

  ScratchFolder folder_;
  ScratchFolder state_;
  // Must be declared after `state_`, whose path it takes while the members are being initialised.
  ScopedSetting stateSetting_{"QUORVALEX_STATE_DIR", state_.path()};
};

TEST_F(JournalE2eTest, EachRunAppendsOneLineWithWhereItWentAndHowItEnded) {
  struct Case {
    const char* name;
    std::string setting;
    bool fails;
    std::string destination;  // a regular expression
    std::string pagesAndOutcome;
  };
  const std::vector<Case> cases = {
      {"new file", "", false, literal(folder_.path()) + R"(/QX002-\d{8}-\d{6}\.txt)",
       literal("4 pages\t2 copies\tok")},
      {"failing command", "|cat >/dev/null; exit 3", true, literal("|cat >/dev/null; exit 3"),
       literal("4 pages\t2 copies\t|cat >/dev/null; exit 3 exited with status 3")},
      // stdio may hold the whole printout until the close.
      {"full device", "/dev/full", true, "/dev/full",
       R"(\d+ pages?\t[12] cop(y|ies)\tcannot write /dev/full: No space left on device)"},
  };
  // Declared outside the loop so that the last run's view of the journal is still there for the
  // final count.
  std::vector<std::string> lines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines = printAndEnd(c.setting, c.fails);
    ASSERT_FALSE(lines.empty());
    // The fields are separated by tabs: date and time, program, name, destination, then pages,
    // copies and outcome. regex_match needs the whole line to fit, so an extra field fails.
    const std::regex expected(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\tQX002\tJOHN Q\. SAMPLE\t)" + c.destination +
                              "\t" + c.pagesAndOutcome);
    EXPECT_TRUE(std::regex_match(lines.back(), expected)) << lines.back();
    // A failed printout is reported on the screen and in the journal, not on stderr.
    EXPECT_EQ(errors(), "");
  }
  // One line per run, three in all: more would mean double entries, fewer that a run replaced
  // earlier lines.
  EXPECT_EQ(lines.size(), cases.size());
}

TEST_F(JournalE2eTest, AJournalThatCannotBeWrittenLeavesThePrintoutAndSaysSoOnStderr) {
  // A plain file where a parent folder is needed makes creating the folder fail whatever the
  // user's permissions are, even for root.
  std::ofstream(state_ / "not-a-folder") << "";
  ScopedSetting state("QUORVALEX_STATE_DIR", state_ / "not-a-folder/quorvalex");
  // printAndEnd still looks for the journal in `state_`, where none was written, so it reads no
  // lines.
  EXPECT_TRUE(printAndEnd("", false).empty());
  std::vector<std::string> files = folder_.files();
  ASSERT_EQ(files.size(), 2u);  // err and the printout
  // files() sorts by byte value and capitals come before small letters, so the printout, named
  // QX002-..., is files[0] and `err` is files[1].
  EXPECT_TRUE(contentsOf(folder_ / files[0]).starts_with("   AMORTIZATION SCHEDULE FOR")) << files[0];
  EXPECT_EQ(errors(), "QUORVALEX: QX002: printout not entered in the journal: cannot create " +
                          (state_ / "not-a-folder/quorvalex") + ": Not a directory\n");
}

}  // namespace
}  // namespace qx::e2e
