/*
 * Runs four schedule programs' terms dialogs from scripted keys and compares the recorded screen,
 * cursor, colours, beeps and kept terms with written-out expectations. A table per program holds
 * one valid run of its dialog; the tests cut that run at a step or swap one answer in it, and hand
 * the resulting keys to a dialog run on a recording console. A script that stops early leaves the
 * dialog waiting at a prompt, which is how the re-asked questions are examined. Cutting the run
 * relies on the step enumerators standing in the order the questions are asked.
 */
#include "dialog/terms_dialog.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "schedule/amortization.h"
#include "schedule/level_payment.h"
#include "testing/recording_console.h"

namespace qx {
namespace {

// The questions in the order they are asked; conventional programs skip the
// three payment steps.
enum class Step { tax, amount, paymentKey, paymentRate, amortization, rate, term, month, year };

// One question with a valid reply. The keys include the Enter that ends a typed answer; the
// payment question takes a single key and has none. The prompt keeps its trailing blanks because
// the cursor column is worked out from its length.
struct Answer {
  Step step;
  std::string keys;
  std::string prompt;  // as shown before the answer, trailing blanks included
};

// The answers of the two balloon programs follow the computed way, so the typed payment has no
// entry here and the tests that need it add its keys themselves.
struct Program {
  const char* name;
  const TermsDialogProfile* profile;
  LevelPaymentRule levelPayment;  // as the program states it
  std::vector<Answer> answers;    // one valid run of the whole dialog
};

constexpr LevelPaymentRule kComputedAfterwards{kStandardRoundUpAddend};
constexpr LevelPaymentRule kScreenBalloonPayment{kStandardRoundUpAddend};
constexpr LevelPaymentRule kPrinterBalloonPayment{kBalloonPrinterRoundUpAddend};

// Dereferences the parse result without looking at it, so it must be given text that parses as a
// number.
Decimal typed(const char* text) { return *parseDecimal(text); }

// The terms a dialog should keep: the money and rates as typed.
struct KeptTerms {
  // The payment fields depend on the way taken. A computed payment fills paymentRate and
  // amortizationYears and leaves monthlyPayment "0"; a typed one does the reverse; a conventional
  // loan leaves the three of them at zero.
  LoanKind kind;
  const char* taxRate;
  const char* loanAmount;
  const char* annualRate;
  float termYears;
  bool paymentComputed;
  const char* paymentRate;
  float amortizationYears;
  const char* monthlyPayment;  // typed
  float firstMonth;
  float firstYear;
  // Not a member of the kept terms: expectTerms computes it afresh from them, and the comparison
  // is exact, so the cent has to come out right.
  float levelPayment;  // as the program's rule computes it from them
};

// The value the office machine read of `field`'s answer, as the terms keep it.
float keptValue(const LoanTerms& terms, LoanField field) {
  // A field's row points either to a decimal member, which is narrowed to the nearest single here,
  // or to a float member, which is returned as it is.
  const LoanFieldRow& row = rowOf(field);
  return row.typed != nullptr ? nearestSingle(terms.*row.typed) : terms.*row.count;
}

// Sixteen and twenty-four blanks, so the tax rate prompts that follow them start in columns 17 and
// 25.
const std::string kTab2(16, ' ');
const std::string kTab3(24, ' ');

const Program kQX001{"QX001",
                     &kScreenConventionalTerms,
                     kComputedAfterwards,
                     {{Step::tax, ".22\r", kTab3 + "> TAX RATE ? "},
                      {Step::amount, "100000\r", "AMOUNT OF LOAN (use no comma or $) ? "},
                      {Step::rate, ".12\r", "INTEREST RATE AS A DECIMAL? "},
                      {Step::term, "30\r", "LOAN PERIOD IS FOR HOW MANY YEARS? "},
                      {Step::month, "3\r", "MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)? "},
                      {Step::year, "1986\r", "YEAR OF FIRST PAYMENT (enter as 19YY)? "}}};

const Program kQX002{"QX002",
                     &kPrinterConventionalTerms,
                     kComputedAfterwards,
                     {{Step::tax, ".22\r", kTab2 + "> TAX RATE: ? "},
                      {Step::amount, "100000\r", "AMOUNT OF LOAN (use no comma or $) ? "},
                      {Step::rate, ".12\r", "INTEREST RATE AS A DECIMAL? "},
                      {Step::term, "30\r", "LOAN PERIOD IS FOR HOW MANY YEARS? "},
                      {Step::month, "3\r", "MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)? "},
                      {Step::year, "1986\r", "YEAR OF FIRST PAYMENT (enter as 19YY)? "}}};

// The tax prompt ends in a colon and a blank, without the question mark of the other three
// programs. TaxRateReplyThatIsNoNumber shows what follows from that when the prompt is repeated.
const Program kQX003{"QX003",
                     &kScreenBalloonTerms,
                     kScreenBalloonPayment,
                     {{Step::tax, ".22\r", kTab3 + ">> TAX RATE: "},
                      {Step::amount, "10000\r", "     AMOUNT OF LOAN (use no comma or $) ? "},
                      {Step::paymentKey, "Y", "     DO YOU NEED TO CALCULATE PAYMENT (Y/N)?"},
                      {Step::paymentRate, ".06\r", "         ENTER INTEREST RATE FOR PAYMENT AS A DECIMAL? "},
                      {Step::amortization, "10\r", "         ENTER NUMBER OF YEARS LOAN IS TO BE AMORTIZED? "},
                      {Step::rate, ".07\r", "     INTEREST RATE ON BALLOON AS A DECIMAL? "},
                      {Step::term, "5\r", "     BALLOON PAYMENT IS AT END OF HOW MANY YEARS? "},
                      {Step::month, "3\r", "     MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)? "},
                      {Step::year, "1986\r", "     YEAR OF FIRST PAYMENT (enter as 19YY)? "}}};

// The same loan as QX003's with other prompt texts, so a difference between the two computed
// payments comes from the rounding rule and not from the input.
const Program kQX004{"QX004",
                     &kPrinterBalloonTerms,
                     kPrinterBalloonPayment,
                     {{Step::tax, ".22\r", kTab2 + "> TAX RATE ? "},
                      {Step::amount, "10000\r", "AMOUNT OF LOAN (OMIT COMMA)? "},
                      {Step::paymentKey, "Y", "DO YOU NEED TO CALCULATE PAYMENT (Y/N)?"},
                      {Step::paymentRate, ".06\r", "    ENTER INTEREST RATE FOR PAYMENT AS A DECIMAL? "},
                      {Step::amortization, "10\r", "    ENTER NUMBER OF YEARS LOAN IS TO BE AMORTIZED? "},
                      {Step::rate, ".07\r", "INTEREST RATE ON BALLOON AS A DECIMAL? "},
                      {Step::term, "5\r", "BALLOON PAYMENT IS AT END OF HOW MANY YEARS? "},
                      {Step::month, "3\r", "MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)? "},
                      {Step::year, "1986\r", "YEAR OF FIRST PAYMENT (enter as 19YY)? "}}};

// Drops trailing blanks, as the recorded rows are compared without them. For an empty or all-blank
// text the search gives npos, and npos + 1 wraps to 0, so the whole text is erased and "" is
// returned.
std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The reference points into the program's own answers and lives as long as they do. Asking for a
// step the program skips, such as amortization for QX001, throws, since a silent default would
// send the wrong keys.
const Answer& answerAt(const Program& program, Step step) {
  for (const Answer& answer : program.answers) {
    if (answer.step == step) return answer;
  }
  throw std::logic_error("step not asked by this program");
}

// The valid answers before `step`, or after it.
std::string keysBefore(const Program& program, Step step) {
  // Steps are compared by enumerator value, so the step itself need not be among the program's
  // answers. For QX001 and Step::rate this gives ".22\r100000\r".
  std::string keys;
  for (const Answer& answer : program.answers) {
    if (answer.step < step) keys += answer.keys;
  }
  return keys;
}

// The counterpart of keysBefore, with the step's own keys left out of both. For QX003 and
// Step::amortization it gives ".07\r5\r3\r1986\r", which picks up the dialog after the payment
// part whichever way that went.
std::string keysAfter(const Program& program, Step step) {
  std::string keys;
  for (const Answer& answer : program.answers) {
    if (answer.step > step) keys += answer.keys;
  }
  return keys;
}

// The year is the last step, so the keys before it and its own make the full run. A step added
// after the year would be missing here.
std::string allKeys(const Program& program) { return keysBefore(program, Step::year) + answerAt(program, Step::year).keys; }

// A page the dialog cleared away, as the rows of the screen it stood on.
Rows screenOf(const Rows& page) {
  // A page with more rows than the screen has scrolled, and cutting it to size would compare the
  // wrong rows, so that is reported first. A shorter page is filled up with empty rows, because
  // expectScreen wants the full 25.
  EXPECT_LE(page.size(), static_cast<size_t>(kRows)) << "the page scrolled";
  Rows rows = page;
  rows.resize(kRows);
  return rows;
}

// One dialog run; when the keys run out first, the screen stays as it was at
// that point.
struct DialogRun {
  // Queues the whole script before the dialog starts. The terms are assigned only when the dialog
  // returns, so after an early end they still hold their initial state; a test looks at ended
  // before it reads them.
  DialogRun(const Program& program, const std::string& keys) {
    console.beginProgram();
    console.type(keys);
    try {
      terms = enterLoanTerms(console, *program.profile, program.levelPayment);
    } catch (const InputEnded&) {
      ended = true;
    }
  }

  // Beep, reverse and normal in the order they happened.
  std::vector<std::string> colourEvents() const {
    // Other console events are left out, so the order of a refusal's signals can be compared as a
    // plain list.
    std::vector<std::string> events;
    for (const std::string& event : console.events()) {
      if (event == "beep" || event == "reverse" || event == "normal") events.push_back(event);
    }
    return events;
  }

  RecordingConsole console;
  LoanTerms terms;
  // True when the dialog wanted a key after the script ran out. Tests of a full run require false;
  // tests that stop at a prompt require true.
  bool ended = false;
};

void expectScreen(const std::vector<std::string>& actual, const std::vector<std::string>& expected,
                  const std::string& what) {
  // A failed ASSERT leaves this helper but not the calling test. The loop would otherwise pass on
  // a screen of the wrong height.
  ASSERT_EQ(actual.size(), 25u);
  for (size_t r = 0; r < actual.size(); ++r) {
    // Rows beyond the expected list must be empty, so stray text low on the screen is caught
    // without writing out 25 rows in each case.
    EXPECT_EQ(actual[r], r < expected.size() ? expected[r] : "") << what << " row " << r + 1;
  }
}

void expectTerms(const LoanTerms& actual, const KeptTerms& expected, const LevelPaymentRule& rule,
                 const std::string& what) {
  // The money and rates are compared as decimals, which would show an answer that had been
  // narrowed to a single on its way into the terms.
  EXPECT_EQ(actual.kind, expected.kind) << what;
  EXPECT_TRUE(actual.taxRate == typed(expected.taxRate)) << what;
  EXPECT_TRUE(actual.loanAmount == typed(expected.loanAmount)) << what;
  EXPECT_TRUE(actual.annualRate == typed(expected.annualRate)) << what;
  EXPECT_EQ(actual.termYears, expected.termYears) << what;
  EXPECT_EQ(actual.paymentComputed, expected.paymentComputed) << what;
  EXPECT_TRUE(actual.paymentRate == typed(expected.paymentRate)) << what;
  EXPECT_EQ(actual.amortizationYears, expected.amortizationYears) << what;
  EXPECT_TRUE(actual.monthlyPayment == typed(expected.monthlyPayment)) << what;
  EXPECT_EQ(actual.firstMonth, expected.firstMonth) << what;
  EXPECT_EQ(actual.firstYear, expected.firstYear) << what;
  // Works out the payment from the kept terms with the program's own rule, so a term that was kept
  // wrongly or a rule with another addend shows up as a different cent.
  EXPECT_EQ(levelPaymentOf(rule, actual), expected.levelPayment) << what;
}

struct WholeDialogCase {
  const Program* program;
  std::vector<std::string> taxScreen;    // from row 1; the rows below are empty
  std::vector<std::string> termsScreen;  // the same, after the clear
  KeptTerms terms;
  // In these cases two rows below the last answer: the year stands on row 12 or 20, and the cursor
  // ends on row 14 or 22.
  int endRow;  // where the cursor stands after the last line end
  bool cursorLeftOn;
};

TEST(TermsDialog, WholeDialogScreensAndTerms) {
  // Rows 2 to 12 of the two conventional programs, which differ on this screen in the heading
  // alone.
  const std::vector<std::string> conventionalTerms = {
      "",
      "",
      "AMOUNT OF LOAN (use no comma or $) ? 100000",
      "",
      "INTEREST RATE AS A DECIMAL? .12",
      "",
      "LOAN PERIOD IS FOR HOW MANY YEARS? 30",
      "",
      "MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)? 3",
      "",
      "YEAR OF FIRST PAYMENT (enter as 19YY)? 1986",
  };
  // Takes the rows by value, so the shared list stays without a heading for the next case.
  auto withHeading = [](std::string heading, std::vector<std::string> rows) {
    rows.insert(rows.begin(), heading);
    return rows;
  };
  // 100,000 at 12% for 30 years: the formula's 1,028.6126 rounded up to the cent.
  const KeptTerms conventional{LoanKind::conventional, ".22", "100000", ".12", 30, false, "0", 0, "0", 3, 1986,
                               1028.62f};
  const std::vector<WholeDialogCase> cases = {
      {&kQX001,
       {"ENTER YOUR MARGINAL TAX BRACKET (DECIMAL NOTATION) - IF UNKNOWN",
        "USE 22% (.22), A REPRESENTATIVE RATE, OR ENTER 0 TO OMIT FEATURE", "", kTab3 + "> TAX RATE ? .22"},
       withHeading("ENTER MORTGAGE TERMS:", conventionalTerms),
       conventional,
       14,
       false},
      {&kQX002,
       {"YOUR MARGINAL TAX BRACKET (DECIMAL NOTATION) - IF UNKNOWN",
        "USE 22% (.22), A REPRESENTATIVE RATE, OR ENTER 0 TO OMIT FEATURE", "", kTab2 + "> TAX RATE: ? .22"},
       withHeading("Enter Mortgage Terms:", conventionalTerms),
       conventional,
       14,
       false},
      {&kQX003,
       {"ENTER MARGINAL TAX RATE OF CLIENT (DECIMAL NOTATION) - IF UNKNOWN",
        "USE 22% (.22), A REPRESENTATIVE RATE, OR ENTER 0 TO OMIT THIS FEATURE", "", "",
        kTab3 + ">> TAX RATE: .22"},
       {"",
        "",
        ">> ENTER MORTGAGE TERMS:",
        "",
        "     AMOUNT OF LOAN (use no comma or $) ? 10000",
        "",
        "     DO YOU NEED TO CALCULATE PAYMENT (Y/N)?",
        "",
        "         ENTER INTEREST RATE FOR PAYMENT AS A DECIMAL? .06",
        "         ENTER NUMBER OF YEARS LOAN IS TO BE AMORTIZED? 10",
        "",
        "     >> MONTHLY PAYMENT ENTERED IN EQUATION: $ 111.03",
        "",
        "     INTEREST RATE ON BALLOON AS A DECIMAL? .07",
        "",
        "     BALLOON PAYMENT IS AT END OF HOW MANY YEARS? 5",
        "",
        "     MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)? 3",
        "",
        "     YEAR OF FIRST PAYMENT (enter as 19YY)? 1986"},
       {LoanKind::balloon, ".22", "10000", ".07", 5, true, ".06", 10, "0", 3, 1986, 111.03f},
       22,
       true},
      {&kQX004,
       {"YOUR MARGINAL TAX BRACKET (DECIMAL NOTATION) - IF UNKNOWN",
        "USE 22% (.22), A REPRESENTATIVE RATE, OR ENTER 0 TO OMIT FEATURE", "", kTab2 + "> TAX RATE ? .22"},
       {"Enter Mortgage Terms:",
        "",
        "",
        "AMOUNT OF LOAN (OMIT COMMA)? 10000",
        "",
        "DO YOU NEED TO CALCULATE PAYMENT (Y/N)?",
        "",
        "    ENTER INTEREST RATE FOR PAYMENT AS A DECIMAL? .06",
        "",
        "    ENTER NUMBER OF YEARS LOAN IS TO BE AMORTIZED? 10",
        "",
        ">>>>> MONTHLY PAYMENT ENTERED IN EQUATION: $ 111.02",
        "",
        "INTEREST RATE ON BALLOON AS A DECIMAL? .07",
        "",
        "BALLOON PAYMENT IS AT END OF HOW MANY YEARS? 5",
        "",
        "MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)? 3",
        "",
        "YEAR OF FIRST PAYMENT (enter as 19YY)? 1986"},
       {LoanKind::balloon, ".22", "10000", ".07", 5, true, ".06", 10, "0", 3, 1986, 111.02f},
       22,
       false},
  };
  for (const WholeDialogCase& c : cases) {
    const std::string name = c.program->name;
    DialogRun run(*c.program, allKeys(*c.program));
    ASSERT_FALSE(run.ended) << name;
    // The one clear comes between the tax question and the loan terms. The count has to be checked
    // before the first page is read by index.
    ASSERT_EQ(run.console.pagesCleared().size(), 1u) << name;
    expectScreen(screenOf(run.console.pagesCleared()[0]), c.taxScreen, name + " tax screen");
    std::vector<std::string> termsScreen;
    // The terms screen was not cleared, so it is read from the live console, whose rows count from
    // 1.
    for (int r = 1; r <= 25; ++r) termsScreen.push_back(run.console.row(r));
    expectScreen(termsScreen, c.termsScreen, name + " terms screen");
    EXPECT_EQ(run.console.cursorRow(), c.endRow) << name;
    EXPECT_EQ(run.console.cursorColumn(), 1) << name;
    // A beep goes with a refused answer, so silence shows that each valid answer was taken the
    // first time.
    EXPECT_EQ(run.console.beeps(), 0) << name;
    EXPECT_EQ(run.console.cursorVisible(), c.cursorLeftOn) << name;
    expectTerms(run.terms, c.terms, c.program->levelPayment, name);
  }
}

// The blanks at the ends of these texts matter: the reverse field covers them too, and its width
// is compared with the length of the text.
constexpr std::string_view kDecimal = " ***ERROR*** ENTER AS A DECIMAL - RE-ENTER ";
constexpr std::string_view kMaximumTerm = " ***ERROR*** MAXIMUM TERM IS 40 YEARS - RE-ENTER ";
// Differs from the other maximum term message in having no leading blank and no request to
// re-enter. QX004 shows it for the loan term, while its amortization question uses the longer
// text.
constexpr std::string_view kPrinterBalloonMaximumTerm = "***ERROR*** MAXIMUM TERM IS 40 YEARS ";
constexpr std::string_view kMonth = " ***ERROR*** MONTH OUT OF RANGE, MUST BE 1 - 12 ";
constexpr std::string_view kYear = " ***ERROR*** ENTER AS 19YY (EXAMPLE: 1984) - RE-ENTER ";
// Differs from kYear only in the case of one word, so the year cases of QX001 cannot share that
// constant.
constexpr std::string_view kScreenConventionalYear = " ***ERROR*** ENTER AS 19YY (Example: 1984) - RE-ENTER ";
constexpr std::string_view kTermNotPositive = " ***ERROR*** TERM MUST BE MORE THAN 0 YEARS - RE-ENTER ";
constexpr std::string_view kTermNotWholeMonths = " ***ERROR*** TERM MUST BE A WHOLE NUMBER OF MONTHS - RE-ENTER ";
constexpr std::string_view kMonthNotWhole = " ***ERROR*** MONTH MUST BE A WHOLE NUMBER - RE-ENTER ";
constexpr std::string_view kYearNotWhole = " ***ERROR*** YEAR MUST BE A WHOLE NUMBER - RE-ENTER ";
constexpr std::string_view kRateTooLow = " ***ERROR*** RATE MUST BE ABOVE -12 - RE-ENTER ";
constexpr std::string_view kAmountTooLarge = " ***ERROR*** AMOUNT MUST BE UNDER 10,000,000,000 - RE-ENTER ";
constexpr std::string_view kTaxRateTooLow = " ***ERROR*** TAX RATE MUST NOT BE BELOW -1 - RE-ENTER ";

struct RefusalCase {
  const Program* program;
  Step step;
  std::string answer;
  std::string_view message;
  int emptyLinesBelow;  // between the message line and the prompt asked again
  // The order of the signals belongs to the question and not to the kind of mistake: QX002
  // reverses first both for the year 84 and for 1985.5.
  bool reverseBeforeBeep;
};

// The expected layout, from top to bottom, is the prompt with the refused answer, an empty line,
// the message in reverse, the question's own number of empty lines, and the prompt again.
TEST(TermsDialog, RefusedAnswerLayoutAndAskAgain) {
  // The answers are picked so that the intended condition is the one that fails. A term of 40.5
  // years is 486 whole months, so it breaks just the maximum, while 2.55 years is 30.6 months and
  // breaks just the whole-month rule.
  const std::vector<RefusalCase> cases = {
      {&kQX001, Step::tax, "1", kDecimal, 2, false},
      {&kQX001, Step::tax, "-1.5", kTaxRateTooLow, 2, false},
      {&kQX001, Step::amount, "1e10", kAmountTooLarge, 1, false},
      {&kQX001, Step::rate, "1", kDecimal, 2, false},
      {&kQX001, Step::rate, "-12", kRateTooLow, 2, false},
      {&kQX001, Step::term, "40.5", kMaximumTerm, 2, false},
      {&kQX001, Step::term, "0", kTermNotPositive, 2, false},
      {&kQX001, Step::month, "0", kMonth, 2, false},
      {&kQX001, Step::month, "2.5", kMonthNotWhole, 2, false},
      {&kQX001, Step::year, "1899", kScreenConventionalYear, 2, true},

      {&kQX002, Step::tax, "1", kDecimal, 1, false},
      {&kQX002, Step::tax, "-2", kTaxRateTooLow, 1, false},
      {&kQX002, Step::rate, "12", kDecimal, 2, false},
      {&kQX002, Step::term, "2.55", kTermNotWholeMonths, 2, false},
      {&kQX002, Step::term, "-5", kTermNotPositive, 2, false},
      {&kQX002, Step::month, "13", kMonth, 2, false},
      {&kQX002, Step::year, "84", kYear, 2, true},
      {&kQX002, Step::year, "1985.5", kYearNotWhole, 2, true},

      {&kQX003, Step::tax, "1", kDecimal, 2, false},
      {&kQX003, Step::amount, "3e38", kAmountTooLarge, 1, false},
      {&kQX003, Step::paymentRate, "1", kDecimal, 1, false},
      {&kQX003, Step::paymentRate, "-12", kRateTooLow, 1, false},
      {&kQX003, Step::amortization, "40.5", kMaximumTerm, 1, false},
      {&kQX003, Step::amortization, "2.55", kTermNotWholeMonths, 1, false},
      {&kQX003, Step::rate, "1", kDecimal, 1, false},
      {&kQX003, Step::term, "40.5", kMaximumTerm, 1, false},
      {&kQX003, Step::term, "0", kTermNotPositive, 1, false},
      {&kQX003, Step::month, "0", kMonth, 1, false},
      {&kQX003, Step::year, "1899", kYear, 2, false},
      {&kQX003, Step::year, "1985.5", kYearNotWhole, 2, false},

      {&kQX004, Step::tax, "12", kDecimal, 1, false},
      {&kQX004, Step::amount, "-9999999999", kAmountTooLarge, 1, false},
      {&kQX004, Step::paymentRate, "1.01", kDecimal, 3, false},
      {&kQX004, Step::amortization, "40.5", kMaximumTerm, 2, false},
      {&kQX004, Step::amortization, "0", kTermNotPositive, 2, false},
      {&kQX004, Step::rate, "1", kDecimal, 1, false},
      {&kQX004, Step::rate, "-12", kRateTooLow, 1, false},
      {&kQX004, Step::term, "40.5", kPrinterBalloonMaximumTerm, 1, false},
      {&kQX004, Step::term, "2.55", kTermNotWholeMonths, 1, false},
      {&kQX004, Step::month, "13", kMonth, 1, false},
      {&kQX004, Step::month, "2.5", kMonthNotWhole, 1, false},
      {&kQX004, Step::year, "84", kYear, 2, false},
  };
  for (const RefusalCase& c : cases) {
    const std::string what = std::string(c.program->name) + " answer " + c.answer;
    const std::string& prompt = answerAt(*c.program, c.step).prompt;
    // The script stops right after the refused answer, so the dialog must run out of keys. If it
    // took the answer by mistake it would stop at the next question, and the prompt comparison
    // below would fail; after the year it would return, and ended would be false.
    DialogRun run(*c.program, keysBefore(*c.program, c.step) + c.answer + "\r");
    ASSERT_TRUE(run.ended) << what;
    const RecordingConsole& screen = run.console;

    // The script ends while the prompt waits again.
    int promptRow = screen.cursorRow();
    EXPECT_EQ(screen.row(promptRow), trimmed(prompt)) << what;
    // Trailing blanks of the prompt do not show in the trimmed row, but they do move the cursor,
    // so its column proves they were printed.
    EXPECT_EQ(screen.cursorColumn(), static_cast<int>(prompt.size()) + 1) << what;
    // Rows are counted upwards from the waiting prompt. For QX001's tax rate the first prompt is
    // on row 4 and the message on row 6; with two empty lines the prompt returns on row 9, and 9 -
    // 2 - 1 gives 6 again.
    int messageRow = promptRow - c.emptyLinesBelow - 1;
    for (int r = messageRow + 1; r < promptRow; ++r) {
      EXPECT_EQ(screen.row(r), "") << what << " row " << r;
      EXPECT_EQ(screen.reverseMask(r), "") << what << " row " << r;
    }
    // The untrimmed row shows the message with its trailing blank; the trimmed row after it shows
    // that nothing else was printed on that line.
    EXPECT_EQ(screen.rowText(messageRow).substr(0, c.message.size()), c.message) << what;
    EXPECT_EQ(screen.row(messageRow), trimmed(std::string(c.message))) << what;
    // The mask has one mark per reversed column, so equality means the reverse field is exactly as
    // wide as the message, neither cut short nor running on to the edge.
    EXPECT_EQ(screen.reverseMask(messageRow), std::string(c.message.size(), '#')) << what;
    EXPECT_EQ(screen.row(messageRow - 1), "") << what;
    EXPECT_EQ(screen.row(messageRow - 2), prompt + c.answer) << what;

    EXPECT_EQ(screen.beeps(), 1) << what;
    // The list is compared whole, so a missing return to normal or a second beep fails just as a
    // swapped order does.
    const std::vector<std::string> order =
        c.reverseBeforeBeep ? std::vector<std::string>{"normal", "reverse", "beep", "normal"}
                            : std::vector<std::string>{"normal", "beep", "reverse", "normal"};
    EXPECT_EQ(run.colourEvents(), order) << what;
    EXPECT_FALSE(screen.inReverse()) << what;
  }
}

struct AcceptedCase {
  const Program* program;
  Step step;
  std::string answer;
  LoanField field;
  float expected;
};

TEST(TermsDialog, BoundaryAnswersAreAccepted) {
  // Expected values are singles, as keptValue narrows the typed decimal. 999999999 has no exact
  // single and becomes 1000000000 on both sides, so the two still agree.
  const std::vector<AcceptedCase> cases = {
      {&kQX001, Step::tax, ".99", LoanField::tax, .99f},
      {&kQX003, Step::tax, "0", LoanField::tax, 0},
      {&kQX002, Step::tax, "-.3", LoanField::tax, -.3f},
      {&kQX004, Step::tax, "-1", LoanField::tax, -1},
      {&kQX001, Step::amount, "999999999", LoanField::amount, 999999999.0f},
      {&kQX004, Step::amount, "-999999999", LoanField::amount, -999999999.0f},
      {&kQX001, Step::rate, "-.05", LoanField::rate, -.05f},
      {&kQX003, Step::rate, "-11.99", LoanField::rate, -11.99f},
      {&kQX001, Step::term, "40", LoanField::years, 40},
      {&kQX002, Step::term, "2.5", LoanField::years, 2.5f},
      {&kQX003, Step::amortization, "40", LoanField::amortizedYears, 40},
      {&kQX004, Step::term, "40", LoanField::years, 40},
      {&kQX002, Step::month, "1", LoanField::firstMonth, 1},
      {&kQX004, Step::month, "12", LoanField::firstMonth, 12},
      {&kQX001, Step::year, "1900", LoanField::firstYear, 1900},
      {&kQX003, Step::year, "2150", LoanField::firstYear, 2150},
      {&kQX004, Step::paymentRate, "1", LoanField::paymentRate, 1},
  };
  for (const AcceptedCase& c : cases) {
    const std::string what = std::string(c.program->name) + " answer " + c.answer;
    // The remaining answers follow the boundary one, so the run completes only if no question was
    // asked twice.
    DialogRun run(*c.program, keysBefore(*c.program, c.step) + c.answer + "\r" + keysAfter(*c.program, c.step));
    ASSERT_FALSE(run.ended) << what;
    EXPECT_EQ(run.console.beeps(), 0) << what;
    EXPECT_EQ(keptValue(run.terms, c.field), c.expected) << what;
  }
}

struct PlainRefusalCase {
  const Program* program;
  Step step;
  std::string answer;
  LoanField field;
  // Doubles as the switch for the script below: a reason means that a valid answer has to follow
  // the refused one.
  std::string reason;  // "" when the dialog takes the answer
};

// The refusal every other surface gives, in plain words; "" for none. QX003
// alone takes no payment rate of 1.
std::string plainRefusal(const Program& program, LoanField field, float value) {
  // The program is recognised by the address of its profile, so this holds for the profile object
  // itself and not for a copy of it.
  const ConditionVariant variant{.paymentRateBelowOne = program.profile == &kScreenBalloonTerms};
  const std::optional<Condition> failed = failedCondition(field, value, variant);
  return failed ? std::string(plainWords(*failed)) : "";
}

// The refusal in plain words is the dialog's own: given exactly when the
// dialog refuses the answer and asks again.
TEST(TermsDialog, PlainWordsRefuseWhatTheDialogRefuses) {
  // Where programs differ, both sides are listed: a payment rate of 1 is refused by QX003 and
  // accepted by QX004. A term of 1.01 years is 12.12 months and fails the whole-month rule.
  const std::vector<PlainRefusalCase> cases = {
      {&kQX002, Step::tax, "1", LoanField::tax, "must be below 100%"},
      {&kQX004, Step::tax, "-1.5", LoanField::tax, "must not be below -100%"},
      {&kQX002, Step::tax, "-1", LoanField::tax, ""},
      {&kQX004, Step::amount, "1e10", LoanField::amount, "must be under 10,000,000,000"},
      {&kQX002, Step::amount, "-1e10", LoanField::amount, "must be under 10,000,000,000"},
      {&kQX002, Step::rate, "1", LoanField::rate, "must be below 100%"},
      {&kQX004, Step::rate, "-12", LoanField::rate, "must be above -1200%"},
      {&kQX004, Step::paymentRate, "1.01", LoanField::paymentRate, "must be 100% or less"},
      {&kQX003, Step::paymentRate, "1", LoanField::paymentRate, "must be below 100%"},
      {&kQX004, Step::paymentRate, "1", LoanField::paymentRate, ""},
      {&kQX002, Step::term, "41", LoanField::years, "must be 40 years or less"},
      {&kQX002, Step::term, "0", LoanField::years, "must be more than 0"},
      {&kQX002, Step::term, "1.01", LoanField::years, "must be a whole number of months"},
      {&kQX004, Step::amortization, "0", LoanField::amortizedYears, "must be more than 0"},
      {&kQX002, Step::month, "13", LoanField::firstMonth, "must be a month from 1 to 12"},
      {&kQX004, Step::month, "2.5", LoanField::firstMonth, "must be a whole number"},
      {&kQX004, Step::year, "1899", LoanField::firstYear, "must be a year of 1900 or later"},
      {&kQX002, Step::year, "1990.5", LoanField::firstYear, "must be a whole number"},
      {&kQX002, Step::year, "1986", LoanField::firstYear, ""},
  };
  for (const PlainRefusalCase& c : cases) {
    const std::string what = std::string(c.program->name) + " answer " + c.answer;
    // The plain-words check takes a single, so the answer is read as one here; the dialog gets the
    // same text as keys. An answer that is no number would make stof throw.
    const float value = std::stof(c.answer);
    EXPECT_EQ(plainRefusal(*c.program, c.field, value), c.reason) << what;
    // After an expected refusal the valid answer is sent for the repeated question. Had the dialog
    // taken the first answer, that extra reply would go to the next question, and there would be
    // no beep where one is required.
    const std::string keys = keysBefore(*c.program, c.step) + c.answer + "\r" +
                             (c.reason.empty() ? "" : answerAt(*c.program, c.step).keys) +
                             keysAfter(*c.program, c.step);
    DialogRun run(*c.program, keys);
    ASSERT_FALSE(run.ended) << what;
    EXPECT_EQ(run.console.beeps(), c.reason.empty() ? 0 : 1) << what;
  }
  // Every condition of every question has the question's screen message.
  for (const TermsDialogProfile* profile :
       {&kScreenConventionalTerms, &kPrinterConventionalTerms, &kScreenBalloonTerms, &kPrinterBalloonTerms}) {
    EXPECT_TRUE(everyConditionHasItsMessage(*profile));
  }
}

struct PaymentKeyCase {
  const Program* program;
  std::string key;
  // The first row compared. For a typed payment that is the question's own row, 7 or 6; for a
  // computed one it is row 12, where the payment is shown.
  int questionRow;
  std::vector<std::string> rowsFromQuestion;
  KeptTerms terms;
};

TEST(TermsDialog, PaymentQuestionComputesOnYesAndAsksTheTypedPaymentOtherwise) {
  // The payment prompt continues on the question's line, because the key is neither echoed nor
  // followed by a line end.
  const std::vector<std::string> screenTyped = {
      "     DO YOU NEED TO CALCULATE PAYMENT (Y/N)?     ENTER MONTHLY PAYMENT? 250.005", "",
      "     INTEREST RATE ON BALLOON AS A DECIMAL? .07"};
  const std::vector<std::string> printerTyped = {
      "DO YOU NEED TO CALCULATE PAYMENT (Y/N)?    ENTER MONTHLY PAYMENT? 250.005", "",
      "INTEREST RATE ON BALLOON AS A DECIMAL? .07"};
  // A typed payment is not rounded; 10,000 at 6% over 10 years is 111.0205,
  // 111.03 rounded up with QX003's addend and 111.02 with QX004's.
  const KeptTerms typedPayment{LoanKind::balloon, ".22", "10000", ".07", 5, false, "0", 0, "250.005", 3, 1986,
                               250.005f};
  const KeptTerms screenComputed{LoanKind::balloon, ".22", "10000", ".07", 5, true, ".06", 10, "0", 3, 1986, 111.03f};
  const KeptTerms printerComputed{LoanKind::balloon, ".22", "10000", ".07", 5, true, ".06", 10, "0", 3, 1986,
                                  111.02f};
  // Besides n and N, a blank and Enter lead to the typed payment as well. The capital Y is covered
  // by the whole dialog runs.
  const std::vector<PaymentKeyCase> cases = {
      {&kQX003, "y", 12, {"     >> MONTHLY PAYMENT ENTERED IN EQUATION: $ 111.03"}, screenComputed},
      {&kQX004, "y", 12, {">>>>> MONTHLY PAYMENT ENTERED IN EQUATION: $ 111.02"}, printerComputed},
      {&kQX003, "N", 7, screenTyped, typedPayment},
      {&kQX003, " ", 7, screenTyped, typedPayment},
      {&kQX004, "n", 6, printerTyped, typedPayment},
      {&kQX004, "\r", 6, printerTyped, typedPayment},
  };
  for (const PaymentKeyCase& c : cases) {
    const std::string what = std::string(c.program->name) + " key '" + c.key + "'";
    // Compares with the small letter only. A case added with "Y" would get the script of the typed
    // way, while the dialog would ask the questions of the computed way.
    bool computed = c.key == "y";
    // The computed way needs the rate and the amortization years, which keysAfter supplies from
    // the payment key on. The typed way puts one payment in their place and goes on after the
    // amortization step.
    std::string keys = keysBefore(*c.program, Step::paymentKey) + c.key +
                       (computed ? keysAfter(*c.program, Step::paymentKey)
                                 : "250.005\r" + keysAfter(*c.program, Step::amortization));
    DialogRun run(*c.program, keys);
    ASSERT_FALSE(run.ended) << what;
    for (size_t i = 0; i < c.rowsFromQuestion.size(); ++i) {
      EXPECT_EQ(run.console.row(c.questionRow + static_cast<int>(i)), c.rowsFromQuestion[i]) << what;
    }
    expectTerms(run.terms, c.terms, c.program->levelPayment, what);
  }
}

// A typed payment too large for forty years of balances is asked for again,
// one empty line below its message.
TEST(TermsDialog, TypedPaymentOutOfRangeIsAskedAgain) {
  // N is taken without Enter, so 1e11 directly after it is already the payment. It is refused, and
  // 250.005 answers the repeated question.
  const std::string keys = keysBefore(kQX003, Step::paymentKey) + "N1e11\r250.005\r" +
                           keysAfter(kQX003, Step::amortization);
  DialogRun run(kQX003, keys);
  ASSERT_FALSE(run.ended);
  EXPECT_EQ(run.console.row(7), "     DO YOU NEED TO CALCULATE PAYMENT (Y/N)?     ENTER MONTHLY PAYMENT? 1e11");
  EXPECT_EQ(run.console.row(8), "");
  EXPECT_EQ(run.console.row(9), trimmed(std::string(kAmountTooLarge)));
  EXPECT_EQ(run.console.reverseMask(9), std::string(kAmountTooLarge.size(), '#'));
  EXPECT_EQ(run.console.row(10), "");
  // Only the payment is asked again, at the start of a line of its own; the choice between
  // computing and typing stands.
  EXPECT_EQ(run.console.row(11), "     ENTER MONTHLY PAYMENT? 250.005");
  EXPECT_TRUE(run.terms.monthlyPayment == typed("250.005"));
}

TEST(TermsDialog, CursorIsSwitchedOnBeforeThePaymentQuestionOnTheScreenOnly) {
  for (const Program* program : {&kQX003, &kQX004}) {
    const Answer& question = answerAt(*program, Step::paymentKey);
    // The script ends while the key is awaited.
    DialogRun run(*program, keysBefore(*program, Step::paymentKey));
    ASSERT_TRUE(run.ended) << program->name;
    // This prompt ends in a question mark with no blank after it, so it can be compared untrimmed.
    // It is 44 characters long in QX003 and 39 in QX004, which puts the cursor in column 45 or 40.
    EXPECT_EQ(run.console.row(run.console.cursorRow()), question.prompt) << program->name;
    EXPECT_EQ(run.console.cursorColumn(), static_cast<int>(question.prompt.size()) + 1) << program->name;
    EXPECT_EQ(run.console.cursorVisible(), program == &kQX003) << program->name;
  }
}

struct NotANumberCase {
  const Program* program;
  // Counts from 1, as on the screen, while the saved page is indexed from 0; the comparison below
  // subtracts one.
  int promptRow;
  std::vector<std::string> rows;  // from the prompt down
};

// Where the prompt text is printed before an input that only asks "? ", a
// reply that is no number is asked for again with "? " alone.
TEST(TermsDialog, TaxRateReplyThatIsNoNumber) {
  // QX003 repeats its whole prompt, indentation included, where QX001 repeats just the question
  // mark. The closing empty row checks that nothing is printed below the accepted answer.
  const std::vector<NotANumberCase> cases = {
      {&kQX001, 4, {kTab3 + "> TAX RATE ? x", "Please type one number.", "? .22", ""}},
      {&kQX003, 5, {kTab3 + ">> TAX RATE: x", "Please type one number.", kTab3 + ">> TAX RATE: .22", ""}},
  };
  for (const NotANumberCase& c : cases) {
    // The keys run out at the loan amount, after the tax screen has been cleared, so the rows of
    // interest are in the cleared page and no longer on the live screen.
    DialogRun run(*c.program, "x\r.22\r");
    ASSERT_TRUE(run.ended) << c.program->name;
    ASSERT_EQ(run.console.pagesCleared().size(), 1u) << c.program->name;
    const Rows screen = screenOf(run.console.pagesCleared()[0]);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(screen[c.promptRow - 1 + i], c.rows[i]) << c.program->name << " row " << c.promptRow + i;
    }
    // A reply that is no number gets the plain request and no beep, unlike a number that breaks
    // one of the field's conditions.
    EXPECT_EQ(run.console.beeps(), 0) << c.program->name;
  }
}

}  // namespace
}  // namespace qx
