/*
 * Plays scripted answers into the payment calculator and compares the virtual screen row by row.
 * Most scripts stop short on purpose: when the keys run out the console throws InputEnded, which
 * freezes the screen at the question then waiting. Scripts that answer the last question with a
 * key other than Y run to the end and return a Transfer. Cents are checked in single precision
 * first and in exact arithmetic at the end.
 */
#include "payment/payment_calculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/virtual_runtime.h"

namespace qx {
namespace {

// The text of the payment row up to its money field; the field's own leading blanks belong to the
// expected amounts.
const std::string kPaymentPrefix = "                    THE PAYMENT IS: ";

// Holds one console and one outcome for the tests that play a single script. Tests that loop over
// cases build a fresh VirtualRuntime each time, so rows and beeps do not carry over.
class PaymentCalculatorTest : public ::testing::Test {
 protected:
  // Runs the calculator on `keys`; an exhausted script ends it early so the
  // screen can be read at that point.
  void run(const std::string& keys) {
    vr_.console.type(keys);
    try {
      next_ = runQX005(vr_.runtime);
    } catch (const InputEnded&) {
      // Tells a script that ran dry at a question from a run that returned by itself, in which
      // case next_ holds the result.
      ended_ = true;
    }
  }
  std::string row(int r) const { return vr_.console.row(r); }

  VirtualRuntime vr_;
  Transfer next_;
  bool ended_ = false;
};

TEST_F(PaymentCalculatorTest, TitleAndQuestions) {
  // Stopped at the last question, before the result screen replaces them.
  run("100000\r.12\r30\r");
  EXPECT_TRUE(ended_);
  const std::vector<std::string> rows = {
      "QUORVALEX",
      "----------------------------",
      "Mortgage Payment Calculation",
      "",
      "",
      "",
      "THIS PROGRAM WILL DETERMINE THE AMOUNT OF THE MONTHLY PAYMENT",
      "        ON A CONVENTIONAL AMORTIZED MORTGAGE LOAN",
      "",
      "",
      "Enter Mortgage Terms:",
      "",
      "",
      ">>> AMOUNT OF LOAN (do not use comma or $) ? 100000",
      "",
      ">>> INTEREST RATE (ENTER AS A DECIMAL)? .12",
      "",
      ">>> TERM OF LOAN IN YEARS? 30",
      "",
      ">>> NUMBER OF PAYMENTS PER YEAR?",
  };
  // Ten title rows come first, then the heading on row 11, so the four questions stand on rows 14,
  // 16, 18 and 20.
  for (int r = 1; r <= 20; ++r) EXPECT_EQ(row(r), rows[r - 1]) << "row " << r;
}

TEST_F(PaymentCalculatorTest, ResultScreenRows) {
  run("100000\r.12\r30\r12\r");
  EXPECT_TRUE(ended_);
  for (int r = 1; r <= 25; ++r) {
    if (r == 9) {
      EXPECT_EQ(row(r), "FOR A LOAN OF $ 100000 AT 12 % INTEREST FOR 30 YEARS WITH 12 PAYMENTS PER YEAR");
    } else if (r == 12) {
      EXPECT_EQ(row(r), kPaymentPrefix + "   $1,028.61");
    } else if (r == 21) {
      EXPECT_EQ(row(r), "          WOULD YOU LIKE TO TRY ANOTHER COMBINANTION (Y/N)?");
    } else {
      EXPECT_EQ(row(r), "") << "row " << r;
    }
  }
  // Ten blanks and 50 characters of question, the last a space, fill 60 columns; the cursor waits
  // in the next one.
  EXPECT_EQ(vr_.console.cursorColumn(), 61);
}

// The row depends on which question refuses: 16 for the rate, 18 for the term, 20 for the payments
// per year.
struct RefusalCase {
  std::string keys;    // the answers up to and including the refused one
  int answerRow;       // where the refused answer stands
  std::string message;
  std::string prompt;  // asked again two rows below the message
};

TEST_F(PaymentCalculatorTest, RefusedAnswersShowTheirErrorAndAskAgain) {
  const std::vector<RefusalCase> cases = {
      {"1\r1\r", 16, " ***ERROR*** ENTER AS A DECIMAL - RE-ENTER ", ">>> INTEREST RATE (ENTER AS A DECIMAL)?"},
      {"1\r.1\r40.5\r", 18, " ***ERROR*** MAXIMUM TERM IS 40 YEARS - RE-ENTER ", ">>> TERM OF LOAN IN YEARS?"},
      {"1\r.1\r1\r0.5\r", 20, " ***ERROR*** PAYMENTS PER YEAR OUT OF RANGE, MUST BE 1 - 12 ",
       ">>> NUMBER OF PAYMENTS PER YEAR?"},
  };
  for (const RefusalCase& c : cases) {
    VirtualRuntime vr;
    vr.console.type(c.keys);
    // The refused answer is the last one in the script, so the input ends at the repeated
    // question.
    EXPECT_THROW(runQX005(vr.runtime), InputEnded);
    int r = c.answerRow;
    EXPECT_EQ(vr.console.row(r + 1), "") << c.message;
    // The space after the message is part of the comparison, while the reverse mask below stops at
    // the message's last character.
    EXPECT_EQ(vr.console.rowText(r + 2).substr(0, c.message.size() + 1), c.message + " ");
    EXPECT_EQ(vr.console.reverseMask(r + 2), std::string(c.message.size(), '#'));
    EXPECT_EQ(vr.console.row(r + 3), "") << c.message;
    // The latest refusal, on row 20, repeats its question on row 24, so the 25-row screen has not
    // scrolled and the offsets hold for all three.
    EXPECT_EQ(vr.console.row(r + 4), c.prompt);
    EXPECT_EQ(vr.console.beeps(), 1);
    EXPECT_FALSE(vr.console.inReverse());
  }
}

// A refusal is recognised by its beep alone, so the scripts may stop at any later question.
struct BoundCase {
  std::string keys;  // amount, rate, years, payments per year
  bool refused;
};

// The rate and the term have no lower bound of their own: -5 and -3 are taken here. Payments per
// year need not be whole, so 2.5 passes while .5 and 12.5 do not. For the rate, -3.4e36 times 100
// is -3.4e38, just inside the float range, and -3.41e36 falls outside it.
TEST_F(PaymentCalculatorTest, BoundsOfRateTermAndPaymentsPerYear) {
  const std::vector<BoundCase> cases = {
      {"1\r.99\r", false}, {"1\r1\r", true},  {"1\r-5\r", false},
      // A rate whose percentage is past the float range would show as "-Inf".
      {"1\r-3.4e36\r", false}, {"1\r-3.41e36\r", true}, {"1\r-1e38\r", true},
      {"1\r.1\r40\r", false}, {"1\r.1\r40.5\r", true}, {"1\r.1\r-3\r", false},
      {"1\r.1\r1\r1\r", false},  {"1\r.1\r1\r12\r", false}, {"1\r.1\r1\r2.5\r", false},
      {"1\r.1\r1\r.5\r", true},  {"1\r.1\r1\r0\r", true},   {"1\r.1\r1\r12.5\r", true},
  };
  for (const BoundCase& c : cases) {
    VirtualRuntime vr;
    vr.console.type(c.keys);
    // Accepted scripts throw as well: they run dry at the next question or, after four answers, at
    // the Y/N question.
    EXPECT_THROW(runQX005(vr.runtime), InputEnded);
    EXPECT_EQ(vr.console.beeps(), c.refused ? 1 : 0) << c.keys;
  }
}

struct PaymentCase {
  std::string keys;
  std::string paymentRow;
};

// An empty amount counts as 0. A rate of 0 shares 12000 over 12 payments. The 100,000,000 loan
// overflows the field, hence the "%", and its last digits carry single-precision rounding. In the
// refused terms, -12 over 12 payments makes 1 + i exactly 0 and -30 makes it -1.5.
TEST_F(PaymentCalculatorTest, PaymentLineForOrdinaryAndDegenerateTerms) {
  const std::vector<PaymentCase> cases = {
      {"\r.12\r30\r12\r", kPaymentPrefix + "       $0.00"},
      {"12000\r0\r1\r12\r", kPaymentPrefix + "   $1,000.00"},
      {"10000\r.12\r1\r2.5\r", kPaymentPrefix + "   $4,339.94"},
      {"100000000\r.12\r30\r12\r", kPaymentPrefix + "%$1,028,612.69"},
      // No level payment exists: a plain word instead of a number.
      {"10000\r.12\r0\r12\r", kPaymentPrefix + "NOT COMPUTABLE FOR THESE TERMS"},
      {"10000\r.12\r-5\r12\r", kPaymentPrefix + "NOT COMPUTABLE FOR THESE TERMS"},
      {"10000\r-12\r10\r12\r", kPaymentPrefix + "NOT COMPUTABLE FOR THESE TERMS"},
      {"10000\r-30\r10\r12\r", kPaymentPrefix + "NOT COMPUTABLE FOR THESE TERMS"},
  };
  for (const PaymentCase& c : cases) {
    VirtualRuntime vr;
    vr.console.type(c.keys);
    EXPECT_THROW(runQX005(vr.runtime), InputEnded);
    EXPECT_EQ(vr.console.row(12), c.paymentRow) << c.keys;
    // The question keeps its row whether a figure or the words stand on the payment row.
    EXPECT_EQ(vr.console.row(21), "          WOULD YOU LIKE TO TRY ANOTHER COMBINANTION (Y/N)?");
  }
}

TEST_F(PaymentCalculatorTest, YesStartsAgainOnAClearedScreenWithoutTheTitle) {
  for (std::string yes : {"Y", "y"}) {
    VirtualRuntime vr;
    vr.console.type("1\r.1\r1\r1\r" + yes);
    EXPECT_THROW(runQX005(vr.runtime), InputEnded);
    // The heading on row 1 shows that the title's ten rows are gone; two blank rows then put the
    // amount question on row 4.
    EXPECT_EQ(vr.console.row(1), "Enter Mortgage Terms:");
    EXPECT_EQ(vr.console.row(4), ">>> AMOUNT OF LOAN (do not use comma or $) ?");
  }
}

// Return and a digit end the program just as N does, since only Y and y are looked for.
TEST_F(PaymentCalculatorTest, AnyOtherKeyEndsAndHandsOverToTheMenu) {
  for (std::string key : {"N", "\r", "7"}) {
    VirtualRuntime vr;
    vr.console.type("100000\r.12\r30\r12\r" + key);
    Transfer next = runQX005(vr.runtime);
    EXPECT_EQ(next.program, "QX000");
    EXPECT_EQ(vr.console.row(21), "          WOULD YOU LIKE TO TRY ANOTHER COMBINANTION (Y/N)?");
    EXPECT_EQ(vr.console.row(22), "");
    EXPECT_EQ(vr.console.row(23), "                     *** END OF PROGRAM ***");
    // The one key was enough; the program did not wait for a Return after it.
    EXPECT_EQ(vr.console.keysLeft(), 0u);
  }
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// Exact arithmetic shows the same screen with the lender's figures: the
// answers as typed and the payment to the nearest cent (1,541,396.34 x
// 1.02312 = 1,577,033.4233..., by hand; 100,000 at 12% for 30 years is
// 1,028.6125... by Python's decimal module, which the office machine's
// single precision also shows as 1,028.61).
TEST(PaymentCalculatorExactTest, ShowsTheLendersPayment) {
  struct Case {
    std::string keys;
    std::string terms;
    std::string payment;
  };
  // The first terms row shows the amount without its cents, yet the payment includes them:
  // 1,541,396 alone would give 1,577,033.08, not .42.
  const std::vector<Case> cases = {
      {"1541396.34\r.02312\r1\r1\r",
       "FOR A LOAN OF $ 1541396 AT 2.312 % INTEREST FOR 1 YEARS WITH 1 PAYMENTS PER YEAR",
       "%$1,577,033.42"},  // past the field's 999,999: printed whole behind a "%"
      {"100000\r.12\r30\r12\r", "FOR A LOAN OF $ 100000 AT 12 % INTEREST FOR 30 YEARS WITH 12 PAYMENTS PER YEAR",
       "   $1,028.61"},
      {"10000\r.065\r2.5\r4\r",
       "FOR A LOAN OF $ 10000 AT 6.5 % INTEREST FOR 2.5 YEARS WITH 4 PAYMENTS PER YEAR", "   $1,091.54"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    VirtualRuntime devices;
    // Set before the run starts, because the program reads the arithmetic from the runtime when it
    // shows a result.
    devices.runtime.arithmetic = Arithmetic::exact;
    // The N lets the program finish, so no InputEnded has to be caught here.
    devices.console.type(c.keys + "N");
    runQX005(devices.runtime);
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(devices.console.row(r));
    // Looks for the row anywhere on the screen; its exact position is covered by the
    // single-precision tests.
    EXPECT_NE(std::find(rows.begin(), rows.end(), c.terms), rows.end()) << testing::PrintToString(rows);
    EXPECT_NE(std::find(rows.begin(), rows.end(), kPaymentPrefix + c.payment), rows.end())
        << testing::PrintToString(rows);
  }
}

}  // namespace
}  // namespace qx
