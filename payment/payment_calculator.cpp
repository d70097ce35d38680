#include "payment/payment_calculator.h"

#include <optional>
#include <string_view>

#include "dialog/entry_error.h"
#include "payment/payment_terms.h"

namespace qx {
namespace {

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

// Asks one answer until its check, if it has one, takes it.
float askChecked(Console& console, std::string_view prompt, float PaymentTerms::*answer,
                 const EntryErrorStyle& refusal) {
  const PaymentCheck* check = paymentCheckOf(answer);
  for (;;) {
    float value = console.askNumber(prompt);
    if (check == nullptr || check->accepts(value)) return value;
    showEntryError(console, check->message, refusal);
  }
}

PaymentTerms askTerms(Console& console) {
  PaymentTerms terms;
  console.printLine("Enter Mortgage Terms:");
  console.printLine();
  console.printLine();
  terms.amount = askChecked(console, ">>> AMOUNT OF LOAN (do not use comma or $) ", &PaymentTerms::amount,
                            kRefusal);
  console.printLine();
  terms.rate = askChecked(console, ">>> INTEREST RATE (ENTER AS A DECIMAL)", &PaymentTerms::rate,
                          kRateRefusal);
  console.printLine();
  terms.years = askChecked(console, ">>> TERM OF LOAN IN YEARS", &PaymentTerms::years, kRefusal);
  console.printLine();
  terms.paymentsPerYear = askChecked(console, ">>> NUMBER OF PAYMENTS PER YEAR",
                                     &PaymentTerms::paymentsPerYear, kRefusal);
  return terms;
}

void showResult(Console& console, const PaymentTerms& terms) {
  console.clear();
  std::optional<float> payment = levelPayment(terms);
  for (int i = 0; i < 8; ++i) console.printLine();
  console.print("FOR A LOAN OF $");
  console.printNumber(terms.amount);
  console.print("AT");
  console.printNumber(terms.rate * 100);
  console.print("% INTEREST FOR");
  console.printNumber(terms.years);
  console.print("YEARS WITH");
  console.printNumber(terms.paymentsPerYear);
  console.print("PAYMENTS PER YEAR");
  console.endLine();
  console.printLine();
  console.printLine();
  if (payment) {
    console.printMasked("                    THE PAYMENT IS: $$######,.##", {*payment});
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
    showResult(console, terms);
    std::string answer = console.readKey();
    if (answer != "Y" && answer != "y") break;
    console.clear();
  }
  console.endLine();
  console.printLine();
  console.printLine("                     *** END OF PROGRAM ***");
  return Transfer::handOver("QX000");
}

}  // namespace qx
