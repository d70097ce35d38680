/*
 * Runs the two printer programs, runQX002 and runQX004, on typed keys and checks what they leave
 * on the screen, on the printer, in the date store and in the journal. A test puts the whole key
 * string into a virtual console before the program starts; when the keys run out early, the run
 * stops at the question it has reached and the screen can be examined there. The fixture's
 * console, printer, date and journal keep their contents from run to run, so loops over cases
 * replace the ones they check before each run. The tests at the end use destinations from
 * makePrinter instead of the in-memory printer.
 */
#include "printed/printed_schedule.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "printed/printed_programs.h"
#include "testing/memory_journal.h"
#include "testing/memory_printer.h"
#include "date/calendar_date.h"
#include "printed/printer_setting.h"
#include "printer/stop_signals.h"
#include "printer/text_printer.h"
#include "testing/virtual_console.h"

namespace qx {
namespace {

// Keeps the system date as text, so a test can compare it directly with what was typed. With
// `keeps` off it refuses a new date and leaves the old one standing.
class StoredDate : public DateService {
 public:
  // Relies on `date` holding a text parseDateText can read, since the result is dereferenced
  // directly.
  CalendarDate today() override { return *parseDateText(date); }
  Status setToday(const CalendarDate& typed) override {
    // Counted before the refusal, so `sets` gives the attempts to store a date, not the successes.
    ++sets;
    if (!keeps) return Status::failure("cannot keep it");
    date = dateText(typed);
    return Status::ok();
  }
  std::string date = "12-20-2026";
  bool keeps = true;
  int sets = 0;
};

// A printer whose device reports `reason` when it is closed, or already at
// the end of the first line when it fails early, and that lets a test look
// at the screen when it is closed.
class ClosingPrinter : public MemoryPrinter {
 public:
  // Empty means the device closes without trouble; any other text becomes the failure's reason.
  std::string reason;
  bool failedEarly = false;
  int closes = 0;
  // Runs inside finish(), before the program learns the outcome, so it sees the screen as it
  // stands just before any closing row or failure message.
  std::function<void()> onClose;
  // A signal that comes while line `signalAtLine` (from 1) ends.
  size_t signalAtLine = 0;
  int signal = 0;

 protected:
  // The base class takes the line first, so lines().size() is already the number of the line that
  // is ending. raise() returns only after a handler in this thread has run, which puts the signal
  // at exactly that line end. With the default signalAtLine of 0 no line matches. An early failure
  // is reported although the line is in lines(), so tests can still count what was sent.
  Status writeLineEnd() override {
    Status written = MemoryPrinter::writeLineEnd();
    if (lines().size() == signalAtLine) raise(signal);
    return failedEarly ? Status::failure(reason) : written;
  }
  // Counts every call, so a second close of the same printer would show as 2.
  Status finish(bool /*printoutStands*/) override {
    ++closes;
    if (onClose) onClose();
    return reason.empty() ? Status::ok() : Status::failure(reason);
  }
};

// 30 stars, 15 letters and blanks, 30 stars: 75 characters.
const std::string kClosingRow =
    std::string(30, '*') + "END OF SCHEDULE" + std::string(30, '*');

// The answers up to the tax rate, then 10,000 at .12 for one year from
// November 1985.
std::string conventionalKeys(std::string_view dateAnswer, std::string_view copies) {
  // One \r ends each answer, so the order here must follow the order of the questions. An empty
  // dateAnswer leaves a bare \r, which keeps the system date.
  return std::string(dateAnswer) + "\rJOHN Q. SAMPLE\r12 ELM STREET, APT 3\rSPRINGFIELD, IL 62701\r" +
         ".22\r10000\r.12\r1\r11\r1985\r" + std::string(copies) + "\r";
}

// The same loan as a balloon with the payment typed.
std::string balloonKeys(std::string_view copies) {
  // Starts with a bare \r for the system date. N has no \r of its own; the payment 888.49 follows
  // it directly.
  return "\rJOHN Q. SAMPLE\r12 ELM STREET, APT 3\rSPRINGFIELD, IL 62701\r"
         ".22\r10000\rN888.49\r.12\r1\r11\r1985\r" +
         std::string(copies) + "\r";
}

// Holds the four things a run touches. Only the console's keys are set up by run(); the state of
// the others is left to the test.
class PrinterProgramTest : public ::testing::Test {
 protected:
  // Runs the program to its hand-over, or to the end of the typed keys.
  std::optional<Transfer> run(Program program, std::string_view keys,
                              Arithmetic arithmetic = Arithmetic::single) {
    // All keys go in before the program starts, so nothing in a run waits for the test.
    console.type(keys);
    Runtime runtime{console, printer, date, &journal, arithmetic};
    try {
      // Only InputEnded is caught here. An Interrupted passes through to the caller, which the
      // test of signals depends on.
      return program(runtime);
    } catch (const InputEnded&) {
      // An empty result means the program still wanted a key, which is how tests stop a run at a
      // chosen question.
      return std::nullopt;
    }
  }

  // Compares only the start of each line, so a prefix such as "\f" counts form feeds and a heading
  // can be counted without its changing tail.
  size_t countLines(std::string_view prefix) const {
    const std::vector<std::string>& lines = printer.lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.starts_with(prefix); });
  }

  VirtualConsole console;
  ClosingPrinter printer;
  StoredDate date;
  MemoryJournal journal;
};

// The rows in which the two programs' openings differ; the other expected rows are common to both.
struct OpeningCase {
  const char* label;
  Program program;
  std::string dashRow;
  std::string titleRow;
  std::string descriptionRow;
};

TEST_F(PrinterProgramTest, OpeningDateAndAddressRows) {
  const OpeningCase cases[] = {
      {"QX002", runQX002, std::string(43, '-'), "Conventional Mortgage Amortization Schedule",
       "THIS PROGRAM WILL AMORTIZE A CONVENTIONAL MORTGAGE AND PROVIDE"},
      {"QX004", runQX004, std::string(38, '-'), "Balloon Mortgage Amortization Schedule",
       "THIS PROGRAM WILL AMORTIZE A BALLOON MORTGAGE AND PROVIDE"},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.label);
    console = VirtualConsole();
    // Keys end at the tax-rate question.
    EXPECT_FALSE(run(c.program, "\rJOHN Q. SAMPLE\r12 ELM STREET, APT 3\rSPRINGFIELD, IL 62701\r"));
    // The rows from the top of the screen down to the tax question, with empty strings for blank
    // rows, so an extra or lost line shifts everything below it and fails the test.
    const std::vector<std::string> expected = {
        "QUORVALEX",
        c.dashRow,
        c.titleRow,
        "",
        c.descriptionRow,
        "TAX BENEFIT PROJECTIONS FOR EACH YEAR OF THE LOAN.",
        "",
        "    System date is currently: 12-20-2026",
        "",
        "    Enter Date for this Schedule as     MM-DD-19YY",
        "    or press RETURN to use System Date:",
        "",
        "NAME FOR SCHEDULE: JOHN Q. SAMPLE",
        "",
        "STREET ADDRESS: 12 ELM STREET, APT 3",
        "",
        "CITY - STATE - ZIP: SPRINGFIELD, IL 62701",
        "",
        "",
        "YOUR MARGINAL TAX BRACKET (DECIMAL NOTATION) - IF UNKNOWN",
    };
    // The list counts from 0 and the screen from 1, hence r + 1.
    for (size_t r = 0; r < expected.size(); ++r) {
      EXPECT_EQ(console.row(static_cast<int>(r + 1)), expected[r]) << "row " << r + 1;
    }
    // The question has 39 characters and a blank after it. The comparison with row() above does
    // not show that blank, so the 40 characters are taken from rowText().
    EXPECT_EQ(console.rowText(11).substr(0, 40), "    or press RETURN to use System Date: ");
    // A bare RETURN uses the date without storing it again.
    EXPECT_EQ(date.sets, 0);
  }
}

// One string of answers to the date question, the date in the store afterwards, and how many of
// the answers were turned down.
struct DateCase {
  const char* typed;  // keys up to the name question
  std::string dateAfter;
  int refusals;
};

// Two-digit years land in different centuries: 84 gives 1984, while 05 and 27 give 2005 and 2027.
// In "02-30-1984\r\r" the first answer is refused and the bare RETURN then keeps 12-20-2026, so
// there is one refusal and no change.
TEST_F(PrinterProgramTest, DateAnswerMustBeARealDateInOneOfFourForms) {
  const DateCase cases[] = {
      {"\r", "12-20-2026", 0},
      {"03-01-1984\r", "03-01-1984", 0},
      {"03/01/1984\r", "03-01-1984", 0},
      {"03-01-84\r", "03-01-1984", 0},
      {"03/01/84\r", "03-01-1984", 0},
      {"01-15-05\r", "01-15-2005", 0},
      {"02-30-1984\r\r", "12-20-2026", 1},
      {"02-30-2027\r13-01-2027\r03/01/27\r", "03-01-2027", 2},
      {"MARCH 1\r1984\r03-01-1984\r", "03-01-1984", 2},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.typed);
    console = VirtualConsole();
    // An accepted date stays in the store, so without a new one the next case would start from the
    // previous case's date.
    date = StoredDate();
    EXPECT_FALSE(run(runQX002, c.typed));
    EXPECT_EQ(date.date, c.dateAfter);
    // Each refusal sounds one beep, so the beeps count the refused answers.
    EXPECT_EQ(console.beeps(), c.refusals);
  }
}

TEST_F(PrinterProgramTest, RefusedDateShowsAMessageAndTheQuestionAgain) {
  struct Case {
    std::string typed;
    std::string message;
  };
  // The form is judged apart from the calendar: 13-1-1984 fails on its one-digit day, 13-01-1984
  // has the right form but no such month, and 02/29/23 falls in 2023, which is not a leap year.
  const Case cases[] = {
      {"13-1-1984", " ***ERROR*** ENTER DATE AS MM-DD-YYYY, MM/DD/YYYY OR MM-DD-YY "},
      {"MARCH 1", " ***ERROR*** ENTER DATE AS MM-DD-YYYY, MM/DD/YYYY OR MM-DD-YY "},
      // The right form for a day the calendar does not have.
      {"13-01-1984", " ***ERROR*** NO SUCH DATE - RE-ENTER "},
      {"02-30-2027", " ***ERROR*** NO SUCH DATE - RE-ENTER "},
      {"02/29/23", " ***ERROR*** NO SUCH DATE - RE-ENTER "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    console = VirtualConsole();
    // The keys end after the refused answer, so the run stops at the repeated question with the
    // message still above it.
    EXPECT_FALSE(run(runQX002, c.typed + "\r"));
    EXPECT_EQ(console.row(11), "    or press RETURN to use System Date: " + c.typed);
    EXPECT_EQ(console.rowText(12).substr(0, c.message.size()), c.message);
    // The mask has one mark for each character of the message, so reverse video covers its leading
    // and trailing blanks and nothing beyond.
    EXPECT_EQ(console.reverseMask(12), std::string(c.message.size(), '#'));
    EXPECT_EQ(console.row(13), "");
    EXPECT_EQ(console.row(14), "    Enter Date for this Schedule as     MM-DD-19YY");
    EXPECT_EQ(console.row(15), "    or press RETURN to use System Date:");
    // Reverse video must be switched off again, or the repeated question and later output would be
    // shown in it.
    EXPECT_FALSE(console.inReverse());
  }
}

TEST_F(PrinterProgramTest, DateTheStoreCannotKeepIsReportedAndTheRunGoesOn) {
  date.keeps = false;
  // The keys go on to the name, which proves that a failed store neither repeats the question nor
  // ends the run.
  EXPECT_FALSE(run(runQX002, "03-01-1984\rJOHN Q. SAMPLE\r"));
  // One attempt is made and not retried.
  EXPECT_EQ(date.sets, 1);
  EXPECT_EQ(date.date, "12-20-2026");
  EXPECT_EQ(console.row(12), " ***ERROR*** DATE NOT SAVED - SYSTEM DATE UNCHANGED");
  EXPECT_TRUE(console.isReverse(12, 2));
  EXPECT_EQ(console.row(13), "");
  EXPECT_EQ(console.row(14), "NAME FOR SCHEDULE: JOHN Q. SAMPLE");
}

// Checks both places that carry the date: the title block, and the heading with the borrower's
// name.
TEST_F(PrinterProgramTest, DateTypedAtTheQuestionHeadsThePrintout) {
  ASSERT_TRUE(run(runQX002, conventionalKeys("03-01-1984", "1")));
  EXPECT_EQ(countLines("   DATE: 03-01-1984"), 1u);
  EXPECT_EQ(countLines("AMORTIZATION SCHEDULE FOR: JOHN Q. SAMPLE             03-01-1984"), 1u);
}

struct CopiesCase {
  const char* answer;
  size_t copies;
};

TEST_F(PrinterProgramTest, CopiesAnswerOfOneOrLessPrintsOneCopy) {
  const CopiesCase cases[] = {{"0", 1}, {"", 1}, {"-2", 1}, {"1", 1}, {"2", 2}, {"3", 3}};
  for (const CopiesCase& c : cases) {
    SCOPED_TRACE(c.answer);
    console = VirtualConsole();
    // A new printer drops the earlier case's lines and its count of closes, both of which are
    // checked below.
    printer = ClosingPrinter();
    std::optional<Transfer> transfer = run(runQX002, conventionalKeys("", c.answer));
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->program, "QX000");
    EXPECT_EQ(countLines("   AMORTIZATION SCHEDULE FOR" + std::string(44, ' ') + "PAGE 1"), c.copies);
    EXPECT_EQ(countLines("AMORTIZATION SCHEDULE FOR: JOHN Q. SAMPLE"), c.copies);
    // Each copy breaks its page once; a form feed between copies and one
    // at the end.
    EXPECT_EQ(countLines("\f"), c.copies + (c.copies - 1) + 1);
    EXPECT_EQ(printer.lines().back(), "\f");
    EXPECT_EQ(printer.closes, 1);
  }
}

TEST_F(PrinterProgramTest, LaterCopyStartsRightAfterTheFormFeedBetweenCopies) {
  ASSERT_TRUE(run(runQX002, conventionalKeys("", "2")));
  const std::vector<std::string>& lines = printer.lines();
  // The first line of the printout is this same heading, so the search starts one line later to
  // find the second copy's.
  auto second = std::find(lines.begin() + 1, lines.end(),
                          "   AMORTIZATION SCHEDULE FOR" + std::string(44, ' ') + "PAGE 1");
  ASSERT_NE(second, lines.end());
  EXPECT_EQ(*(second - 1), "\f");
  EXPECT_EQ(*(second - 2), "");  // the empty line that ends the first copy
  // Both copies carry the same figures.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), second - 1),
            std::vector<std::string>(second, lines.end() - 1));
}

// Midnight while the copies print: a later copy is the first one sent again,
// but every heading still shows the date read when it prints.
TEST_F(PrinterProgramTest, HeadingsOfLaterCopiesShowTheDateReadWhenTheyPrint) {
  // Changes day after a set number of reads, which makes midnight fall at an exact point of the
  // printout without a real clock.
  class MidnightDate : public DateService {
   public:
    // 12-20-2026 for the first `readsBefore` reads, 12-21-2026 after.
    CalendarDate today() override {
      // reads++ compares the old count, so with readsBefore at 4 the reads numbered 0 to 3 give
      // the 20th and the fifth gives the 21st.
      return reads++ < readsBefore ? CalendarDate{2026, 12, 20} : CalendarDate{2026, 12, 21};
    }
    Status setToday(const CalendarDate&) override { return Status::ok(); }
    int readsBefore = 0;
    int reads = 0;
  };
  // The date question reads it first; then each copy of the one-year loan
  // has two headings with the date, the title block's and the second
  // page's. Midnight comes before the second copy's second page.
  MidnightDate midnight;
  // Read 1 is the question, 2 and 3 are the first copy's headings and 4 is the second copy's title
  // block. Read 5, for its second page, is the first after midnight, so three printed dates fall
  // on each day.
  midnight.readsBefore = 4;
  console.type(conventionalKeys("", "3"));
  // Built by hand because run() would pass the fixture's own date store.
  Runtime runtime{console, printer, midnight, &journal};
  runQX002(runtime);
  std::vector<std::string> dates;
  std::vector<std::string> withoutDates;
  for (std::string line : printer.lines()) {
    for (const char* day : {"12-20-2026", "12-21-2026"}) {
      if (size_t at = line.find(day); at != std::string::npos) {
        dates.push_back(day);
        // Both dates and the placeholder have 10 characters, so the line keeps its length and only
        // the date is blotted out.
        line.replace(at, 10, "MM-DD-YYYY");
      }
    }
    withoutDates.push_back(line);
  }
  const std::vector<std::string> expected = {"12-20-2026", "12-20-2026", "12-20-2026",
                                             "12-21-2026", "12-21-2026", "12-21-2026"};
  EXPECT_EQ(dates, expected);
  // Nothing else differs from copy to copy: three copies, a form feed
  // after each.
  ASSERT_EQ(withoutDates.size() % 3, 0u);
  const size_t copy = withoutDates.size() / 3;
  for (size_t i = 0; i < copy; ++i) {
    EXPECT_EQ(withoutDates[copy + i], withoutDates[i]) << i;
    EXPECT_EQ(withoutDates[2 * copy + i], withoutDates[i]) << i;
  }
}

// Where a signal comes, as a line number counted from 1 over the whole printout, and what the
// journal must then say.
struct InterruptCase {
  const char* label;
  int signal;
  size_t atLine;
  int16_t copiesInJournal;  // the copies whose last line was out before the signal
};

TEST_F(PrinterProgramTest, SignalToStopWhilePrintingEndsThePrintoutAtALineEnd) {
  // An undisturbed run first, to give the text that every cut printout is measured against.
  ASSERT_TRUE(run(runQX002, conventionalKeys("", "3")));
  const std::vector<std::string> whole = printer.lines();
  ASSERT_GT(whole.size(), 200u);
  // Three equal copies make the middle line of the printout fall inside the second, so one copy is
  // complete by then. At the last line all three are out.
  const InterruptCase cases[] = {
      {"first line", SIGTERM, 1, 0},
      {"inside the first page", SIGINT, 30, 0},
      // The line that ends the page; the heading of the next goes straight out.
      {"page break", SIGHUP, 56, 0},
      {"second copy", SIGTERM, whole.size() / 2, 1},
      {"last form feed", SIGINT, whole.size(), 3},
  };
  for (const InterruptCase& c : cases) {
    SCOPED_TRACE(c.label);
    console = VirtualConsole();
    printer = ClosingPrinter();
    // The undisturbed run has already entered a record; a new journal leaves just the one for this
    // case.
    journal = MemoryJournal();
    printer.signalAtLine = c.atLine;
    printer.signal = c.signal;
    struct sigaction before {};
    // A null second argument changes nothing and only reads the present handler, for comparison
    // after the run.
    sigaction(c.signal, nullptr, &before);
    try {
      // The program must have its own handler in place by the first line end, as the default
      // action of these signals would end the test process itself.
      run(runQX002, conventionalKeys("", "3"));
      ADD_FAILURE() << "the run went on";
    } catch (const Interrupted& interrupted) {
      EXPECT_EQ(interrupted.signal, c.signal);
    }
    // An interrupted printout is still entered, once, and the printer is still closed.
    ASSERT_EQ(journal.records.size(), 1u);
    EXPECT_EQ(journal.records[0].copies, c.copiesInJournal);
    EXPECT_EQ(printer.closes, 1);
    const std::vector<std::string>& lines = printer.lines();
    if (c.atLine == whole.size()) {
      // Nothing left to cut: the printout is whole, the run ends all the same.
      EXPECT_EQ(lines, whole);
    } else {
      // Two lines follow the cut: the notice and a form feed. What comes before them must be an
      // unchanged beginning of the whole printout, reaching at most five lines past the signal.
      ASSERT_GE(lines.size(), c.atLine + 2);
      const size_t printed = lines.size() - 2;
      EXPECT_LE(printed, c.atLine + 5) << "stopped at the next counted line end";
      EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + printed),
                std::vector<std::string>(whole.begin(), whole.begin() + printed));
      EXPECT_EQ(lines[printed], "*** PRINTOUT INTERRUPTED ***");
      EXPECT_EQ(lines[printed + 1], "\f");
    }
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(console.row(r).find("END OF"), std::string::npos);
    // The handler from before the printout is back.
    struct sigaction after {};
    sigaction(c.signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
  }
}

struct ClosingScreenCase {
  const char* label;
  Program program;
  std::string keys;
  std::string notice;
  int closingRow;
};

TEST_F(PrinterProgramTest, PrintingNoticeAndClosingRow) {
  const ClosingScreenCase cases[] = {
      {"QX002", runQX002, conventionalKeys("", "1"), "PRINTING ... please stand by ....", 15},
      {"QX004", runQX004, balloonKeys("1"), "PRINTING ... please stand by....", 14},
  };
  for (const ClosingScreenCase& c : cases) {
    SCOPED_TRACE(c.label);
    console = VirtualConsole();
    printer = ClosingPrinter();
    // Set after the printer is replaced, since the assignment would otherwise clear it.
    printer.onClose = [&] {
      // The printout is complete before the screen says so.
      EXPECT_EQ(printer.lines().back(), "\f");
      for (int r = 1; r <= kRows; ++r) EXPECT_EQ(console.row(r).find("END OF"), std::string::npos);
    };
    std::optional<Transfer> transfer = run(c.program, c.keys);
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->program, "QX000");
    for (int r = 1; r <= 10; ++r) EXPECT_EQ(console.row(r), "") << "row " << r;
    EXPECT_EQ(console.row(11), std::string(16, ' ') + c.notice);
    // The notice stands in row 11. The closing row at 15 leaves rows 12 to 14 empty for QX002, and
    // at 14 it leaves rows 12 and 13 for QX004.
    for (int r = 12; r < c.closingRow; ++r) EXPECT_EQ(console.row(r), "") << "row " << r;
    EXPECT_EQ(console.row(c.closingRow), kClosingRow);
    EXPECT_EQ(console.cursorRow(), c.closingRow + 1);
    EXPECT_EQ(printer.closes, 1);
  }
}

TEST_F(PrinterProgramTest, BalloonPrintoutUsesTheTypedPaymentAndTheBalloonTerms) {
  ASSERT_TRUE(run(runQX004, balloonKeys("1")));
  // The typed payment is used for the first 11 months, and the twelfth takes up the rounding
  // difference of two cents.
  EXPECT_EQ(countLines("   THERE WILL BE  11 PAYMENTS OF   $888.49 AND 1 PAYMENT OF     $888.47"), 1u);
  // The extra count of the title block moves the first page break one line
  // up, before the second tax line of 1986.
  const std::vector<std::string>& lines = printer.lines();
  auto feed = std::find(lines.begin(), lines.end(), "\f");
  ASSERT_NE(feed, lines.end());
  // Counted from 0, so 55 lines stand before the form feed.
  EXPECT_EQ(feed - lines.begin(), 55);
  EXPECT_EQ(*(feed - 1), "             EFFECTIVE TAX SAVING CURRENT YEAR -      $103.34");
}

// A failure seen while printing stops after the current copy, so copiesSent is 1; one seen only at
// closing comes when all the copies asked for have been sent.
struct FailureCase {
  const char* label;
  Program program;
  std::string keys;
  std::string reason;
  bool failedEarly;  // seen while printing, or only when closing (a command)
  int messageRow;
  std::string message;
  size_t copiesSent;
};

TEST_F(PrinterProgramTest, FailedPrintoutIsReportedInsteadOfTheClosingRow) {
  // Too long for one screen row, to make the program shorten it.
  const std::string longReason = "cannot create " + std::string(80, 'd') + "/QX004.txt";
  const FailureCase cases[] = {
      {"QX002, command failed", runQX002, conventionalKeys("", "3"), "|lp exited with status 1",
       false, 15, " PRINTER FAILED: |lp exited with status 1", 3},
      {"QX002, write failed", runQX002, conventionalKeys("", "3"),
       "cannot write /dev/full: No space left on device", true, 15,
       " PRINTER FAILED: cannot write /dev/full: No space left on device", 1},
      {"QX004, long reason", runQX004, balloonKeys("2"), longReason, true, 14,
       " PRINTER FAILED: cannot create " + std::string(80 - 4 - 31, 'd') + "...", 1},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    console = VirtualConsole();
    printer = ClosingPrinter();
    printer.reason = c.reason;
    printer.failedEarly = c.failedEarly;
    // The message waits for a key before the menu comes back.
    EXPECT_FALSE(run(c.program, c.keys));
    EXPECT_EQ(console.row(c.messageRow), c.message);
    // One mark more than the message has characters: a blank in reverse follows it. For the long
    // reason, 17 characters of label, 14 of "cannot create ", 45 of d and three dots make 79, and
    // the blank fills the 80 columns.
    EXPECT_EQ(console.reverseMask(c.messageRow), std::string(c.message.size() + 1, '#'));
    EXPECT_EQ(console.row(c.messageRow + 1), "PRESS ANY KEY TO RETURN TO THE MENU");
    for (int r = 1; r <= kRows; ++r) {
      EXPECT_EQ(console.row(r).find("END OF SCHEDULE"), std::string::npos) << "row " << r;
    }
    EXPECT_FALSE(console.inReverse());
    EXPECT_EQ(countLines("   AMORTIZATION SCHEDULE FOR "), c.copiesSent);

    // The same failure again, now with a key typed after the answers. The run must reach the menu
    // and use up that key.
    console = VirtualConsole();
    printer = ClosingPrinter();
    printer.reason = c.reason;
    printer.failedEarly = c.failedEarly;
    std::optional<Transfer> transfer = run(c.program, c.keys + " ");
    ASSERT_TRUE(transfer);
    EXPECT_EQ(transfer->program, "QX000");
    EXPECT_EQ(console.keysLeft(), 0u);
  }
}

TEST_F(PrinterProgramTest, EveryPrinterRunIsEnteredInTheJournalWithItsOutcome) {
  struct Case {
    const char* label;
    Program program;
    std::string keys;
    std::string reason;
    bool failedEarly;
    int copies;
    int pages;
  };
  const Case cases[] = {
      {"QX002, three copies", runQX002, conventionalKeys("", "3"), "", false, 3, 6},
      {"QX004, two copies", runQX004, balloonKeys("2"), "", false, 2, 4},
      {"QX002, command failed", runQX002, conventionalKeys("", "3"), "|lp exited with status 1", false, 3, 6},
      {"QX004, nothing delivered", runQX004, balloonKeys("2"), "cannot write /dev/full", true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    console = VirtualConsole();
    printer = ClosingPrinter();
    journal = MemoryJournal();
    printer.reason = c.reason;
    printer.failedEarly = c.failedEarly;
    // The blank answers the failure message. A successful run hands over without asking for a key,
    // and the console is replaced before the next case.
    ASSERT_TRUE(run(c.program, c.keys + " "));
    ASSERT_EQ(journal.records.size(), 1u);
    const PrintoutRecord& record = journal.records[0];
    EXPECT_EQ(record.borrower, "JOHN Q. SAMPLE");
    EXPECT_EQ(record.copies, c.copies);
    // When the device fails early the copy still counts as 1 but its pages as 0.
    EXPECT_EQ(record.pages, c.pages);
    if (c.reason.empty()) {
      // Two pages a copy; one form feed ends each.
      EXPECT_EQ(static_cast<int>(countLines("\f")), c.pages);
      EXPECT_EQ(record.outcome, Status::ok());
    } else {
      EXPECT_EQ(record.outcome, Status::failure(c.reason));
    }
    // The office machine's arithmetic leaves the journal's lines as they were.
    EXPECT_EQ(record.arithmetic, "");
  }
  journal = MemoryJournal();
  console = VirtualConsole();
  printer = ClosingPrinter();
  ASSERT_TRUE(run(runQX004, balloonKeys("1") + " ", Arithmetic::exact));
  ASSERT_EQ(journal.records.size(), 1u);
  // Only the exact arithmetic is named in the record; the single arithmetic of the cases above
  // leaves the field empty.
  EXPECT_EQ(journal.records[0].arithmetic, "exact arithmetic");
  // A run that ends before the printout has nothing to enter.
  journal = MemoryJournal();
  EXPECT_FALSE(run(runQX002, "\rJOHN Q. SAMPLE\r"));
  EXPECT_TRUE(journal.records.empty());
}

// The same with the destinations a program really gets.
TEST(PrinterProgramDestinationTest, FullDeviceAndUnwritableFolderAreShownAsFailures) {
  // mkdtemp writes the folder's name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/quorvalex-flow-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  struct Case {
    std::string setting;
    std::string folder;
    std::string reasonStart;
  };
  // Four ways to fail: a device that is always full, a folder that does not exist, one where no
  // file can be created, and a command that ends with a status other than 0. For the files only
  // the start of the reason is given, as the name goes on after "QX002-".
  const Case cases[] = {
      {"/dev/full", ".", "cannot write /dev/full: No space left on device"},
      {"", folder + "/missing", "cannot create " + folder + "/missing/QX002-"},
      {"", "/proc", "cannot create /proc/QX002-"},
      {"|cat >/dev/null; exit 2", ".", "|cat >/dev/null; exit 2 exited with status 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting + " in " + c.folder);
    VirtualConsole console;
    std::unique_ptr<Printer> printer = makePrinter(c.setting, "QX002", c.folder);
    StoredDate date;
    Runtime runtime{console, *printer, date};
    // The x answers the failure message, so keysLeft() below must be 0.
    console.type(conventionalKeys("", "2") + "x");
    EXPECT_EQ(runQX002(runtime).program, "QX000");
    // Another test printing to /dev/full at the same time holds its lock:
    // the waiting row then stands above the failure.
    const int failureRow = console.row(15).starts_with("\t\tWAITING") ||
                                   console.row(15).find("WAITING FOR THE PRINTER") != std::string::npos
                               ? 16
                               : 15;
    const std::string row = console.row(failureRow);
    EXPECT_TRUE(row.starts_with(" PRINTER FAILED: " + c.reasonStart)) << row << "\n" << console.row(15);
    EXPECT_TRUE(console.isReverse(failureRow, 1));
    EXPECT_EQ(console.keysLeft(), 0u);
    for (int r = 1; r <= kRows; ++r) {
      EXPECT_EQ(console.row(r).find("END OF SCHEDULE"), std::string::npos) << "row " << r;
    }
  }
  std::filesystem::remove_all(folder);
}

TEST(PrinterProgramDestinationTest, PrintoutFileHoldsEveryCopy) {
  char pattern[] = "/tmp/quorvalex-flow-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string log = std::string(pattern) + "/printer.log";
  VirtualConsole console;
  std::unique_ptr<Printer> printer = makePrinter(log, "QX002", pattern);
  StoredDate date;
  Runtime runtime{console, *printer, date};
  console.type(conventionalKeys("", "2"));
  EXPECT_EQ(runQX002(runtime).program, "QX000");
  EXPECT_EQ(console.row(15), kClosingRow);
  // Read while the printer object still exists, so the run itself, and not the printer's
  // destructor, must have brought all the text into the file.
  std::ifstream file(log, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(text.starts_with("   AMORTIZATION SCHEDULE FOR" + std::string(44, ' ') + "PAGE 1\n"));
  EXPECT_TRUE(text.ends_with("**********\n\n\f\n"));
  size_t feeds = 0;
  // Moving on by one character lets two matches share a newline. Two copies of two pages give four
  // form feeds, each on a line of its own.
  for (size_t at = text.find("\n\f\n"); at != std::string::npos; at = text.find("\n\f\n", at + 1)) ++feeds;
  EXPECT_EQ(feeds, 4u);
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace qx
