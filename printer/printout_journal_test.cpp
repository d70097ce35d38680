/*
 * Checks the exact text of journal lines, then the file journal: order of appending, the failure
 * it keeps, and eight processes writing at once. The fixture sets the time zone to UTC and
 * supplies a fixed clock, so the time in a line can be compared letter for letter. Files go into a
 * scratch folder, and what was written is read back from disk rather than asked of the journal.
 */
#include "printer/printout_journal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"

namespace qx {
namespace {

// 2027-01-15 08:00:00 UTC.
constexpr std::time_t kMoment = 1800000000;

// Every line whole, the last one too.
std::vector<std::string> journalLines(const std::string& text) {
  EXPECT_TRUE(text.ends_with("\n")) << "the last line has no line end";
  return linesOf(text);
}

class PrintoutJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string at once, because the setenv() below may invalidate the pointer that
    // getenv() gave.
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone;
    setenv("TZ", "UTC", 1);
    // localtime_r need not look at TZ again by itself; tzset() makes the new zone count.
    tzset();
  }
  void TearDown() override {
    if (savedZone_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", savedZone_.c_str(), 1);
    }
    tzset();
  }
  FileJournal journalIn(const std::string& folder, const std::string& program = "QX002") {
    // The clock gives the same moment at each call, so lines differ only by program and record.
    return FileJournal(folder, program, [] { return kMoment; });
  }

  ScratchFolder scratch_;

 private:
  std::string savedZone_;
};

TEST_F(PrintoutJournalTest, LineHoldsTimeProgramBorrowerDestinationPagesCopiesAndOutcome) {
  struct Case {
    const char* name;
    PrintoutRecord record;
    std::string line;
  };
  // The records are filled by position: borrower, destination, pages, copies, outcome. Pages and
  // copies are both int, so swapping them in the struct would still compile; the first case, with
  // 12 and 3, would show it. `arithmetic` and `said` stay empty here, so these lines end with the
  // outcome.
  const std::vector<Case> cases = {
      {"a good run",
       {"JOHN Q. SAMPLE", "/home/office/QX002-20270115-080000.txt", 12, 3, Status::ok()},
       "2027-01-15 08:00:00\tQX002\tJOHN Q. SAMPLE\t/home/office/QX002-20270115-080000.txt\t"
       "12 pages\t3 copies\tok\n"},
      {"one page, one copy, a PDF",
       {"JONES", "pdf: /srv/jones.pdf", 1, 1, Status::ok()},
       "2027-01-15 08:00:00\tQX002\tJONES\tpdf: /srv/jones.pdf\t1 page\t1 copy\tok\n"},
      {"a failed command",
       {"JONES", "|lp -d office", 4, 1, Status::failure("|lp -d office exited with status 1")},
       "2027-01-15 08:00:00\tQX002\tJONES\t|lp -d office\t4 pages\t1 copy\t"
       "|lp -d office exited with status 1\n"},
      {"nothing delivered, no name",
       {"", "/dev/full", 0, 1, Status::failure("cannot write /dev/full: No space left on device")},
       "2027-01-15 08:00:00\tQX002\t\t/dev/full\t0 pages\t1 copy\t"
       "cannot write /dev/full: No space left on device\n"},
      {"typed tabs and line ends stay inside their field",
       {"A\tB\rC\nD", "/tmp/x\ty", 2, 2, Status::ok()},
       "2027-01-15 08:00:00\tQX002\tA B C D\t/tmp/x y\t2 pages\t2 copies\tok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(journalLine("QX002", c.record, kMoment), c.line);
  }
}

TEST(PrintoutJournalLine, ArithmeticOtherThanTheOfficeMachinesStandsBeforeTheOutcome) {
  PrintoutRecord record{"JONES", "pdf: /srv/jones.pdf", 1, 1, Status::ok()};
  // Set by name because it comes after the outcome in the struct, although it stands before the
  // outcome in the line.
  record.arithmetic = "exact arithmetic";
  EXPECT_EQ(journalLine("QX004", record, kMoment),
            "2027-01-15 08:00:00\tQX004\tJONES\tpdf: /srv/jones.pdf\t1 page\t1 copy\texact arithmetic\tok\n");
}

TEST_F(PrintoutJournalTest, RecordsAreAppendedInTheirOrderAndTheFolderIsMade) {
  // Two folder levels below the scratch folder, so the journal has to make more than the last one.
  const std::string folder = scratch_ / "state/quorvalex";
  FileJournal first = journalIn(folder, "QX002");
  // Both journals use the same file. Since each record opens and closes it, the lines must stand
  // in the order of the calls, not grouped by journal.
  FileJournal second = journalIn(folder, "QX004");
  first.record({"SMITH", "/dev/usb/lp0", 5, 1, Status::ok()});
  second.record({"JONES", "|lp", 2, 2, Status::failure("|lp exited with status 1")});
  first.record({"BROWN", "/dev/usb/lp0", 7, 1, Status::ok()});
  EXPECT_EQ(first.status(), Status::ok());
  EXPECT_EQ(second.status(), Status::ok());
  EXPECT_EQ(first.path(), folder + "/printouts.log");
  const std::vector<std::string> lines = journalLines(contentsOf(folder + "/printouts.log"));
  // ASSERT, not EXPECT: the indexes below need three lines.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\tQX002\tSMITH\t"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\tQX004\tJONES\t"), std::string::npos) << lines[1];
  EXPECT_TRUE(lines[1].ends_with("\t|lp exited with status 1")) << lines[1];
  EXPECT_NE(lines[2].find("\tQX002\tBROWN\t"), std::string::npos) << lines[2];
}

TEST_F(PrintoutJournalTest, AJournalThatCannotBeWrittenKeepsItsFirstReason) {
  std::ofstream(scratch_ / "a-file") << "not a folder";
  // A folder where the journal's file belongs: creating the parent folder succeeds, and only
  // opening the file for writing fails.
  std::filesystem::create_directories(scratch_ / "taken/printouts.log");
  struct Case {
    std::string folder;
    std::string reasonStart;
    // What stands in the way. It is removed between the two records, so the second one can be
    // written and only the kept status still tells of the first.
    std::string obstacle;
  };
  // Both fail for root too.
  const std::vector<Case> cases = {
      {scratch_ / "a-file/quorvalex", "cannot create " + (scratch_ / "a-file/quorvalex") + ": ", scratch_ / "a-file"},
      {scratch_ / "taken", "cannot open " + (scratch_ / "taken/printouts.log") + ": Is a directory",
       scratch_ / "taken/printouts.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    FileJournal journal = journalIn(c.folder);
    journal.record({"SMITH", "/dev/null", 1, 1, Status::ok()});
    EXPECT_TRUE(journal.status().reason().starts_with(c.reasonStart)) << journal.status();
    // The folder is put right, yet the first failure is the one to tell.
    std::filesystem::remove_all(c.obstacle);
    journal.record({"JONES", "/dev/null", 1, 1, Status::ok()});
    EXPECT_TRUE(journal.status().reason().starts_with(c.reasonStart)) << journal.status();
  }
}

// Eight processes append 200 lines each, 1600 in all, to one file. Separate processes open the
// file on their own, as separate programs would. Afterwards each line must equal the one its
// writer made, which shows lines that were torn, lost, doubled or out of order.
TEST_F(PrintoutJournalTest, LinesOfProgramsWritingAtOnceNeverMix) {
  constexpr int kWriters = 8;
  constexpr int kLinesEach = 200;
  const std::string folder = scratch_.path();
  // A long name, so that a line is more than one small write would carry.
  const std::string borrower(3000, 'N');
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileJournal journal(folder, "QX00" + std::to_string(w), [] { return kMoment; });
      // The index goes in as the page count and so numbers the writer's lines from 0 to 199.
      for (int i = 0; i < kLinesEach; ++i) journal.record({borrower, "/dev/null", i, 1, Status::ok()});
      // _exit keeps the child from returning into the test runner and from running the exit
      // handlers it inherited. Its exit status is the only word the parent gets of a failed
      // record.
      _exit(journal.status().isOk() ? 0 : 1);
    }
    writers.push_back(child);
  }
  for (pid_t child : writers) {
    int status = 0;
    // Each child is waited for before the file is read, so no line is still on its way.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::string> lines = journalLines(contentsOf(scratch_ / "printouts.log"));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kWriters * kLinesEach));
  // The page count due in each writer's next line. Writer 3, for example, must show "0 pages", "1
  // page", "2 pages" in turn, however the other writers' lines fall in between.
  std::vector<int> next(kWriters, 0);
  for (const std::string& line : lines) {
    ASSERT_TRUE(line.starts_with("2027-01-15 08:00:00\tQX00")) << line.substr(0, 80);
    // The time takes characters 0 to 18, the tab 19 and "QX00" 20 to 23, so the writer's digit is
    // character 24. This holds for one digit only, so kWriters must not go above 10.
    const int writer = line[24] - '0';
    ASSERT_TRUE(writer >= 0 && writer < kWriters) << line.substr(0, 80);
    // Whole, and each writer's lines in its own order.
    const PrintoutRecord expected{borrower, "/dev/null", next[writer]++, 1, Status::ok()};
    // The split took the line end off; it is put back to compare with the whole line.
    ASSERT_EQ(line + "\n", journalLine("QX00" + std::to_string(writer), expected, kMoment));
  }
}

}  // namespace
}  // namespace qx
