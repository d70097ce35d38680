/*
 * Drives the two schedule programs from the menu in a real pseudo-terminal, as a user would. Each
 * case is a menu key and a list of steps; a step's keys are sent only once all its texts stand on
 * the screen together, so typing cannot run ahead of the program. Both cases end in the same
 * closing steps, and then the menu must be back and exit with status 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/menu_screen.h"
#include "tests/pty_session.h"

namespace qx::e2e {
namespace {

// One question of a run: the text to wait for and the keys that answer it.
struct Step {
  std::vector<std::string> waitFor;  // all of them on the screen at once
  // Typed values end in \r; the Y/N and P/S questions take one key without it.
  std::string keys;
};

struct ScreenProgramCase {
  const char* menuKey;
  std::vector<Step> steps;
};

const std::string kPausePrompt = "Type P to proceed, type S to end schedule.";

// 10,000 at 12 % for one year from July 1985: two calendar-year pages.
std::vector<Step> pagesAndClosing() {
  // Month one: 10,000 at 1 % is 100.00 interest, so 888.49 pays off 788.49 and leaves 9,211.51.
  // The last payment is 2 cents lower and brings the balance to 0.00.
  return {
      {{"THERE WILL BE  11 PAYMENTS OF   $888.49 AND 1 PAYMENT OF     $888.47", kPausePrompt}, "P"},
      {{"JUL    1985        $888.49         $788.49         $100.00       $9,211.51",
        "DEC    1985", kPausePrompt},
       "P"},
      {{"JUN    1986        $888.47", "$0.00", kPausePrompt}, "P"},
      {{"EFFECTIVE INTEREST RATE ON LOAN IN VIEW OF 22 % TAX BRACKET", "Press RETURN to continue"},
       "\r"},
  };
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ScreenScheduleEndToEnd, FromTheMenuThroughTwoYearsAndBack) {
  // Amortizing over one year with the balloon also after one year leaves nothing extra due, so
  // both programs must show the same pages.
  const std::vector<ScreenProgramCase> cases = {
      {"A",
       std::vector<Step>{
           {{"Conventional Mortgage Amortization Schedule", "> TAX RATE ?"}, ".22\r"},
           {{"ENTER MORTGAGE TERMS:", "AMOUNT OF LOAN (use no comma or $) ?"}, "10000\r"},
           {{"INTEREST RATE AS A DECIMAL?"}, ".12\r"},
           {{"LOAN PERIOD IS FOR HOW MANY YEARS?"}, "1\r"},
           {{"MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)?"}, "7\r"},
           {{"YEAR OF FIRST PAYMENT (enter as 19YY)?"}, "1985\r"},
       } + pagesAndClosing()},
      {"C",
       std::vector<Step>{
           {{"Balloon Mortgage Amortization Schedule", ">> TAX RATE:"}, ".22\r"},
           {{">> ENTER MORTGAGE TERMS:", "AMOUNT OF LOAN (use no comma or $) ?"}, "10000\r"},
           {{"DO YOU NEED TO CALCULATE PAYMENT (Y/N)?"}, "Y"},
           {{"ENTER INTEREST RATE FOR PAYMENT AS A DECIMAL?"}, ".12\r"},
           {{"ENTER NUMBER OF YEARS LOAN IS TO BE AMORTIZED?"}, "1\r"},
           {{"INTEREST RATE ON BALLOON AS A DECIMAL?"}, ".12\r"},
           {{"BALLOON PAYMENT IS AT END OF HOW MANY YEARS?"}, "1\r"},
           {{"MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)?"}, "7\r"},
           {{"YEAR OF FIRST PAYMENT (enter as 19YY)?"}, "1985\r"},
       } + pagesAndClosing()},
  };
  for (const ScreenProgramCase& c : cases) {
    SCOPED_TRACE(c.menuKey);
    PtySession session({programPath("QX000")});
    ASSERT_TRUE(session.waitForText("Enter your Selection --->")) << session.screen().dump();
    session.send(c.menuKey);
    for (const Step& step : c.steps) {
      // The pause prompt also stands on the page before, so it is the page's own figures that tell
      // when the new page is up.
      auto allShown = [&step](const TerminalScreen& screen) {
        for (const std::string& text : step.waitFor) {
          if (!screen.shows(text)) return false;
        }
        return true;
      };
      ASSERT_TRUE(session.waitUntil(allShown)) << step.waitFor[0] << "\n" << session.screen().dump();
      session.send(step.keys);
    }
    // Back at the menu, drawn whole on a cleared screen.
    ASSERT_TRUE(session.waitUntil(showsMenu)) << session.screen().dump();
    EXPECT_FALSE(session.screen().shows("END OF SCHEDULE"));
    session.send("X");
    EXPECT_EQ(session.waitForExit(), 0);
  }
}

}  // namespace
}  // namespace qx::e2e
