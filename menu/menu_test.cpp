/*
 * Runs the master menu on a virtual console, with one scripted key a run, and checks both the
 * Transfer it returns and the screen it leaves. The expected menu rows come from a shared list,
 * extended here by the rows that follow a key.
 */
#include "menu/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/menu_rows.h"
#include "testing/virtual_runtime.h"

namespace qx {
namespace {

// The menu fills rows 1 to 20; the blank and the loading line make rows 21 and 22.
std::vector<std::string> loadingScreenRows() {
  std::vector<std::string> rows = kMenuRows;
  rows.push_back("");
  rows.push_back(kLoadingLine);
  return rows;
}

struct KeyCase {
  std::string key;
  std::string program;  // "" when the run ends
};

TEST(MasterMenu, EachKeyStartsItsProgramAfterTheLoadingLine) {
  const std::vector<KeyCase> cases = {
      {"A", "QX001"}, {"a", "QX001"}, {"B", "QX002"}, {"b", "QX002"}, {"C", "QX003"},
      {"c", "QX003"}, {"D", "QX004"}, {"d", "QX004"}, {"E", "QX005"}, {"e", "QX005"},
      // Not on the menu: the LOADING line, then the run ends.
      {"F", ""}, {"Q", ""}, {"1", ""}, {" ", ""}, {"\r", ""}, {"\x1b[A", ""},
  };
  for (const KeyCase& c : cases) {
    VirtualRuntime vr;
    vr.console.press(c.key);
    Transfer next = runQX000(vr.runtime);
    EXPECT_EQ(next.program, c.program) << c.key;
    const std::vector<std::string> rows = loadingScreenRows();
    for (int r = 1; r <= 22; ++r) EXPECT_EQ(vr.console.row(r), rows[r - 1]) << c.key << " row " << r;
    // Read with rowText because row drops trailing blanks and the prompt's last character, the
    // 39th, is a space.
    EXPECT_EQ(vr.console.rowText(20).substr(0, 39), "             Enter your Selection ---> ");
    EXPECT_EQ(vr.console.cursorRow(), 22);
    // Thirteen blanks and 39 characters of text fill 52 columns, so the cursor waits in column 53.
    EXPECT_EQ(vr.console.cursorColumn(), 53);
    EXPECT_TRUE(vr.console.cursorVisible());
  }
}

TEST(MasterMenu, XEndsTheRunWithTheFarewellOnRowNine) {
  for (std::string key : {"X", "x"}) {
    VirtualRuntime vr;
    vr.console.type(key);
    Transfer next = runQX000(vr.runtime);
    EXPECT_TRUE(next.endsRun());
    for (int r = 1; r <= 25; ++r) {
      // Checking the other rows for blanks proves that the menu was cleared before the farewell.
      EXPECT_EQ(vr.console.row(r), r == 9 ? ">>>> END OF QUORVALEX RUN ..... GOOD DAY!" : "") << "row " << r;
    }
  }
}

TEST(MasterMenu, KeyIsNotShownAndMenuStartsFromAClearedScreen) {
  VirtualRuntime vr;
  vr.console.printLine("left over from the last program");
  vr.console.type("E");
  runQX000(vr.runtime);
  EXPECT_EQ(vr.console.events().front(), "clear");
  EXPECT_EQ(vr.console.row(1), kMenuRows[0]);
  // Nothing follows the arrow, although E was pressed.
  EXPECT_EQ(vr.console.row(20), "             Enter your Selection --->");
}

}  // namespace
}  // namespace qx
