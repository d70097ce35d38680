#include "testing/virtual_console.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/memory_printer.h"

namespace qx {
namespace {

TEST(ConsoleLayout, EightyCharacterLineWithLineEndTakesOneRow) {
  VirtualConsole console;
  console.printLine(std::string(80, 'a'));
  console.printLine("next");
  EXPECT_EQ(console.row(1), std::string(80, 'a'));
  EXPECT_EQ(console.row(2), "next");
  EXPECT_EQ(console.cursorRow(), 3);
}

TEST(ConsoleLayout, LongerTextWrapsAtColumnEighty) {
  VirtualConsole console;
  console.print(std::string(85, 'b'));
  EXPECT_EQ(console.row(1), std::string(80, 'b'));
  EXPECT_EQ(console.row(2), "bbbbb");
  EXPECT_EQ(console.cursorColumn(), 6);
}

TEST(ConsoleLayout, TabsMoveToColumnsNineSeventeenAndSoOn) {
  VirtualConsole console;
  console.printLine("\tA");
  console.printLine("1234567\tB");
  console.printLine("12345678\tC");
  console.printLine("\t\t\t> TAX RATE ");
  EXPECT_EQ(console.row(1), "        A");
  EXPECT_EQ(console.row(2), "1234567 B");
  EXPECT_EQ(console.row(3), "12345678        C");
  EXPECT_EQ(console.row(4).find('>'), 24u);
}

TEST(ConsoleLayout, TabToColumnAndBlanks) {
  VirtualConsole console;
  console.print("abc");
  console.tabTo(10);
  console.print("X");
  console.blanks(2);
  console.print("Y");
  console.endLine();
  console.print(std::string(20, 'z'));
  console.tabTo(5);
  console.print("W");
  EXPECT_EQ(console.row(1), "abc      X  Y");
  EXPECT_EQ(console.row(2), std::string(20, 'z'));
  EXPECT_EQ(console.row(3), "    W");
}

TEST(ConsoleLayout, ScrollsAtTheBottomRowAndKeepsATranscript) {
  VirtualConsole console;
  for (int i = 1; i <= 27; ++i) console.printLine("line " + std::to_string(i));
  EXPECT_EQ(console.row(1), "line 4");
  EXPECT_EQ(console.row(24), "line 27");
  EXPECT_EQ(console.row(25), "");
  EXPECT_EQ(console.transcript().front(), "line 1");
}

TEST(ConsoleLayout, ReverseVideoMarksCells) {
  VirtualConsole console;
  console.print("ab");
  console.reverseVideo();
  console.print(" ERR ");
  console.normalVideo();
  console.print("c");
  EXPECT_EQ(console.reverseMask(1), "  #####");
}

TEST(ConsoleInput, LineEchoesAndBackspaceDeletes) {
  VirtualConsole console;
  console.type("12x\x7f" "3\r");
  EXPECT_EQ(console.askText("AMOUNT"), "123");
  EXPECT_EQ(console.row(1), "AMOUNT? 123");
  EXPECT_EQ(console.cursorRow(), 2);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST(ConsoleInput, ArrowKeysAreOneKeyAndNotTyped) {
  VirtualConsole console;
  console.press("\x1b[A");
  console.type("7\r");
  EXPECT_EQ(console.askNumber("N", false), 7.0f);
  EXPECT_EQ(console.row(1), "N7");
}

TEST(ConsoleInput, NumberAskedAgainUntilItIsOneNumber) {
  VirtualConsole console;
  console.type("1,000\r12abc\r1000\r");
  EXPECT_EQ(console.askNumber("AMOUNT "), 1000.0f);
  EXPECT_EQ(console.row(1), "AMOUNT ? 1,000");
  EXPECT_EQ(console.row(2), "Please type one number.");
  EXPECT_EQ(console.row(3), "AMOUNT ? 12abc");
  EXPECT_EQ(console.row(5), "AMOUNT ? 1000");
}

TEST(ConsoleInput, WholeNumberOutsideSixteenBitsIsRefused) {
  VirtualConsole console;
  console.type("40000\r\r");
  EXPECT_EQ(console.askInteger("COPIES"), 0);
  EXPECT_EQ(console.row(2), "Please type one whole number from -32768 to 32767.");
}

TEST(ConsoleInput, AskLineKeepsCommasAndBlanks) {
  VirtualConsole console;
  console.type(" Smith, John \r");
  EXPECT_EQ(console.askLine("NAME: "), " Smith, John ");
}

TEST(ConsoleInput, EndOfScriptEndsInput) {
  VirtualConsole console;
  console.type("12");
  EXPECT_THROW(console.askNumber("X"), InputEnded);
  EXPECT_THROW(console.readKey(), InputEnded);
}

TEST(ConsoleCursor, HiddenWhileRunningShownWhileTypingAndAfterShowCursor) {
  VirtualConsole console;
  console.beginProgram();
  EXPECT_FALSE(console.cursorVisible());
  console.type("1\r");
  console.askNumber("A");
  EXPECT_FALSE(console.cursorVisible());
  EXPECT_EQ(console.events(), (std::vector<std::string>{"cursor off", "normal", "cursor on", "cursor off"}));
  console.showCursor();
  console.type("2\r");
  console.askNumber("B");
  EXPECT_TRUE(console.cursorVisible());
}

TEST(PrinterLayout, TabsExpandAndNothingWraps) {
  MemoryPrinter printer;
  printer.printLine("\tEFFECTIVE");
  printer.printLine(std::string(90, '='));
  printer.print(std::string(60, 'n'));
  printer.tabTo(55);
  printer.print("DATE");
  printer.endLine();
  printer.formFeed();
  ASSERT_EQ(printer.lines().size(), 5u);
  EXPECT_EQ(printer.lines()[0], "        EFFECTIVE");
  EXPECT_EQ(printer.lines()[1].size(), 90u);
  EXPECT_EQ(printer.lines()[2], std::string(60, 'n'));
  EXPECT_EQ(printer.lines()[3], std::string(54, ' ') + "DATE");
  EXPECT_EQ(printer.lines()[4], "\f");
}

}  // namespace
}  // namespace qx
