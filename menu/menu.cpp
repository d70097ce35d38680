/*
 * Draws the master menu, waits for one key and turns it into a Transfer. X says goodbye and ends
 * the run. Other keys get the loading line first and are then looked up in the choice table, whose
 * match names the program to hand over to. The screen layout depends on the order of the prints.
 */
#include "menu/menu.h"

#include <array>
#include <string_view>

namespace qx {
namespace {

// Both cases are stored and compared with the whole key text, so an arrow key arriving as "\x1b[A"
// does not match "A".
struct MenuChoice {
  std::string_view upper;
  std::string_view lower;
  std::string_view program;
};

// Checked in this order; the first match is started.
constexpr std::array<MenuChoice, 5> kChoices{{
    {.upper = "A", .lower = "a", .program = "QX001"},
    {.upper = "B", .lower = "b", .program = "QX002"},
    {.upper = "C", .lower = "c", .program = "QX003"},
    {.upper = "D", .lower = "d", .program = "QX004"},
    {.upper = "E", .lower = "e", .program = "QX005"},
}};

void showMenu(Console& console) {
  console.clear();
  console.printLine("----------------------");
  console.printLine("QUORVALEX");
  console.printLine("AMORTIZATION SCHEDULES");
  console.printLine("----------------------");
  console.printLine("Master Menu");
  console.printLine();
  console.printLine();
  console.printLine("\tSELECT .....");
  console.printLine();
  console.printLine("             A) Conventional Mortgage to Screen");
  console.printLine("             B) Conventional Mortgage to Printer");
  console.printLine();
  console.printLine("             C) Balloom Mortgage to Screen");
  console.printLine("             D) Balloon Mortgage to Printer");
  console.printLine();
  console.printLine("             E) Mortgage Payment Calculation");
  console.printLine();
  console.printLine("             X) Exit QUORVALEX Program");
  console.printLine();
}

}  // namespace

Transfer runQX000(Runtime& runtime) {
  Console& console = runtime.console;
  showMenu(console);
  console.showCursor();
  console.print("             Enter your Selection ---> ");
  std::string key = console.readKey();

  // Tested before the loading line is printed, so leaving shows only the farewell.
  if (key == "X" || key == "x") {
    console.clear();
    for (int i = 0; i < 8; ++i) console.printLine();
    console.printLine(">>>> END OF QUORVALEX RUN ..... GOOD DAY!");
    return Transfer::endRun();
  }

  // The key leaves the cursor on the prompt's row 20, so this ends that row and the loading line
  // lands on row 22.
  console.endLine();
  console.printLine();
  console.print("             LOADING PROGRAM .... please stand by...");
  for (const MenuChoice& choice : kChoices) {
    if (key == choice.upper || key == choice.lower) return Transfer::handOver(choice.program);
  }
  // A key outside the table ends the run too, but with the loading line still showing and no
  // farewell.
  return Transfer::endRun();
}

}  // namespace qx
