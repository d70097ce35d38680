/*
 * Drives the printer programs from the menu through a pseudo-terminal, as a user would, and checks
 * the text printout they leave. Each test sets the printer, opens a program by its menu key,
 * answers its questions in order and waits for the menu to come back. Only after the menu has
 * exited is the printout read and compared line by line. The tests share a fixture whose scratch
 * folder holds both the printouts and the state, so a date typed in one run can be looked for in
 * the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/menu_screen.h"
#include "tests/pty_session.h"

namespace qx::e2e {
namespace {

// PAGE starts in column 73, after 28 columns of title and 44 blanks. The line is looked for once
// per copy, so counting it counts the copies.
const std::string kTitleLine = "   AMORTIZATION SCHEDULE FOR" + std::string(44, ' ') + "PAGE 1";



class PrintedE2eTest : public ::testing::Test {
 protected:
  std::string statePath() const { return folder_.path() + "/state"; }

  void start(const std::string& program) {
    // Assigning a new session destroys the one before it, so a test can start a second program on
    // the same folder and state.
    session_ = std::make_unique<PtySession>(std::vector<std::string>{programPath(program)}, folder_.path());
  }
  void answer(const std::string& prompt, const std::string& reply) {
    // A failed ASSERT leaves only this function, and the keys are then not sent.
    ASSERT_TRUE(session_->waitForText(prompt)) << prompt << "\n" << session_->screen().dump();
    session_->send(reply);
  }
  // From the menu key to the date question, answered.
  void openProgram(const std::string& key, const std::string& dateAnswer) {
    start("QX000");
    ASSERT_TRUE(session_->waitUntil(showsMenu)) << session_->screen().dump();
    session_->send(key);
    ASSERT_TRUE(session_->waitForRow(11, "    or press RETURN to use System Date:")) << session_->screen().dump();
    session_->send(dateAnswer + "\r");
    answer("NAME FOR SCHEDULE:", "JOHN Q. SAMPLE\r");
    answer("STREET ADDRESS:", "12 ELM STREET, APT 3\r");
    answer("CITY - STATE - ZIP:", "SPRINGFIELD, IL 62701\r");
  }
  void expectMenuAgain() {
    ASSERT_TRUE(session_->waitUntil(showsMenu)) << session_->screen().dump();
    // The same session has gone from QX000 to the printer program and back.
    EXPECT_EQ(session_->runningProgram(), "QX000");
    session_->send("X");
    EXPECT_EQ(session_->waitForExit(), 0);
  }

  // The title block with its date, a continuation heading and the last form
  // feed of the run.
  static void expectPrintout(const std::vector<std::string>& lines, const std::string& date,
                             size_t copies) {
    // Also keeps the look at the last three lines, down to size() - 3, within the vector.
    ASSERT_GE(lines.size(), 60u);
    auto title = std::find(lines.begin(), lines.end(), kTitleLine);
    ASSERT_NE(title, lines.end());
    const std::vector<std::string> block(title, title + 8);
    const std::vector<std::string> expected = {
        kTitleLine,
        "   =========================",
        "",
        "   JOHN Q. SAMPLE",
        "   12 ELM STREET, APT 3",
        "   SPRINGFIELD, IL 62701",
        "",
        "   DATE: " + date,
    };
    EXPECT_EQ(block, expected);
    // std::count returns a signed number, so the cast avoids comparing signed with unsigned.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kTitleLine), static_cast<long>(copies));
    const std::string heading = "AMORTIZATION SCHEDULE FOR: JOHN Q. SAMPLE             " + date + "        PAGE 2 ";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), heading), static_cast<long>(copies));
    // The run ends with the row of asterisks, an empty line and a form feed alone on its line,
    // checked here from the back.
    EXPECT_EQ(lines.back(), "\f");
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines[lines.size() - 3], std::string(35, ' ') + "**********");
  }

  // Must stay the first member: statePath() reads it while state_ is being initialized.
  ScratchFolder folder_;
  ScopedSetting state_{"QUORVALEX_STATE_DIR", statePath()};
  std::unique_ptr<PtySession> session_;
};

TEST_F(PrintedE2eTest, ConventionalScheduleIsAppendedToThePrinterPathAndKeepsItsDate) {
  const std::string printout = folder_.path() + "/printer.log";
  // The earlier line shows whether the program appends or overwrites. The temporary stream closes
  // at the end of the statement, so the line is in the file before the program starts.
  std::ofstream(printout) << "EARLIER PRINTOUT\n";
  ScopedSetting printer("QUORVALEX_PRINTER", printout);

  ASSERT_NO_FATAL_FAILURE(openProgram("B", "03-01-1984"));
  EXPECT_EQ(session_->runningProgram(), "QX002");
  answer("> TAX RATE: ?", ".22\r");
  answer("AMOUNT OF LOAN (use no comma or $) ?", "10000\r");
  answer("INTEREST RATE AS A DECIMAL?", ".12\r");
  answer("LOAN PERIOD IS FOR HOW MANY YEARS?", "1\r");
  answer("MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)?", "11\r");
  answer("YEAR OF FIRST PAYMENT (enter as 19YY)?", "1985\r");
  answer("HOW MANY COPIES OF SCHEDULE ARE TO BE PRINTED?", "2\r");
  ASSERT_NO_FATAL_FAILURE(expectMenuAgain());

  std::vector<std::string> lines = linesOf(contentsOf(printout));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "EARLIER PRINTOUT");
  ASSERT_NO_FATAL_FAILURE(expectPrintout(lines, "03-01-1984", 2));
  // 10000 over 12 months at 1 percent a month gives 888.4879, rounded to 888.49. The last payment
  // is two cents lower to take up the rounding.
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "   THERE WILL BE  11 PAYMENTS OF   $888.49 AND 1 PAYMENT OF     $888.47"),
            lines.end());
  EXPECT_EQ(folder_.files(), (std::vector<std::string>{"printer.log", "state"}));

  // A later run of the suite still has the date that was typed.
  start("QX002");
  // Started directly, not from the menu, so the date can only come from the state folder.
  EXPECT_TRUE(session_->waitForRow(8, "    System date is currently: 03-01-1984")) << session_->screen().dump();
}

TEST_F(PrintedE2eTest, BalloonScheduleGoesToANewFileInTheCurrentFolder) {
  // Without a printer setting the program makes a new file named after itself and the time.
  ScopedSetting printer("QUORVALEX_PRINTER", std::nullopt);

  // Typed with slashes, but expected in the printout with dashes, as 07-04-1990.
  ASSERT_NO_FATAL_FAILURE(openProgram("D", "07/04/1990"));
  EXPECT_EQ(session_->runningProgram(), "QX004");
  answer("> TAX RATE ?", ".22\r");
  answer("AMOUNT OF LOAN (OMIT COMMA)?", "100000\r");
  answer("DO YOU NEED TO CALCULATE PAYMENT (Y/N)?", "Y");
  answer("ENTER INTEREST RATE FOR PAYMENT AS A DECIMAL?", ".12\r");
  answer("ENTER NUMBER OF YEARS LOAN IS TO BE AMORTIZED?", "30\r");
  answer("INTEREST RATE ON BALLOON AS A DECIMAL?", ".12\r");
  answer("BALLOON PAYMENT IS AT END OF HOW MANY YEARS?", "5\r");
  answer("MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)?", "1\r");
  answer("YEAR OF FIRST PAYMENT (enter as 19YY)?", "1990\r");
  // RETURN alone gives one copy, the count expected below.
  answer("HOW MANY COPIES OF SCHEDULE ARE TO BE PRINTED?", "\r");
  ASSERT_NO_FATAL_FAILURE(expectMenuAgain());

  std::vector<std::string> files = folder_.files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(QX004-\d{8}-\d{6}\.txt)"))) << files[0];
  std::vector<std::string> lines = linesOf(contentsOf(folder_.path() + "/" + files[0]));
  ASSERT_NO_FATAL_FAILURE(expectPrintout(lines, "07-04-1990", 1));
  // The extra count of the title block: the first page ends after 55 lines.
  ASSERT_GE(lines.size(), 56u);
  EXPECT_EQ(lines[55], "\f");
  EXPECT_TRUE(lines[2 * 55].starts_with("\f")) << "later pages hold 55 lines";
}

}  // namespace
}  // namespace qx::e2e
