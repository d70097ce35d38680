/*
 * Asks for the four terms of a loan, shows its level payment and repeats for as long as the user
 * answers Y. Answers are checked one by one as they are typed and kept both as floats and as exact
 * decimals. The result screen is a template over the arithmetic, which the runtime selects for the
 * run. When the user stops, control goes back to the menu program.
 */
#include "payment/payment_calculator.h"

#include <optional>
#include <string_view>

#include "dialog/entry_error.h"
#include "text/number_text.h"
#include "payment/payment_terms.h"

namespace qx {
namespace {

// The money field is 12 characters wide: 1028.61 prints as "$1,028.61" behind three blanks. A
// wider amount is printed whole after a "%".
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
// Both styles end two lines in total, 1 + 1 for the rate and 0 + 2 here, so the question returns
// two rows below its message.
constexpr EntryErrorStyle kRefusal{.endsLineInReverse = false, .lineEndsAfter = 2};

// Asks one answer until its check, if it has one, takes it.
void askChecked(Console& console, std::string_view prompt, PaymentTerms& terms, float PaymentTerms::*answer,
                const EntryErrorStyle& refusal) {
  // Null for the amount, which takes any number. The message below is reached only after a check
  // has refused, so the pointer is valid there.
  const PaymentCheck* check = paymentCheckOf(answer);
  for (;;) {
    const Console::NumberReply reply = console.askNumberReply(prompt);
    if (check == nullptr || check->accepts(reply.value)) {
      terms.*answer = reply.value;
      // The text is kept beside the float because exact arithmetic needs .02312 itself, not the
      // nearest float.
      recordTypedAnswer(terms, answer, reply.text);
      return;
    }
    showEntryError(console, check->message, refusal);
  }
}

PaymentTerms askTerms(Console& console) {
  PaymentTerms terms;
  console.printLine("Enter Mortgage Terms:");
  console.printLine();
  console.printLine();
  askChecked(console, ">>> AMOUNT OF LOAN (do not use comma or $) ", terms, &PaymentTerms::amount, kRefusal);
  console.printLine();
  askChecked(console, ">>> INTEREST RATE (ENTER AS A DECIMAL)", terms, &PaymentTerms::rate, kRateRefusal);
  console.printLine();
  askChecked(console, ">>> TERM OF LOAN IN YEARS", terms, &PaymentTerms::years, kRefusal);
  console.printLine();
  askChecked(console, ">>> NUMBER OF PAYMENTS PER YEAR", terms, &PaymentTerms::paymentsPerYear, kRefusal);
  return terms;
}

// The payment is a float or a Cents depending on A, so the type is fixed at compile time and the
// same prints serve both.
template <class A>
void showResult(Console& console, const PaymentTerms& terms) {
  console.clear();
  const auto payment = levelPayment(terms, A{});
  const PaymentFigures<A> figures = figuresOf(terms, A{});
  // Eight blank rows put the terms on row 9, the payment on row 12 and, after eight more, the
  // question on row 21.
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
  if (payment) {
    console.printMasked(kPaymentMask, {*payment});
    console.endLine();
  } else {
    console.printLine(kNoPayment);
  }
  for (int i = 0; i < 8; ++i) console.printLine();
  console.print("          WOULD YOU LIKE TO TRY ANOTHER COMBINANTION (Y/N)? ");
}

}  // namespace

Transfer runQX005(Runtime& runtime) {
  Console& console = runtime.console;
  showTitle(console);
  for (;;) {
    PaymentTerms terms = askTerms(console);
    // The runtime holds the arithmetic as a value while showResult needs a type; the templated
    // lambda turns one into the other.
    withArithmetic(runtime.arithmetic, [&]<class A>() { showResult<A>(console, terms); });
    std::string answer = console.readKey();
    // A single key decides, without Return; anything but Y or y counts as no.
    if (answer != "Y" && answer != "y") break;
    // The title is not drawn again, so later rounds start with the questions on row 1.
    console.clear();
  }
  console.endLine();
  console.printLine();
  console.printLine("                     *** END OF PROGRAM ***");
  return Transfer::handOver("QX000");
}

}  // namespace qx
