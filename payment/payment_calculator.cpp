/*
 * Runs the payment calculation as a console dialogue: the title once, then rounds of four
 * questions, a result screen and a one-key answer. The answers meet the same field conditions as
 * in readPaymentTerms, but a failing one is asked again on the spot instead of being collected as
 * a refusal. Terms start afresh in each round and reach the result screen only when all four are
 * accepted. The arithmetic comes from the runtime, and the end hands over to QX000.
 */
#include "payment/payment_calculator.h"

#include <optional>
#include <string_view>

#include "dialog/entry_error.h"
#include "text/number_text.h"
#include "loan/loan_fields.h"
#include "loan/payment_request.h"
#include "schedule/payment_terms.h"

namespace qx {
namespace {

const PictureMask kPaymentMask("                    THE PAYMENT IS: $$######,.##");

// Shown on the payment line when the terms give no finite payment.
constexpr std::string_view kNoPayment = "                    THE PAYMENT IS: NOT COMPUTABLE FOR THESE TERMS";

void showTitle(Console& console) {
  console.clear();
  console.printLine("QUORVALEX");
  console.printLine("----------------------------");
  console.printLine("Mortgage Payment Calculation");
  for (int i = 0; i < 3; ++i) console.printLine();
  console.printLine("THIS PROGRAM WILL DETERMINE THE AMOUNT OF THE MONTHLY PAYMENT");
  console.printLine("        ON A CONVENTIONAL AMORTIZED MORTGAGE LOAN");
  console.printLine();
  console.printLine();
}

// The rate message ends its line before the colours return to normal; the
// others after.
constexpr EntryErrorStyle kRateRefusal{.endsLineInReverse = true, .lineEndsAfter = 1};
constexpr EntryErrorStyle kRefusal{.endsLineInReverse = false, .lineEndsAfter = 2};

// The screen message of the condition each answer must satisfy; the
// amount has none.
std::string_view messageOf(PaymentField field) {
  // There is no default case, so a compiler can warn when a new field has no message here. The
  // empty text is never shown for the amount, which has no condition to fail.
  switch (field) {
    case PaymentField::rate:
      return " ***ERROR*** ENTER AS A DECIMAL - RE-ENTER ";
    case PaymentField::years:
      return " ***ERROR*** MAXIMUM TERM IS 40 YEARS - RE-ENTER ";
    case PaymentField::perYear:
      return " ***ERROR*** PAYMENTS PER YEAR OUT OF RANGE, MUST BE 1 - 12 ";
    case PaymentField::amount:
    case PaymentField::count:
      break;
  }
  return {};
}

// Asks one answer until it passes its field's conditions.
void askChecked(Console& console, std::string_view prompt, PaymentTerms& terms, PaymentField field,
                const EntryErrorStyle& refusal) {
  for (;;) {
    const Console::NumberReply reply = console.askNumberReply(prompt);
    // The condition is tested on the float value, but the term stored is read again from the text,
    // so an amount such as 123456789.01 is not first rounded to a float. A refused answer leaves
    // the terms untouched.
    if (!failedCondition(field, reply.value)) {
      // The console took it as one number, so it reads as one here too.
      terms.*rowOf(field).typed = readNumber(reply.text).value_or(NumberAnswer{}).typed;
      return;
    }
    showEntryError(console, messageOf(field), refusal);
  }
}

PaymentTerms askTerms(Console& console) {
  PaymentTerms terms;
  console.printLine("Enter Mortgage Terms:");
  console.printLine();
  console.printLine();
  askChecked(console, ">>> AMOUNT OF LOAN (do not use comma or $) ", terms, PaymentField::amount, kRefusal);
  console.printLine();
  askChecked(console, ">>> INTEREST RATE (ENTER AS A DECIMAL)", terms, PaymentField::rate, kRateRefusal);
  console.printLine();
  askChecked(console, ">>> TERM OF LOAN IN YEARS", terms, PaymentField::years, kRefusal);
  console.printLine();
  askChecked(console, ">>> NUMBER OF PAYMENTS PER YEAR", terms, PaymentField::perYear, kRefusal);
  return terms;
}

// A is the arithmetic; the A{} arguments pick the matching overloads, so the payment's type
// follows from it.
template <class A>
void showResult(Console& console, const PaymentTerms& terms) {
  console.clear();
  const auto payment = levelPayment(terms, A{});
  const PaymentFigures<A> figures = figuresOf(terms, A{});
  for (int i = 0; i < 8; ++i) console.printLine();
  console.print("FOR A LOAN OF $");
  console.printNumber(figures.amount);
  console.print("AT");
  console.printNumber(percentOf(figures.rate));
  console.print("% INTEREST FOR");
  console.printNumber(figures.years);
  console.print("YEARS WITH");
  console.printNumber(figures.paymentsPerYear);
  console.print("PAYMENTS PER YEAR");
  console.endLine();
  console.printLine();
  console.printLine();
  // Accepted answers do not guarantee a payment, so the optional is tested before it is
  // dereferenced for the mask.
  if (payment) {
    console.printMasked(kPaymentMask, {*payment});
    console.endLine();
  } else {
    console.printLine(kNoPayment);
  }
  for (int i = 0; i < 8; ++i) console.printLine();
  // Printed without a line end, because runQX005 reads the key next; it then clears the screen for
  // another round or ends this line itself.
  console.print("          WOULD YOU LIKE TO TRY ANOTHER COMBINANTION (Y/N)? ");
}

}  // namespace

Transfer runQX005(Runtime& runtime) {
  Console& console = runtime.console;
  showTitle(console);
  for (;;) {
    PaymentTerms terms = askTerms(console);
    withArithmetic(runtime.arithmetic, [&]<class A>() { showResult<A>(console, terms); });
    std::string answer = console.readKey();
    // An empty answer, like any key other than Y or y, ends the program.
    if (answer != "Y" && answer != "y") break;
    console.clear();
  }
  console.endLine();
  console.printLine();
  console.printLine("                     *** END OF PROGRAM ***");
  return Transfer::handOver("QX000");
}

}  // namespace qx
