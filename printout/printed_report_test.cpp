/*
 * Runs the report against printers kept in memory and checks the lines and pages that come out.
 * The fixture supplies the date, the rule texts and a printer, while tests that loop over cases
 * make a new printer for each. Tables made by hand go through walkCalendarYears, which drives the
 * report, and pagesOf cuts the output at its form feeds. A small loan pins the exact text, a
 * thirty-year loan the page lengths, and bare paymentLine calls bring the count to a chosen line
 * before the closing block.
 */
#include "printout/printed_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printout/schedule_printout.h"
#include "testing/memory_printer.h"
#include "testing/virtual_runtime.h"
#include "schedule/calendar_walk.h"

namespace qx {
namespace {

// The styles the two programs hand the report.
const PrintedReportStyle kConventionalStyle = kConventionalPrintout.reportStyle;
const PrintedReportStyle kBalloonStyle = kBalloonPrintout.reportStyle;

// The name has 14 characters, so after the 27 of the continuation title it ends in column 41, well
// short of the date in column 55.
const ScheduleAddress kAddress{"JOHN Q. SAMPLE", "12 ELM STREET, APT 3", "SPRINGFIELD, IL 62701"};

// 10,000 at .12 for one year from November 1985, tax rate .22, with the
// figures of its table filled in by hand.
// A loan at .12 with tax rate .22.
LoanTerms termsOf(float loanAmount, float termYears, float firstMonth, float firstYear) {
  LoanTerms terms;
  terms.taxRate = shortestDecimal(0.22f);
  terms.loanAmount = shortestDecimal(loanAmount);
  terms.annualRate = shortestDecimal(0.12f);
  terms.termYears = termYears;
  terms.firstMonth = firstMonth;
  terms.firstYear = firstYear;
  return terms;
}

// Twelve payments from November fall into two calendar years, two in 1985 and ten in 1986, so year
// totals and running totals differ in the second block.
LoanTerms smallTerms() { return termsOf(10000, 1, 11, 1985); }

// Payments are numbered from 1 in the table, hence the shift by one when the arrays are copied in.
// Each row agrees with the payment: 788.49 + 100.00 = 888.49, and the last one, 879.67 + 8.80 =
// 888.47.
AmortizationTable smallTable() {
  AmortizationTable table;
  table.monthlyRate = 0.01f;
  table.paymentCount = 12;
  table.levelPayment = 888.49f;
  table.finalPayment = 888.47f;
  const float principal[] = {788.49f, 796.37f, 804.34f, 812.38f, 820.51f, 828.71f,
                             837.00f, 845.37f, 853.82f, 862.36f, 870.98f, 879.67f};
  // The tax lines of the expected printout follow from these: 1985 has 100.00 + 92.12 = 192.12 of
  // interest, and .22 of that is 42.27; both years together give 661.86 and 145.61.
  const float interest[] = {100.00f, 92.12f, 84.15f, 76.11f, 67.98f, 59.78f,
                            51.49f,  43.12f, 34.67f, 26.13f, 17.51f, 8.80f};
  const float balance[] = {9211.51f, 8415.14f, 7610.80f, 6798.42f, 5977.91f, 5149.20f,
                           4312.20f, 3466.83f, 2613.01f, 1750.65f, 879.67f,  0.00f};
  for (int k = 1; k <= 12; ++k) {
    table.principal[k] = principal[k - 1];
    table.interest[k] = interest[k - 1];
    table.balance[k] = balance[k - 1];
  }
  return table;
}

// Every line is as wide as it prints; blanks are spelt out.
const std::vector<std::string> kSmallConventionalPrintout = {
    "   AMORTIZATION SCHEDULE FOR                                            PAGE 1",
    "   =========================",
    "",
    "   JOHN Q. SAMPLE",
    "   12 ELM STREET, APT 3",
    "   SPRINGFIELD, IL 62701",
    "",
    "   DATE: 12-20-2026",
    "",
    "                    AMOUNT OF LOAN:    $10,000.00",
    "                    INTEREST RATE: 12.00%",
    "                    LOAN PERIOD:  1 YEARS",
    "                    MARGINAL TAX RATE: 22%",
    "",
    "",
    "--------------------------------------------------------------------------------",
    "",
    "   THERE WILL BE  11 PAYMENTS OF   $888.49 AND 1 PAYMENT OF     $888.47",
    "",
    "--------------------------------------------------------------------------------",
    "",
    "******************************SCHEDULE OF PAYMENTS******************************",
    "",
    "",
    "",
    "             PAYMENT                  PRINCIPAL      INTEREST        BALANCE",
    "   --------------------------         ---------      --------        -------",
    "   NOV    1985        $888.49         $788.49         $100.00       $9,211.51",
    "   DEC    1985        $888.49         $796.37          $92.12       $8,415.14",
    "--------------------------------------------------------------------------------",
    "        TOTAL PAID FOR YEAR -       $1,584.86         $192.12",
    "        TOTAL PAID TO DATE  -       $1,584.86         $192.12",
    "",
    "             EFFECTIVE TAX SAVING CURRENT YEAR -       $42.27",
    "             EFFECTIVE TAX SAVING TO DATE ------       $42.27",
    "",
    "",
    "",
    "             PAYMENT                  PRINCIPAL      INTEREST        BALANCE",
    "   --------------------------         ---------      --------        -------",
    "   JAN    1986        $888.49         $804.34          $84.15       $7,610.80",
    "   FEB    1986        $888.49         $812.38          $76.11       $6,798.42",
    "   MAR    1986        $888.49         $820.51          $67.98       $5,977.91",
    "   APR    1986        $888.49         $828.71          $59.78       $5,149.20",
    "   MAY    1986        $888.49         $837.00          $51.49       $4,312.20",
    "   JUN    1986        $888.49         $845.37          $43.12       $3,466.83",
    "   JUL    1986        $888.49         $853.82          $34.67       $2,613.01",
    "   AUG    1986        $888.49         $862.36          $26.13       $1,750.65",
    "   SEP    1986        $888.49         $870.98          $17.51         $879.67",
    "   OCT    1986        $888.47         $879.67           $8.80           $0.00",
    "--------------------------------------------------------------------------------",
    "        TOTAL PAID FOR YEAR -       $8,415.14         $469.74",
    "        TOTAL PAID TO DATE  -      $10,000.00         $661.86",
    "",
    "             EFFECTIVE TAX SAVING CURRENT YEAR -      $103.34",
    "             EFFECTIVE TAX SAVING TO DATE ------      $145.61",
    // The 56th counted line has been printed: four empty lines, the form
    // feed and the heading of page 2.
    "",
    "",
    "",
    "",
    "\f",
    "AMORTIZATION SCHEDULE FOR: JOHN Q. SAMPLE             12-20-2026        PAGE 2 ",
    "================================================================================",
    "",
    "",
    "",
    "",
    "",
    "",
    "     NOTE: EFFECTIVE TAX SAVING ASSUMES LEVEL TAX BRACKET",
    "           OF 22 % FOR ENTIRE  1 YEAR TERM OF THE LOAN",
    "",
    "        EFFECTIVE INTEREST RATE ON LOAN IN VIEW OF 22 % TAX BRACKET",
    "        IS 9.36 %.  ***WARNING*** THIS IS ONLY TRUE IF ALL OF THE",
    "        INVESTOR'S STANDARD DEDUCTIONS HAVE BEEN USED.",
    "                                   **********",
    "",
    "\f",
};

// GoogleTest builds a new fixture for each test, so no output or changed date carries over.
// Reports refer to its members and, being locals of the test body, are gone before them.
class PrintedReportTest : public ::testing::Test {
 protected:
  PrintedScheduleReport makeReport(const LoanTerms& terms, PrintedReportStyle style,
                                   ScheduleAddress address = kAddress) {
    // The report can be neither copied nor moved; returning it as a temporary works because C++17
    // builds it directly in the caller's variable.
    return PrintedScheduleReport(printer, date, rules, std::move(address), terms, style);
  }

  // One copy as a printer program prints it, and the run's last form feed.
  void printOneCopy(PrintedScheduleReport& report, const AmortizationTable& table,
                    const LoanTerms& terms) {
    // endCopy(false) prints nothing here, as no copy is kept and none follows; the one form feed
    // at the end comes from endRun.
    report.beginCopy();
    report.printPaymentSummary(table);
    walkCalendarYears(table, terms, report);
    report.endCopy(false);
    report.endRun();
  }

  MemoryPrinter printer;
  MemoryDate date;
  RuleTexts rules = makeRuleTexts();
};

TEST_F(PrintedReportTest, PrintsTheSmallScheduleLineForLine) {
  LoanTerms terms = smallTerms();
  PrintedScheduleReport report = makeReport(terms, kConventionalStyle);
  printOneCopy(report, smallTable(), terms);
  EXPECT_EQ(printer.lines(), kSmallConventionalPrintout);
  // The closing form feed brings its own line end, so the text ends in "\n" and not in "\f".
  EXPECT_EQ(printer.text().back(), '\n');
}

TEST_F(PrintedReportTest, ReadsTheDateWhenEachHeadingIsPrinted) {
  LoanTerms terms = smallTerms();
  PrintedScheduleReport report = makeReport(terms, kConventionalStyle);
  report.beginCopy();
  (void)date.setToday({1984, 3, 1});
  // Page 1 has its date by now; the 56th counted line, and with it the second heading, comes only
  // during the walk below.
  report.printPaymentSummary(smallTable());
  walkCalendarYears(smallTable(), terms, report);
  EXPECT_EQ(printer.lines().at(7), "   DATE: 12-20-2026");
  // Indexes 0 to 55 are the counted lines, 56 to 59 the empty ones and 60 the form feed, which
  // puts the heading of page 2 at 61.
  EXPECT_EQ(printer.lines().at(61),
            "AMORTIZATION SCHEDULE FOR: JOHN Q. SAMPLE             03-01-1984        PAGE 2 ");
}

TEST_F(PrintedReportTest, TaxRateZeroLeavesTheTaxLinesOut) {
  LoanTerms terms = smallTerms();
  terms.taxRate = Decimal{};
  PrintedScheduleReport report = makeReport(terms, kConventionalStyle);
  printOneCopy(report, smallTable(), terms);
  const std::vector<std::string>& lines = printer.lines();
  // "TAX SAVING" occurs in the yearly lines and in the NOTE. The closing block speaks of the "TAX
  // BRACKET" and is printed even at a rate of 0, so it does not match.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("TAX SAVING"), std::string::npos) << line;
  }
  // Two lines shorter a year, the copy reaches 56 with the second empty
  // line of the closing notes, and no NOTE or OF line comes before the block.
  const std::vector<std::string> expectedTail = {
      "        TOTAL PAID TO DATE  -      $10,000.00         $661.86",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "\f",
      "AMORTIZATION SCHEDULE FOR: JOHN Q. SAMPLE             12-20-2026        PAGE 2 ",
      "================================================================================",
      "",
      "",
      "",
      "        EFFECTIVE INTEREST RATE ON LOAN IN VIEW OF 0 % TAX BRACKET",
      "        IS 12 %.  ***WARNING*** THIS IS ONLY TRUE IF ALL OF THE",
      "        INVESTOR'S STANDARD DEDUCTIONS HAVE BEEN USED.",
      "                                   **********",
      "",
      "\f",
  };
  // Without this check a short printout would make the subtraction below step back past the first
  // line.
  ASSERT_GE(lines.size(), expectedTail.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - expectedTail.size(), lines.end()), expectedTail);
  EXPECT_EQ(lines.at(12), "                    MARGINAL TAX RATE:  0%");
}

// The printout cut at its form-feed lines: every page after the first
// begins with the form-feed line that started it.
std::vector<std::vector<std::string>> pagesOf(const std::vector<std::string>& lines) {
  // There is one page more than there are form feeds: "a", "\f", "b", "\f" become {"a"}, {"\f",
  // "b"} and {"\f"}. A printout closed by endRun therefore ends with a page that holds nothing but
  // the feed.
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : lines) {
    if (line == "\f") pages.emplace_back();
    pages.back().push_back(line);
  }
  return pages;
}

LoanTerms thirtyYearTerms() { return termsOf(100000, 30, 1, 1990); }

// Only the number of payments matters to the page arithmetic.
AmortizationTable thirtyYearTable() {
  AmortizationTable table;
  table.paymentCount = 360;
  return table;
}

// A later page opens with five uncounted lines: the form feed, the heading, the rule and two empty
// ones. With the 50 counted lines that follow it has 55, to which the conventional style adds its
// four empty lines.
struct PageCase {
  const char* label;
  PrintedReportStyle style;
  size_t nameLength;
  size_t firstPageLines;  // printed lines before the first form feed
  size_t laterPageLines;  // from a form-feed line to the next one
};

TEST_F(PrintedReportTest, PagesOfAThirtyYearScheduleHaveTheirFixedLengths) {
  const PageCase cases[] = {
      // 56 counted lines, then four empty lines before the form feed.
      {"conventional", kConventionalStyle, 14, 56 + 4, 55 + 4},
      // One count without a line after the title block.
      {"balloon", kBalloonStyle, 14, 55, 55},
      {"conventional, name of 27", kConventionalStyle, 27, 56 + 4, 55 + 4},
      // The heading's date moves to a line of its own that is not counted.
      {"conventional, name of 28", kConventionalStyle, 28, 56 + 4, 56 + 4},
      {"balloon, name of 28", kBalloonStyle, 28, 55, 56},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.label);
    MemoryPrinter out;
    LoanTerms terms = thirtyYearTerms();
    ScheduleAddress address = kAddress;
    address.scheduleName = std::string(c.nameLength, 'N');
    PrintedScheduleReport report(out, date, rules, address, terms, c.style);
    report.beginCopy();
    report.printPaymentSummary(thirtyYearTable());
    walkCalendarYears(thirtyYearTable(), terms, report);
    report.endRun();

    std::vector<std::vector<std::string>> pages = pagesOf(out.lines());
    // The last entry holds only the run's final form feed.
    ASSERT_EQ(pages.back(), std::vector<std::string>{"\f"});
    pages.pop_back();
    ASSERT_GE(pages.size(), 14u);
    EXPECT_EQ(pages.front().size(), c.firstPageLines);
    for (size_t p = 1; p + 1 < pages.size(); ++p) {
      EXPECT_EQ(pages[p].size(), c.laterPageLines) << "page " << p + 1;
    }
    // The schedule runs out somewhere on the last page, so only an upper bound holds there.
    EXPECT_LE(pages.back().size(), c.laterPageLines);
    for (size_t p = 0; p + 1 < pages.size(); ++p) {
      const std::vector<std::string>& page = pages[p];
      // The balloon style has no empty lines before the feed; its count of 0 leaves the loop below
      // with nothing to check.
      size_t blanks = c.style.blankLinesBeforePageFeed;
      for (size_t i = page.size() - blanks; i < page.size(); ++i) {
        EXPECT_EQ(page[i], "") << "page " << p + 1 << " line " << i + 1;
      }
    }
    EXPECT_EQ(pages[13].at(1).substr(0, 27 + c.nameLength),
              "AMORTIZATION SCHEDULE FOR: " + address.scheduleName);
    // Index 0 of a page is its form feed and 1 the title with the name. A name of 28 moves date
    // and page number down to index 2.
    const std::string& pageLine = pages[13].at(c.nameLength > 27 ? 2 : 1);
    EXPECT_EQ(pageLine.substr(pageLine.size() - 8), "PAGE 14 ");
  }
}

// With 27 characters the name and the date touch, with no blank between them; one more and the
// date takes a line of its own, after 54 blanks.
TEST_F(PrintedReportTest, ContinuationHeadingKeepsItsColumnsUpToANameOf27) {
  struct HeadingCase {
    size_t nameLength;
    std::vector<std::string> heading;
  };
  const HeadingCase cases[] = {
      {27,
       {"AMORTIZATION SCHEDULE FOR: 123456789012345678901234567" "12-20-2026        PAGE 2 ",
        std::string(80, '=')}},
      {28,
       {"AMORTIZATION SCHEDULE FOR: 1234567890123456789012345678",
        std::string(54, ' ') + "12-20-2026        PAGE 2 ", std::string(80, '=')}},
  };
  for (const HeadingCase& c : cases) {
    SCOPED_TRACE(c.nameLength);
    MemoryPrinter out;
    LoanTerms terms = thirtyYearTerms();
    ScheduleAddress address = kAddress;
    address.scheduleName = std::string("1234567890123456789012345678").substr(0, c.nameLength);
    PrintedScheduleReport report(out, date, rules, address, terms, kConventionalStyle);
    report.beginCopy();
    report.printPaymentSummary(thirtyYearTable());
    walkCalendarYears(thirtyYearTable(), terms, report);
    std::vector<std::vector<std::string>> pages = pagesOf(out.lines());
    ASSERT_GE(pages.size(), 2u);
    // The comparison starts after the form-feed line and takes in the rule, so a stray line
    // between heading and rule would show.
    EXPECT_EQ(std::vector<std::string>(pages[1].begin() + 1, pages[1].begin() + 1 + c.heading.size()),
              c.heading);
  }
}

struct ClosingCase {
  int16_t blockStart;  // the count when the four-line block begins
  size_t firstPageLines;
  std::string firstPageLastLine;
  size_t secondPageLines;  // up to the run's final form feed
};

TEST_F(PrintedReportTest, ClosingBlockIsTestedAgainstTheLimitOnlyAfterItsLastLine) {
  const std::string deductions = "        INVESTOR'S STANDARD DEDUCTIONS HAVE BEEN USED.";
  const std::string asterisks = std::string(35, ' ') + "**********";
  const ClosingCase cases[] = {
      // The empty line after the asterisks reaches 56: page 2 gets its
      // heading and nothing else.
      {50, 56, "", 5},
      {51, 56, asterisks, 6},
      {52, 56, deductions, 7},
      {53, 57, deductions, 7},
      {54, 58, deductions, 7},
      {55, 59, deductions, 7},
  };
  for (const ClosingCase& c : cases) {
    SCOPED_TRACE(c.blockStart);
    MemoryPrinter out;
    LoanTerms terms = smallTerms();
    PrintedScheduleReport report(out, date, rules, kAddress, terms, kConventionalStyle);
    report.beginCopy();
    // Payment lines fill the page up to the two empty lines, NOTE and OF
    // that come before the block.
    while (report.lineCount() < c.blockStart - 4) report.paymentLine(ScheduleLine{"JAN", 1990});
    // Each payment line must add exactly one to the count; a larger step could overshoot the start
    // that the case asks for.
    ASSERT_EQ(report.lineCount(), c.blockStart - 4);
    report.finish();
    report.endRun();

    std::vector<std::vector<std::string>> pages = pagesOf(out.lines());
    // The page with the end of the block, the one after it, and the lone form feed of endRun.
    ASSERT_EQ(pages.size(), 3u);
    const std::vector<std::string>& first = pages[0];
    // The 4 are the conventional style's empty lines before the feed, so the last counted line
    // sits just ahead of them, at index firstPageLines - 1.
    EXPECT_EQ(first.size(), c.firstPageLines + 4);
    EXPECT_EQ(first.at(c.firstPageLines - 1), c.firstPageLastLine);
    EXPECT_EQ(pages[1].size(), c.secondPageLines);
    EXPECT_EQ(pages[1].at(1).substr(0, 41), "AMORTIZATION SCHEDULE FOR: JOHN Q. SAMPLE");
  }
}

}  // namespace
}  // namespace qx
