/*
 * Runs the screen report against a recording console and compares the rows it prints with expected
 * text written out in full. Keys are queued before the call that reads them, because a pause reads
 * its key inside showPaymentCount or endYear. A pause ended by S leaves its page standing for
 * shown(), while P clears it, so such a page is looked up in pagesCleared(). Most cases set the
 * conventional and the balloon layout side by side, as they differ in spacing, in the keys they
 * accept and in their closing page.
 */
#include "screen/screen_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/recording_console.h"

namespace qx {
namespace {

const std::string kDash(80, '-');
const std::string kConventionalPrompt = "               Type P to proceed, type S to end schedule.";
const std::string kBalloonPrompt = "                    Type P to proceed, type S to end schedule.";
const std::string kWrongKeyRow = "ERROR IN ENTRY - Please type P or S only";
const std::string kEndRow =
    "******************************END OF SCHEDULE******************************";
const std::string kAsteriskRow = "                                   **********";

// The same loan for every test; only the kind and the tax rate vary. A tax rate of 0 takes away
// the tax saving rows and the closing notes.
LoanTerms termsOf(LoanKind kind, float taxRate) {
  LoanTerms terms;
  terms.kind = kind;
  terms.taxRate = shortestDecimal(taxRate);
  terms.loanAmount = Decimal::whole(100000);
  terms.annualRate = shortestDecimal(0.12f);
  terms.termYears = 30;
  terms.firstMonth = 1;
  terms.firstYear = 1985;
  return terms;
}

// The layout the screen program of `kind` states.
const ScreenLayout& layoutOf(LoanKind kind) {
  return kind == LoanKind::balloon ? kBalloonScreenLayout : kConventionalScreenLayout;
}

// Sets just the three figures that the count row prints. paymentCount includes the final payment,
// so 360 shows as 359 payments and 1 payment.
AmortizationTable countsOf(float paymentCount, float levelPayment, float finalPayment) {
  AmortizationTable table;
  table.paymentCount = paymentCount;
  table.levelPayment = levelPayment;
  table.finalPayment = finalPayment;
  return table;
}

const AmortizationTable kThirtyYears = countsOf(360, 1028.62f, 1019.93f);

// The page as it stands after an S. Row 12 is blank here although the wait notice stood there:
// showPaymentCount has erased it. The count is on row 14 and the prompt on row 17.
Rows conventionalSummaryRows() {
  return {"   CONVENTIONAL LOAN AMORTIZATION SCHEDULE",
          "   =======================================",
          "",
          "",
          "",
          "                    AMOUNT OF LOAN:   $100,000.00",
          "                    INTEREST RATE: 12.00%",
          "                    LOAN PERIOD: 30 YEARS",
          "                    MARGINAL TAX RATE: 22%",
          "",
          "",
          "",
          kDash,
          "      THERE WILL BE 359 PAYMENTS OF $1,028.62 AND 1 PAYMENT OF   $1,019.93",
          "",
          kDash,
          kConventionalPrompt};
}

// One blank row more above the count and one more above the prompt than in the conventional page,
// so the count is on row 15 and the prompt on row 19. The rule on row 13 takes the place of the
// wait notice.
Rows balloonSummaryRows() {
  return {"   BALLOON AMORTIZATION SCHEDULE",
          "   =============================",
          "",
          "",
          "",
          "                    AMOUNT OF LOAN:   $100,000.00",
          "                    INTEREST RATE: 12.00%",
          "                    LOAN PERIOD: 30 YEARS",
          "                    MARGINAL TAX RATE:  0%",
          "",
          "",
          "",
          kDash,
          "",
          "   THERE WILL BE 359 PAYMENTS OF $1,028.62 AND 1 PAYMENT OF   $1,019.93",
          "",
          kDash,
          "",
          kBalloonPrompt};
}

// The summary rows above are for these terms.
LoanTerms summaryTerms(LoanKind kind) { return termsOf(kind, kind == LoanKind::balloon ? 0.0f : 0.22f); }

Rows summaryRows(LoanKind kind) {
  return kind == LoanKind::balloon ? balloonSummaryRows() : conventionalSummaryRows();
}

struct SummaryCase {
  LoanKind kind;
  float taxRate;
  // Screen rows and columns count from 1, unlike the indexes into Rows.
  int waitNoticeRow;
  Rows rows;
  int cursorRow;
  int cursorColumn;
};

TEST(ScreenReportSummary, RowsOfEachKindUpToThePause) {
  const std::string notice = "              ** PLEASE WAIT, SCHEDULE IS BEING CALCULATED **";
  // The conventional prompt ends its line, so the cursor goes to row 18, column 1. The balloon
  // prompt does not: its 62 characters leave the cursor on row 19 at column 63.
  const std::vector<SummaryCase> cases = {
      {LoanKind::conventional, 0.22f, 12, conventionalSummaryRows(), 18, 1},
      {LoanKind::balloon, 0.0f, 13, balloonSummaryRows(), 19, 63},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.waitNoticeRow);
    RecordingConsole console;
    ScreenReport report(console, layoutOf(c.kind), termsOf(c.kind, c.taxRate));
    report.showTerms();
    // The notice must be checked before showPaymentCount, which removes it.
    EXPECT_EQ(console.row(c.waitNoticeRow), notice);
    EXPECT_EQ(console.cursorRow(), c.waitNoticeRow + 1);

    // S rather than P, since P would clear the rows compared below.
    console.type("S");
    EXPECT_FALSE(report.showPaymentCount(kThirtyYears));
    EXPECT_EQ(console.shown(), c.rows);
    EXPECT_EQ(console.cursorRow(), c.cursorRow);
    EXPECT_EQ(console.cursorColumn(), c.cursorColumn);
    EXPECT_EQ(report.stopKey(), "S");
  }
}

struct CountRowCase {
  LoanKind kind;
  AmortizationTable table;
  std::string countRow;
};

// A figure too wide for its field is printed whole behind a % and pushes the rest of the row to
// the right. The level payment has nine places, so $9,999.99 still fits and $10,000.00 does not;
// the final payment has eleven, so $95,000.00 fits and $1,234,567.50 does not.
TEST(ScreenReportSummary, CountRowKeepsOneLineWhenAFieldOverflows) {
  const std::vector<CountRowCase> cases = {
      {LoanKind::conventional, countsOf(480, 1008.52f, 1003.4f),
       "      THERE WILL BE 479 PAYMENTS OF $1,008.52 AND 1 PAYMENT OF   $1,003.40"},
      {LoanKind::conventional, countsOf(120, 10500.5f, 10400),
       "      THERE WILL BE 119 PAYMENTS OF %$10,500.50 AND 1 PAYMENT OF  $10,400.00"},
      {LoanKind::balloon, countsOf(60, 10000, 95000),
       "   THERE WILL BE  59 PAYMENTS OF %$10,000.00 AND 1 PAYMENT OF  $95,000.00"},
      {LoanKind::balloon, countsOf(12, 9999.99f, 1234567.5f),
       "   THERE WILL BE  11 PAYMENTS OF $9,999.99 AND 1 PAYMENT OF %$1,234,567.50"},
  };
  for (const CountRowCase& c : cases) {
    SCOPED_TRACE(c.countRow);
    RecordingConsole console;
    ScreenReport report(console, layoutOf(c.kind), termsOf(c.kind, 0.22f));
    report.showTerms();
    console.type("S");
    report.showPaymentCount(c.table);
    // The balloon layout has a blank row between the upper rule and the count.
    int countRow = c.kind == LoanKind::balloon ? 15 : 14;
    EXPECT_EQ(console.row(countRow), c.countRow);
    // The blank row and the rule in their usual places show that the longer count row did not
    // wrap.
    EXPECT_EQ(console.row(countRow + 1), "");
    EXPECT_EQ(console.row(countRow + 2), kDash);
  }
}

// The conventional layout is used because its row 12 stays blank after the notice; in the balloon
// layout a rule is printed over the notice's row.
TEST(ScreenReportSummary, PaymentCountErasesTheWaitNoticeWithoutTouchingColumn80) {
  RecordingConsole console;
  ScreenReport report(console, layoutOf(LoanKind::conventional), termsOf(LoanKind::conventional, 0.22f));
  report.showTerms();
  // The mark in column 80 survives only if the erasing stops at column 79. It also leaves the
  // cursor away from where showTerms put it.
  console.moveCursor(12, 80);
  console.print("!");
  console.type("S");
  report.showPaymentCount(kThirtyYears);
  EXPECT_EQ(console.rowText(12), std::string(79, ' ') + "!");
}

// The figures agree with one another: 788.49 + 100.00 is the payment of 888.49, and 9,211.51 -
// 796.37 is December's balance of 8,415.14. The fields left out keep their defaults.
const ScheduleLine kNovember{"NOV", 1985, 888.49f, 788.49f, 100.00f, 9211.51f};
const ScheduleLine kDecember{"DEC", 1985, 888.49f, 796.37f, 92.12f, 8415.14f};
// The sums of the two lines above, with a tax saving of 22% of 192.12 = 42.2664, which prints as
// $42.27. The year and to-date figures are equal, as for a loan's first year.
const YearTotals kYear1985{1584.86f, 192.12f, 1584.86f, 192.12f, 42.2664f, 42.2664f};

TEST(ScreenReportYear, PaymentRowHoldsItsSixColumns) {
  RecordingConsole console;
  ScreenReport report(console, layoutOf(LoanKind::conventional), termsOf(LoanKind::conventional, 0.22f));
  // A last payment, so that a balance of zero is seen to print as $0.00 and not as blanks.
  report.paymentLine({"OCT", 1986, 888.47f, 879.67f, 8.80f, 0.0f});
  const std::string row = console.rowText(1);
  EXPECT_EQ(console.row(1), "   OCT    1986        $888.47         $879.67           $8.80           $0.00");
  EXPECT_EQ(console.row(1).size(), 77u);
  // The offsets count from 0. The four money fields are 11 wide and start 16 apart, at 18, 34, 50
  // and 66, so the row ends at 66 + 11 = 77.
  EXPECT_EQ(row.substr(3, 4), "OCT ");
  EXPECT_EQ(row.substr(10, 4), "1986");
  EXPECT_EQ(row.substr(18, 11), "    $888.47");
  EXPECT_EQ(row.substr(34, 11), "    $879.67");
  EXPECT_EQ(row.substr(50, 11), "      $8.80");
  EXPECT_EQ(row.substr(66, 11), "      $0.00");
  EXPECT_EQ(console.cursorRow(), 2);
}

struct YearPageCase {
  LoanKind kind;
  float taxRate;
  Rows rows;
};

// Without a tax projection the two tax rows go and nothing takes their place, so the page is 10
// rows instead of 12.
TEST(ScreenReportYear, PageRowsWithAndWithoutTaxProjection) {
  const Rows top = {
      "             PAYMENT                  PRINCIPAL      INTEREST        BALANCE",
      "   --------------------------         ---------      --------        -------",
      "   NOV    1985        $888.49         $788.49         $100.00       $9,211.51",
      "   DEC    1985        $888.49         $796.37          $92.12       $8,415.14",
      kDash,
      "        TOTAL PAID FOR YEAR -       $1,584.86         $192.12",
      "        TOTAL PAID TO DATE  -       $1,584.86         $192.12",
      "",
  };
  const Rows taxRows = {
      "             EFFECTIVE TAX SAVING CURRENT YEAR -       $42.27",
      "             EFFECTIVE TAX SAVING TO DATE ------       $42.27",
  };
  const std::vector<YearPageCase> cases = {
      {LoanKind::conventional, 0.22f, top + taxRows + Rows{"", kConventionalPrompt}},
      {LoanKind::conventional, 0.0f, top + Rows{"", kConventionalPrompt}},
      {LoanKind::balloon, 0.22f, top + taxRows + Rows{"", kBalloonPrompt}},
      {LoanKind::balloon, 0.0f, top + Rows{"", kBalloonPrompt}},
  };
  for (const YearPageCase& c : cases) {
    SCOPED_TRACE(c.taxRate);
    RecordingConsole console;
    ScreenReport report(console, layoutOf(c.kind), termsOf(c.kind, c.taxRate));
    YearTotals totals = kYear1985;
    // A tax rate of 0 gives no saving, so the totals are made to agree with the terms.
    if (c.taxRate == 0) totals.yearTaxSaving = totals.toDateTaxSaving = 0;
    report.beginYear();
    report.paymentLine(kNovember);
    report.paymentLine(kDecember);
    console.type("S");
    EXPECT_FALSE(report.endYear(totals, false));
    EXPECT_EQ(console.shown(), c.rows);
  }
}

// The longest year page: 2 heading rows, 12 payments, a rule, 2 totals, a blank, 2 tax rows, a
// blank and the prompt make 22 rows.
TEST(ScreenReportYear, TwelvePaymentsWithTaxRowsFitWithoutScrolling) {
  for (LoanKind kind : {LoanKind::conventional, LoanKind::balloon}) {
    RecordingConsole console;
    ScreenReport report(console, layoutOf(kind), termsOf(kind, 0.22f));
    report.beginYear();
    for (int month = 0; month < 12; ++month) report.paymentLine(kNovember);
    console.type("P");
    // The page is cleared by P, so look at it just before.
    EXPECT_TRUE(report.endYear(kYear1985, true));
    // An assertion that ends the test, because the next line takes the first page; the size check
    // below does the same for page[21].
    ASSERT_EQ(console.pagesCleared().size(), 1u);
    const Rows& page = console.pagesCleared()[0];
    ASSERT_EQ(page.size(), 22u);
    EXPECT_EQ(page[21], kind == LoanKind::balloon ? kBalloonPrompt : kConventionalPrompt);
    EXPECT_TRUE(console.screenBlank());
  }
}

// stopKey is the key that ended the pause, in the case it was typed.
struct PauseCase {
  LoanKind kind;
  std::string keys;
  bool goesOn;
  std::string stopKey;
  Rows rowsBelowCountBlock;  // from the first prompt on; empty when cleared
};

// The conventional pause answers any key but P or S, RETURN included, with an error row and a new
// prompt: \"n\\rs\" is refused twice before s ends it. The balloon pause takes the first key
// whatever it is, and only P in either case goes on.
TEST(ScreenReportPause, KeysOfEachKind) {
  const Rows wrongKeyOnce = {kConventionalPrompt, "", kWrongKeyRow, "", kConventionalPrompt};
  const std::vector<PauseCase> cases = {
      {LoanKind::conventional, "P", true, "P", {}},
      {LoanKind::conventional, "p", true, "p", {}},
      {LoanKind::conventional, "s", false, "s", {kConventionalPrompt}},
      {LoanKind::conventional, "xS", false, "S", wrongKeyOnce},
      {LoanKind::conventional, "\rP", true, "P", {}},
      {LoanKind::conventional, "7s", false, "s", wrongKeyOnce},
      {LoanKind::conventional, "n\rs", false, "s",
       wrongKeyOnce + Rows{"", kWrongKeyRow, "", kConventionalPrompt}},
      {LoanKind::balloon, "p", true, "p", {}},
      {LoanKind::balloon, "S", false, "S", {kBalloonPrompt}},
      {LoanKind::balloon, "\r", false, "\r", {kBalloonPrompt}},
      {LoanKind::balloon, "7", false, "7", {kBalloonPrompt}},
      {LoanKind::balloon, "x", false, "x", {kBalloonPrompt}},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.keys);
    RecordingConsole console;
    ScreenReport report(console, layoutOf(c.kind), summaryTerms(c.kind));
    report.showTerms();
    // One key more than the pause should read.
    console.type(c.keys + "x");
    EXPECT_EQ(report.showPaymentCount(kThirtyYears), c.goesOn);
    EXPECT_EQ(report.stopKey(), c.stopKey);
    // Just the added key is left, so the pause read the keys of the case and no more.
    EXPECT_EQ(console.keysLeft(), 1u);
    EXPECT_EQ(console.beeps(), 0);
    EXPECT_FALSE(console.inReverse());
    Rows summary = summaryRows(c.kind);
    // The last summary row is the prompt, which rowsBelowCountBlock already begins with.
    summary.pop_back();
    EXPECT_EQ(console.shown(), c.goesOn ? Rows{} : summary + c.rowsBelowCountBlock);
  }
}

// Each refused key adds 4 rows to the 17 of the summary, so three make 29. With the cursor on the
// line after them, 30 lines pass through a screen of 25 and 5 scroll off: row 1 then shows the
// sixth summary row, index 5. shown() still holds the rows that scrolled away.
TEST(ScreenReportPause, WrongKeysScrollThePageUp) {
  RecordingConsole console;
  ScreenReport report(console, layoutOf(LoanKind::conventional), termsOf(LoanKind::conventional, 0.22f));
  report.showTerms();
  console.type("xxxS");
  EXPECT_FALSE(report.showPaymentCount(kThirtyYears));
  const Rows all = console.shown();
  ASSERT_EQ(all.size(), 29u);
  EXPECT_EQ(all.back(), kConventionalPrompt);
  EXPECT_EQ(console.row(1), conventionalSummaryRows()[5]);
  EXPECT_EQ(console.cursorRow(), 25);
}

// The effective rate is the loan's rate less the tax share: 12 x (1 - 0.22) = 9.36.
Rows conventionalNotes() {
  return {"               NOTE: EFFECTIVE TAX SAVING ASSUMES LEVEL TAX BRACKET",
          "                     OF 22 % FOR ENTIRE  30 YEAR TERM OF THE LOAN",
          "",
          "        EFFECTIVE INTEREST RATE ON LOAN IN VIEW OF 22 % TAX BRACKET",
          "        IS 9.36 %.  ***WARNING*** THIS IS ONLY TRUE IF ALL OF THE",
          "        INVESTOR'S STANDARD DEDUCTIONS HAVE BEEN USED."};
}

// Only the first two rows differ, indented 10 columns less.
Rows balloonNotes() {
  Rows notes = conventionalNotes();
  notes[0] = "     NOTE: EFFECTIVE TAX SAVING ASSUMES LEVEL TAX BRACKET";
  notes[1] = "           OF 22 % FOR ENTIRE  30 YEAR TERM OF THE LOAN";
  return notes;
}

const Rows kFourBlank = {"", "", "", ""};
const std::string kConventionalReturn = "                        Press RETURN to continue";
const std::string kBalloonReturn = "                       Press RETURN to continue";

struct ClosingCase {
  const char* name;
  LoanKind kind;
  float taxRate;
  std::string pauseKey;
  bool asksForReturn;
  // The closing page as it stands at the hand-over, or, for the kind that
  // clears it, just before that clear.
  Rows page;
};

// The RETURN prompt is left out only when there is no tax projection and the pause ended with S or
// s; with a projection it comes even after S. The conventional page is cleared first and stays on
// the screen at the end. The balloon page is cleared at its end, and untaxed it is not cleared
// first, so it follows the summary unless P has already cleared that. There its three blank rows
// show as two after the summary, as the first only ends the prompt's line.
TEST(ScreenReportClosing, PageOfEachKindAndEnding) {
  const std::vector<ClosingCase> cases = {
      {"conventional taxed, S", LoanKind::conventional, 0.22f, "S", true,
       kFourBlank + conventionalNotes() +
           Rows{"", "", kAsteriskRow, "", kConventionalReturn + " 5", ""} + kFourBlank +
           Rows{kEndRow}},
      {"conventional taxed, P", LoanKind::conventional, 0.22f, "P", true,
       kFourBlank + conventionalNotes() +
           Rows{"", "", kAsteriskRow, "", kConventionalReturn + " 5", ""} + kFourBlank +
           Rows{kEndRow}},
      {"conventional untaxed, s", LoanKind::conventional, 0.0f, "s", false,
       kFourBlank + kFourBlank + Rows{kEndRow}},
      {"conventional untaxed, P", LoanKind::conventional, 0.0f, "P", true,
       kFourBlank + Rows{kAsteriskRow, "", kConventionalReturn + " 5", ""} + kFourBlank +
           Rows{kEndRow}},
      {"balloon taxed, S", LoanKind::balloon, 0.22f, "S", true,
       kFourBlank + balloonNotes() + Rows{"", kAsteriskRow, ""} + kFourBlank +
           Rows{kBalloonReturn + "  5"}},
      {"balloon taxed, x", LoanKind::balloon, 0.22f, "x", true,
       kFourBlank + balloonNotes() + Rows{"", kAsteriskRow, ""} + kFourBlank +
           Rows{kBalloonReturn + "  5"}},
      {"balloon untaxed, p", LoanKind::balloon, 0.0f, "p", true,
       Rows{"", "", "", kAsteriskRow, ""} + kFourBlank + Rows{kBalloonReturn + "  5"}},
      {"balloon untaxed, s", LoanKind::balloon, 0.0f, "s", false,
       balloonSummaryRows() + Rows{"", "", kAsteriskRow}},
      {"balloon untaxed, RETURN", LoanKind::balloon, 0.0f, "\r", true,
       balloonSummaryRows() + Rows{"", "", kAsteriskRow, ""} + kFourBlank +
           Rows{kBalloonReturn + "  5"}},
  };
  for (const ClosingCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingConsole console;
    ScreenReport report(console, layoutOf(c.kind), termsOf(c.kind, c.taxRate));
    report.showTerms();
    console.type(c.pauseKey);
    report.showPaymentCount(kThirtyYears);
    console.type("5\r");
    report.finish();
    // The answer \"5\\r\" is two keys, and both stay unread when the prompt is not shown.
    EXPECT_EQ(console.keysLeft(), c.asksForReturn ? 0u : 2u);
    if (c.kind == LoanKind::balloon) {
      EXPECT_TRUE(console.screenBlank());
      EXPECT_EQ(console.pagesCleared().back(), c.page);
    } else {
      EXPECT_EQ(console.shown(), c.page);
    }
  }
}

// P is needed at the pause, since an untaxed schedule ended by S has no RETURN prompt. The answer
// abc is refused and the prompt comes again two rows lower, on row 9, where a bare RETURN is
// enough to go on.
TEST(ScreenReportClosing, ReturnPromptAsksAgainForAnythingButAWholeNumber) {
  RecordingConsole console;
  ScreenReport report(console, layoutOf(LoanKind::conventional), termsOf(LoanKind::conventional, 0.0f));
  report.showTerms();
  console.type("P");
  report.showPaymentCount(kThirtyYears);
  console.type("abc\r\r");
  report.finish();
  EXPECT_EQ(console.keysLeft(), 0u);
  EXPECT_EQ(console.row(7), kConventionalReturn + " abc");
  EXPECT_EQ(console.row(9), kConventionalReturn);
}

}  // namespace
}  // namespace qx
