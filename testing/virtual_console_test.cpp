/*
 * Checks the layout and line-editing rules of Console through a VirtualConsole, and the printer's
 * columns through a MemoryPrinter. The input tests queue their keys first and then ask, because a
 * question reads from the queue until it has its answer or throws InputEnded when the queue is
 * empty. Results are read from three places: the value returned, the rows on the screen and the
 * cursor position. Rows and columns count from 1, and row() drops trailing blanks, so expected
 * rows carry none.
 */
#include "testing/virtual_console.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/memory_printer.h"

namespace qx {
namespace {

// The 80th character must not move the cursor to a new row by itself. If it did, the line end
// would add an empty row and "next" would land on row 3.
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
  // 85 characters are 80 on row 1 and 5 on row 2, so the next one goes to column 6.
  EXPECT_EQ(console.cursorColumn(), 6);
}

TEST(ConsoleLayout, TabsMoveToColumnsNineSeventeenAndSoOn) {
  VirtualConsole console;
  console.printLine("\tA");
  console.printLine("1234567\tB");
  // Eight characters leave the cursor at column 9, which is a tab stop already, so the tab goes on
  // to column 17.
  console.printLine("12345678\tC");
  console.printLine("\t\t\t> TAX RATE ");
  EXPECT_EQ(console.row(1), "        A");
  EXPECT_EQ(console.row(2), "1234567 B");
  EXPECT_EQ(console.row(3), "12345678        C");
  // Three tabs lead to column 25, which is index 24 in the string.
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
  // The cursor is at column 21, past column 5, so tabTo goes to column 5 of the next row instead
  // of moving back.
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
  // The blanks around ERR count as reverse cells too: two normal cells, then five marked ones.
  EXPECT_EQ(console.reverseMask(1), "  #####");
}

TEST(ConsoleInput, LineEchoesAndBackspaceDeletes) {
  VirtualConsole console;
  // The literal is split because "\x7f3" would be read as one longer hex escape.
  console.type("12x\x7f" "3\r");
  EXPECT_EQ(console.askText("AMOUNT"), "123");
  EXPECT_EQ(console.row(1), "AMOUNT? 123");
  EXPECT_EQ(console.cursorRow(), 2);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST(ConsoleInput, ArrowKeysAreOneKeyAndNotTyped) {
  VirtualConsole console;
  // type() would queue the bytes of this sequence as separate keys, and "[" and "A" would then
  // count as typed.
  console.press("\x1b[A");
  console.type("7\r");
  EXPECT_EQ(console.askNumber("N", false), 7.0f);
  EXPECT_EQ(console.row(1), "N7");
}

TEST(ConsoleInput, NumberAskedAgainUntilItIsOneNumber) {
  VirtualConsole console;
  // The two refused answers take a question row and a message row each, so the third question
  // stands on row 5.
  console.type("1,000\r12abc\r1000\r");
  EXPECT_EQ(console.askNumber("AMOUNT "), 1000.0f);
  EXPECT_EQ(console.row(1), "AMOUNT ? 1,000");
  EXPECT_EQ(console.row(2), "Please type one number.");
  EXPECT_EQ(console.row(3), "AMOUNT ? 12abc");
  EXPECT_EQ(console.row(5), "AMOUNT ? 1000");
}

TEST(ConsoleInput, WholeNumberOutsideSixteenBitsIsRefused) {
  VirtualConsole console;
  // 40000 is refused, and the second Enter answers the repeated question with an empty line, which
  // counts as 0.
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
  // The two digits are read but no Enter follows, so the question ends without an answer. The
  // queue is then empty for readKey as well.
  EXPECT_THROW(console.askNumber("X"), InputEnded);
  EXPECT_THROW(console.readKey(), InputEnded);
}

// One character per cell, so the rows read back as typed.
TEST(ConsoleInput, Utf8NamesEchoAndBackspaceTakesOneCharacter) {
  struct NameCase {
    std::string keys;
    std::string reply;
    // "NAME? " fills columns 1 to 6, so the reply starts at column 7: 17 characters of one cell
    // each leave the cursor at 24, and a wide character followed by X leaves it at 7 + 2 + 1 = 10.
    int cursorColumnBeforeEnter;
  };
  const std::vector<NameCase> cases = {
      {"JOS\xc3\x89 GARC\xc3\x8d" "A MU\xc3\x91OZ", "JOS\xc3\x89 GARC\xc3\x8d" "A MU\xc3\x91OZ", 24},
      {"M\xc3\x9cN\xc3\x9c\x7f" "CHEN", "M\xc3\x9cNCHEN", 14},
      {"N\xc2\xba 3", "N\xc2\xba 3", 11},
      {"\xc3\x89\x7f\x7f" "E\xcc\x81", "E\xcc\x81", 8},   // a combining accent goes with its letter
      {"E\xcc\x81\x7f" "A", "A", 8},
      // Four accents on one letter: nine bytes in one cell, all kept, all taken back.
      {"A\xcc\x81\xcc\x82\xcc\x83\xcc\x84" "B", "A\xcc\x81\xcc\x82\xcc\x83\xcc\x84" "B", 9},
      {"A\xcc\x81\xcc\x82\xcc\x83\xcc\x84\x7f" "B", "B", 8},
      {"\xe5\xb1\xb1\xe7\x94\xb0\x7f" "X", "\xe5\xb1\xb1X", 10},  // a wide character takes two cells
      {"A\xc2\x85\xc2\x9b" "B\xe2\x80\xa8", "AB", 9},  // control characters beyond ASCII are not typed
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.reply);
    VirtualConsole console;
    console.type(c.keys);
    // Without Enter the input ends in the middle of the answer, which leaves the cursor where the
    // typing stopped.
    EXPECT_THROW(console.askText("NAME"), InputEnded);
    EXPECT_EQ(console.cursorColumn(), c.cursorColumnBeforeEnter);
    // A second console is needed because the first has used up its keys.
    VirtualConsole answered;
    answered.type(c.keys + "\r");
    EXPECT_EQ(answered.askText("NAME"), c.reply);
    EXPECT_EQ(answered.row(1), "NAME? " + c.reply);
  }
}

TEST(ConsoleInput, TextThatIsNoUtf8IsRefusedAndAskedAgain) {
  VirtualConsole console;
  // The Enter right after the lone lead byte must still end the answer and not be swallowed as its
  // second byte: row 3 shows one replacement sign and row 4 the refusal.
  console.type("M\xdc" "NCHEN\r\xc3\r" "M\xc3\x9cNCHEN\r");
  EXPECT_EQ(console.askLine("CITY - STATE - ZIP: "), "M\xc3\x9cNCHEN");
  // A byte that is no character shows as the replacement sign until refused.
  EXPECT_EQ(console.row(1), "CITY - STATE - ZIP: M\xef\xbf\xbdNCHEN");
  EXPECT_EQ(console.row(2), "Please type that again: a character could not be read.");
  EXPECT_EQ(console.row(3), "CITY - STATE - ZIP: \xef\xbf\xbd");
  EXPECT_EQ(console.row(4), "Please type that again: a character could not be read.");
  EXPECT_EQ(console.row(5), "CITY - STATE - ZIP: M\xc3\x9cNCHEN");
}

// Two unreadable keys whose bytes side by side would make a character (a
// lead byte cut off by a control key, then a stray continuation byte) are
// still refused: the screen showed two replacement signs, not that character.
TEST(ConsoleInput, UnreadableKeysNeverJoinIntoACharacter) {
  VirtualConsole console;
  // The length of 6 keeps the zero byte; built from the bare literal, the string would stop before
  // it.
  console.type(std::string("J\xcb\x00\xb4P\r", 6) + "JOSE\r");
  EXPECT_EQ(console.askLine("NAME: "), "JOSE");
  EXPECT_EQ(console.row(1), "NAME: J\xef\xbf\xbd\xef\xbf\xbdP");
  EXPECT_EQ(console.row(2), "Please type that again: a character could not be read.");
}

TEST(ConsoleInput, NumberWithCharactersBeyondAsciiIsRefused) {
  VirtualConsole console;
  console.type("1\xc2\xbd\r" "5\xe2\x82\xac\r" "\xef\xbc\x91\r" "1.5\r");
  EXPECT_EQ(console.askNumber("RATE"), 1.5f);
  EXPECT_EQ(console.row(1), "RATE? 1\xc2\xbd");
  // Three refused answers put their messages on rows 2, 4 and 6, below their questions, so the
  // accepted one is on row 7.
  for (int row : {2, 4, 6}) EXPECT_EQ(console.row(row), "Please type one number.");
  EXPECT_EQ(console.row(7), "RATE? 1.5");
}

// An empty `reply` marks a case in which the input ends without an answer.
struct EditCase {
  const char* name;
  std::string keys;
  std::string reply;
};

TEST(ConsoleInput, LineEditingAsAtAShell) {
  const std::vector<EditCase> cases = {
      {"Ctrl-D on a half-typed answer does nothing", "12\x04" "3\r", "123"},
      {"Ctrl-U erases the line", "JOHN SMITH\x15" "JANE\r", "JANE"},
      {"Ctrl-U on an empty line", "\x15" "A\r", "A"},
      {"Ctrl-W erases the last word", "12 ELM STREET\x17" "ROAD\r", "12 ELM ROAD"},
      {"Ctrl-W takes the blanks before the word too", "ONE TWO  \x17\r", "ONE "},
      {"Ctrl-W on one word empties the line", "M\xc3\x9cNCHEN\x17" "BONN\r", "BONN"},
      {"Ctrl-D after Ctrl-U ends the input", "12\x15\x04", ""},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualConsole console;
    console.type(c.keys);
    if (c.reply.empty()) {
      EXPECT_THROW(console.askText("NAME"), InputEnded);
      EXPECT_EQ(console.row(1), "NAME?");
      continue;
    }
    EXPECT_EQ(console.askText("NAME"), c.reply);
    std::string shown = "NAME? " + c.reply;
    // row() drops trailing blanks, so the expected row must lose them too: the reply "ONE " keeps
    // its blank while the screen row reads "NAME? ONE".
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(console.row(1), shown);
    // A key left over would mean that the question ended before the script's Enter.
    EXPECT_EQ(console.keysLeft(), 0u);
  }
}

// Nothing has been typed before Ctrl-D in either case; after "12" it would be ignored, as the
// first case of LineEditingAsAtAShell shows.
TEST(ConsoleInput, CtrlDEndsTheInputAtAKeyAndOnAnEmptyLine) {
  VirtualConsole atKey;
  atKey.type("\x04");
  EXPECT_THROW(atKey.readKey(), InputEnded);
  VirtualConsole atLine;
  atLine.type("\x04");
  EXPECT_THROW(atLine.askNumber("AMOUNT"), InputEnded);
}

TEST(ConsoleLayout, ColumnsCountCharactersNotBytes) {
  VirtualConsole console;
  // Seven characters in eight bytes: the cursor is at column 8 and the tab adds one blank. Counted
  // in bytes it would be at column 9 and jump to 17.
  console.print("M\xc3\x9cNCHEN\tX");
  console.endLine();
  console.print("\xe6\x9d\xb1\xe4\xba\xac");
  // Two wide characters fill columns 1 to 4, so five blanks lead to column 10.
  console.tabTo(10);
  console.print("Y");
  console.endLine();
  std::string umlauts;
  for (int i = 0; i < 81; ++i) umlauts += "\xc3\xbc";
  console.print(umlauts);
  EXPECT_EQ(console.row(1), "M\xc3\x9cNCHEN X");
  EXPECT_EQ(console.row(2), "\xe6\x9d\xb1\xe4\xba\xac     Y");
  // Each of these characters has two bytes, so the 80 that fit on the row are the first 160 bytes.
  EXPECT_EQ(console.row(3), umlauts.substr(0, 160));
  EXPECT_EQ(console.row(4), "\xc3\xbc");
  // A wide character that does not fit in column 80 starts the next row.
  console.endLine();
  console.print(std::string(79, '-') + "\xe5\xb1\xb1");
  EXPECT_EQ(console.row(5), std::string(79, '-'));
  EXPECT_EQ(console.row(6), "\xe5\xb1\xb1");
  EXPECT_EQ(console.cursorColumn(), 3);
}

TEST(ConsoleCursor, HiddenWhileRunningShownWhileTypingAndAfterShowCursor) {
  VirtualConsole console;
  console.beginProgram();
  EXPECT_FALSE(console.cursorVisible());
  console.type("1\r");
  console.askNumber("A");
  EXPECT_FALSE(console.cursorVisible());
  // The first two events come from beginProgram, the other two from the question, which shows the
  // cursor while it reads and then hides it again.
  EXPECT_EQ(console.events(), (std::vector<std::string>{"cursor off", "normal", "cursor on", "cursor off"}));
  console.showCursor();
  console.type("2\r");
  console.askNumber("B");
  // After showCursor a question leaves the cursor visible: it goes back to the state it found.
  EXPECT_TRUE(console.cursorVisible());
}

TEST(PrinterLayout, TabsExpandAndNothingWraps) {
  MemoryPrinter printer;
  printer.printLine("\tEFFECTIVE");
  printer.printLine(std::string(90, '='));
  printer.print(std::string(60, 'n'));
  // Column 55 is already passed after 60 characters, so DATE goes on a line of its own behind 54
  // blanks. The form feed counts as a line too, which makes five in all.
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

// The paper's columns are the characters printed, not their bytes.
TEST(PrinterLayout, Utf8TextTakesItsColumnsOnPaper) {
  MemoryPrinter printer;
  // 17 characters leave the cursor at column 18, so seven blanks lead to the tab stop at 25; the
  // 20 bytes would give only four.
  printer.print("JOS\xc3\x89 GARC\xc3\x8d" "A MU\xc3\x91OZ\t|");
  printer.endLine();
  printer.print("N\xc2\xba 3");
  printer.tabTo(10);
  printer.print("|");
  printer.endLine();
  EXPECT_EQ(printer.lines()[0], "JOS\xc3\x89 GARC\xc3\x8d" "A MU\xc3\x91OZ       |");
  EXPECT_EQ(printer.lines()[1], "N\xc2\xba 3     |");
}

}  // namespace
}  // namespace qx
