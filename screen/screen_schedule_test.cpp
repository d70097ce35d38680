#include "screen/screen_schedule.h"

#include <gtest/gtest.h>

#include <regex>
#include <algorithm>
#include <string>
#include <vector>

#include "testing/memory_printer.h"
#include "testing/recording_console.h"
#include "screen/screen_programs.h"

namespace qx {
namespace {

const std::string kHeadingRow =
    "             PAYMENT                  PRINCIPAL      INTEREST        BALANCE";
const std::string kAsteriskRow = "                                   **********";
const std::string kEndRow =
    "******************************END OF SCHEDULE******************************";
const std::string kConventionalReturn = "                        Press RETURN to continue";
const std::string kBalloonReturn = "                       Press RETURN to continue";
const Rows kFourBlank = {"", "", "", ""};

class FixedDate : public DateService {
 public:
  CalendarDate today() override { return {1985, 3, 1}; }
  Status setToday(const CalendarDate&) override { return Status::ok(); }
};

struct Answers {
  std::string taxRate;
  std::string amount;
  std::string rate;  // the balloon rate for a balloon
  std::string years;  // the years to the balloon for a balloon
  std::string month;
  std::string year;
  std::string paymentKeys;  // balloon only: "Y" with rate and years, or "N" with the payment
};

std::string conventionalKeys(const Answers& a) {
  return a.taxRate + "\r" + a.amount + "\r" + a.rate + "\r" + a.years + "\r" + a.month + "\r" +
         a.year + "\r";
}

std::string balloonKeys(const Answers& a) {
  return a.taxRate + "\r" + a.amount + "\r" + a.paymentKeys + a.rate + "\r" + a.years + "\r" +
         a.month + "\r" + a.year + "\r";
}

// 10,000 at 12 % for one year: a level payment of 888.49 and a final one of
// 888.47, computed by QX003 from the same rate and years.
std::string oneYearLoan(Program program, const std::string& taxRate, const std::string& month) {
  Answers answers{taxRate, "10000", ".12", "1", month, "1985", "Y.12\r1\r"};
  return program == runQX003 ? balloonKeys(answers) : conventionalKeys(answers);
}

// One run of a program on the virtual devices, from its start to its hand-over.
class ProgramRun {
 public:
  void useArithmetic(Arithmetic arithmetic) { runtime_.arithmetic = arithmetic; }

  Transfer run(Program program, const std::string& keys) {
    console.beginProgram();
    console.type(keys);
    return program(runtime_);
  }

  // Every page that began with the payment headings, in order.
  std::vector<Rows> yearPages() const {
    std::vector<Rows> pages;
    std::vector<Rows> all = console.pagesCleared();
    all.push_back(console.shown());
    for (const Rows& page : all) {
      if (!page.empty() && page[0] == kHeadingRow) pages.push_back(page);
    }
    return pages;
  }

  // The closing page as it stood at the end: the screen at the hand-over, or
  // the page the report cleared last when it leaves the screen blank.
  Rows closingPage() const {
    return console.screenBlank() ? console.pagesCleared().back() : console.shown();
  }

  RecordingConsole console;

 private:
  MemoryPrinter printer_;
  FixedDate date_;
  Runtime runtime_{console, printer_, date_};
};

struct OpeningCase {
  Program program;
  Rows rows;
};

TEST(ScreenProgram, OpeningBlockBeforeTheTaxQuestion) {
  const Rows fiveBlank = {"", "", "", "", ""};
  const std::vector<OpeningCase> cases = {
      {runQX001, Rows{"QUORVALEX", std::string(43, '-'),
                      "Conventional Mortgage Amortization Schedule", "", "", "",
                      "THIS PROGRAM WILL AMORTIZE A CONVENTIONAL MORTGAGE AND PROVIDE",
                      "TAX BENEFIT PROJECTIONS FOR EACH YEAR OF THE LOAN."} +
                     fiveBlank},
      {runQX003, Rows{"QUORVALEX", std::string(38, '-'), "Balloon Mortgage Amortization Schedule",
                      "", "", "", "THIS PROGRAM WILL AMORTIZE A BALLOON MORTGAGE AND PROVIDE",
                      "TAX BENEFIT PROJECTIONS FOR EACH YEAR OF THE LOAN."} +
                     fiveBlank},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.rows[2]);
    ProgramRun run;
    // With no keys the run stops at the first question.
    EXPECT_THROW(run.run(c.program, ""), InputEnded);
    for (int r = 1; r <= static_cast<int>(c.rows.size()); ++r) EXPECT_EQ(run.console.row(r), c.rows[r - 1]) << r;
    EXPECT_FALSE(run.console.row(14).empty());
  }
}

TEST(ScreenProgram, FirstYearFromMarchAndLastYearWithTheFinalPayment) {
  for (Program program : {runQX001, runQX003}) {
    ProgramRun run;
    EXPECT_EQ(run.run(program, oneYearLoan(program, ".22", "3") + "PPP\r").program, "QX000");
    const std::vector<Rows> pages = run.yearPages();
    ASSERT_EQ(pages.size(), 2u);

    const char* firstYearMonths[] = {"MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    EXPECT_EQ(pages[0][2], "   MAR    1985        $888.49         $788.49         $100.00       $9,211.51");
    for (int i = 0; i < 10; ++i) {
      const std::string& row = pages[0][2 + i];
      EXPECT_EQ(row.substr(0, 29), std::string("   ") + firstYearMonths[i] + "    1985        $888.49");
    }
    EXPECT_EQ(pages[0][12], std::string(80, '-'));

    EXPECT_EQ(pages[1][2].substr(0, 29), "   JAN    1986        $888.49");
    EXPECT_EQ(pages[1][3], "   FEB    1986        $888.47         $879.67           $8.80           $0.00");
    EXPECT_EQ(pages[1][4], std::string(80, '-'));
    EXPECT_EQ(pages[1][6], "        TOTAL PAID TO DATE  -      $10,000.00         $661.86");
  }
}

struct EndingCase {
  const char* name;
  Program program;
  std::string taxRate;
  std::string pauseKeys;
  size_t yearPagesShown;
  bool asksForReturn;
  // The last rows of the closing page; when `pageKept` is false they are
  // the whole page.
  Rows closingRows;
  bool pageKept = false;
};

Rows notesOf(const std::string& noteRow, const std::string& ofStart) {
  return {noteRow,
          ofStart + " 22 % FOR ENTIRE  1 YEAR TERM OF THE LOAN",
          "",
          "        EFFECTIVE INTEREST RATE ON LOAN IN VIEW OF 22 % TAX BRACKET",
          "        IS 9.36 %.  ***WARNING*** THIS IS ONLY TRUE IF ALL OF THE",
          "        INVESTOR'S STANDARD DEDUCTIONS HAVE BEEN USED."};
}

TEST(ScreenProgram, EveryWayOfEndingPassesTheClosingPageToQX000) {
  const Rows conventionalNotes =
      notesOf("               NOTE: EFFECTIVE TAX SAVING ASSUMES LEVEL TAX BRACKET",
              "                     OF");
  const Rows balloonNotes =
      notesOf("     NOTE: EFFECTIVE TAX SAVING ASSUMES LEVEL TAX BRACKET", "           OF");
  const Rows conventionalTaxed = kFourBlank + conventionalNotes +
                                 Rows{"", "", kAsteriskRow, "", kConventionalReturn, ""} +
                                 kFourBlank + Rows{kEndRow};
  const Rows conventionalUntaxed =
      kFourBlank + Rows{kAsteriskRow, "", kConventionalReturn, ""} + kFourBlank + Rows{kEndRow};
  const Rows conventionalStopped = kFourBlank + kFourBlank + Rows{kEndRow};
  const Rows balloonTaxed =
      kFourBlank + balloonNotes + Rows{"", kAsteriskRow, ""} + kFourBlank + Rows{kBalloonReturn};
  const Rows balloonAfterP = Rows{"", "", "", kAsteriskRow, ""} + kFourBlank + Rows{kBalloonReturn};
  const Rows balloonBelowPage = Rows{"", "", kAsteriskRow, ""} + kFourBlank + Rows{kBalloonReturn};
  const Rows balloonBelowPageStopped = Rows{"", "", kAsteriskRow};

  // First payment in July: two calendar years.
  const std::vector<EndingCase> cases = {
      {"QX001 S at the summary, taxed", runQX001, ".22", "S", 0, true, conventionalTaxed},
      {"QX001 s at the summary, untaxed", runQX001, "0", "s", 0, false, conventionalStopped},
      {"QX001 S in the middle, taxed", runQX001, ".22", "PS", 1, true, conventionalTaxed},
      {"QX001 S in the middle, untaxed", runQX001, "0", "PS", 1, false, conventionalStopped},
      {"QX001 to the end, taxed", runQX001, ".22", "PPp", 2, true, conventionalTaxed},
      {"QX001 to the end, untaxed", runQX001, "0", "PxPP", 2, true, conventionalUntaxed},
      {"QX003 S at the summary, taxed", runQX003, ".22", "S", 0, true, balloonTaxed},
      {"QX003 S at the summary, untaxed", runQX003, "0", "S", 0, false, balloonBelowPageStopped,
       true},
      {"QX003 S in the middle, taxed", runQX003, ".22", "PS", 1, true, balloonTaxed},
      {"QX003 x in the middle, untaxed", runQX003, "0", "Px", 1, true, balloonBelowPage, true},
      {"QX003 s in the middle, untaxed", runQX003, "0", "Ps", 1, false, balloonBelowPageStopped,
       true},
      {"QX003 to the end, untaxed", runQX003, "0", "PPP", 2, true, balloonAfterP},
      {"QX003 RETURN at the last year, taxed", runQX003, ".22", "PP\r", 2, true, balloonTaxed},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    // A RETURN more than the closing page may read.
    Transfer transfer = run.run(c.program, oneYearLoan(c.program, c.taxRate, "7") + c.pauseKeys + "\r");
    EXPECT_EQ(transfer.program, "QX000");
    EXPECT_EQ(run.console.keysLeft(), c.asksForReturn ? 0u : 1u);
    EXPECT_EQ(run.yearPages().size(), c.yearPagesShown);
    EXPECT_EQ(run.console.screenBlank(), c.program == runQX003);

    const Rows page = run.closingPage();
    if (!c.pageKept) {
      EXPECT_EQ(page, c.closingRows);
      continue;
    }
    ASSERT_GT(page.size(), c.closingRows.size());
    EXPECT_EQ(Rows(page.end() - static_cast<long>(c.closingRows.size()), page.end()), c.closingRows);
    // The page that was ended stays above, its prompt row ended.
    const std::string& top = page[0];
    EXPECT_TRUE(top == kHeadingRow || top == "   BALLOON AMORTIZATION SCHEDULE") << top;
  }
}

struct SummaryCase {
  Program program;
  std::string keys;
  std::string rateRow;
  std::string periodRow;
  std::string countRow;  // a pattern
};

TEST(ScreenProgram, SummaryShowsTheTableTermsAndTheProgramsLevelPayment) {
  const std::vector<SummaryCase> cases = {
      {runQX001, conventionalKeys({"0", "100000", ".12", "30", "1", "1985", ""}),
       "                    INTEREST RATE: 12.00%", "                    LOAN PERIOD: 30 YEARS",
       R"(      THERE WILL BE 359 PAYMENTS OF \$1,028\.62 AND 1 PAYMENT OF   \$1,0\d\d\.\d\d)"},
      // A level payment of five digits overflows its field; the row stays one row.
      {runQX001, conventionalKeys({"0", "1000000", ".12", "10", "1", "1985", ""}),
       "                    INTEREST RATE: 12.00%", "                    LOAN PERIOD: 10 YEARS",
       R"(      THERE WILL BE 119 PAYMENTS OF %\$14,347\.\d\d AND 1 PAYMENT OF  \$14,3\d\d\.\d\d)"},
      // The payment's own rate and years are not the table's.
      {runQX003, balloonKeys({"0", "100000", ".105", "7", "1", "1985", "Y.09\r30\r"}),
       "                    INTEREST RATE: 10.50%", "                    LOAN PERIOD:  7 YEARS",
       R"(   THERE WILL BE  83 PAYMENTS OF   \$804\.63 AND 1 PAYMENT OF \$1\d\d,\d\d\d\.\d\d)"},
      {runQX003, balloonKeys({"0", "100000", ".12", "5", "1", "1985", "N950\r"}),
       "                    INTEREST RATE: 12.00%", "                    LOAN PERIOD:  5 YEARS",
       R"(   THERE WILL BE  59 PAYMENTS OF   \$950\.00 AND 1 PAYMENT OF \$1\d\d,\d\d\d\.\d\d)"},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.countRow);
    ProgramRun run;
    run.run(c.program, c.keys + "S");
    const Rows summary = run.console.pagesCleared().back();
    ASSERT_GE(summary.size(), 17u);
    EXPECT_EQ(summary[6], c.rateRow);
    EXPECT_EQ(summary[7], c.periodRow);
    const size_t countRow = c.program == runQX003 ? 14 : 13;
    EXPECT_TRUE(std::regex_match(summary[countRow], std::regex(c.countRow))) << summary[countRow];
    EXPECT_EQ(summary[countRow + 1], "");
  }
}

TEST(ScreenProgram, CursorAtThePausesIsHiddenInQX001AndShownInQX003) {
  for (Program program : {runQX001, runQX003}) {
    ProgramRun run;
    // QX003 ends at the first key that is not P.
    run.run(program, oneYearLoan(program, "0", "7") + (program == runQX003 ? "PS" : "PxPS"));
    int pauses = 0;
    for (const RecordingConsole::KeyRead& read : run.console.keysRead()) {
      if (read.key != "P" && read.key != "x" && read.key != "S") continue;  // dialog keys
      ++pauses;
      EXPECT_EQ(read.cursorVisible, program == runQX003) << read.key;
    }
    EXPECT_EQ(pauses, program == runQX003 ? 2 : 4);
  }
}

// 300,000 at 6.5% for 30 years in exact arithmetic, in both programs (QX003
// computing its payment from the same rate and years): the lender's payment
// of 1,896.20, 1,625.00 of interest and 271.20 of principal in January, and
// a last payment of 1,900.91 (a schedule computed apart in Python with
// fractions, each month's interest rounded half up).
TEST(ScreenProgram, ExactArithmeticShowsTheLendersSchedule) {
  for (Program program : {runQX001, runQX003}) {
    ProgramRun run;
    run.useArithmetic(Arithmetic::exact);
    Answers answers{".22", "300000", ".065", "30", "1", "2027", "Y.065\r30\r"};
    const std::string keys = program == runQX003 ? balloonKeys(answers) : conventionalKeys(answers);
    EXPECT_EQ(run.run(program, keys + std::string(31, 'P') + "\r").program, "QX000");
    const std::vector<Rows> pages = run.yearPages();
    ASSERT_EQ(pages.size(), 30u);
    EXPECT_EQ(pages[0][2], "   JAN    2027      $1,896.20         $271.20       $1,625.00     $299,728.80");
    EXPECT_EQ(pages[29][13], "   DEC    2056      $1,900.91       $1,890.67          $10.24           $0.00");
    const std::string indent = program == runQX003 ? "   " : "      ";
    const std::string count = indent + "THERE WILL BE 359 PAYMENTS OF $1,896.20 AND 1 PAYMENT OF   $1,900.91";
    const std::vector<Rows> cleared = run.console.pagesCleared();
    EXPECT_TRUE(std::any_of(cleared.begin(), cleared.end(), [&](const Rows& page) {
      return std::find(page.begin(), page.end(), count) != page.end();
    }));
  }
}

}  // namespace
}  // namespace qx
