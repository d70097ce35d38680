#include "payment/payment_calculator.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "arithmetic/single_math.h"
#include "dialog/entry_error.h"

namespace qx {
namespace {

struct PaymentTerms {
  float amount = 0;
  float rate = 0;
  float years = 0;
  float paymentsPerYear = 0;
};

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

PaymentTerms askTerms(Console& console) {
  PaymentTerms terms;
  console.printLine("Enter Mortgage Terms:");
  console.printLine();
  console.printLine();
  terms.amount = console.askNumber(">>> AMOUNT OF LOAN (do not use comma or $) ");
  console.printLine();
  for (;;) {
    terms.rate = console.askNumber(">>> INTEREST RATE (ENTER AS A DECIMAL)");
    // The result shows the rate as a percentage: it must stay a figure.
    if (terms.rate < 1 && std::isfinite(terms.rate * 100)) break;
    showEntryError(console, " ***ERROR*** ENTER AS A DECIMAL - RE-ENTER ", kRateRefusal);
  }
  console.printLine();
  for (;;) {
    terms.years = console.askNumber(">>> TERM OF LOAN IN YEARS");
    if (!(terms.years > 40)) break;
    showEntryError(console, " ***ERROR*** MAXIMUM TERM IS 40 YEARS - RE-ENTER ", kRefusal);
  }
  console.printLine();
  for (;;) {
    terms.paymentsPerYear = console.askNumber(">>> NUMBER OF PAYMENTS PER YEAR");
    if (!(terms.paymentsPerYear < 1 || terms.paymentsPerYear > 12)) break;
    showEntryError(console, " ***ERROR*** PAYMENTS PER YEAR OUT OF RANGE, MUST BE 1 - 12 ", kRefusal);
  }
  return terms;
}

// The level payment, evaluated step by step in single precision. Nothing
// when the terms have none: a term of 0 or less, or a rate at or below minus
// the payments per year, where the power has no real value.
std::optional<float> levelPayment(const PaymentTerms& terms) {
  float i = terms.rate / terms.paymentsPerYear;
  float n = terms.years * terms.paymentsPerYear;
  float base = 1 + i;
  if (!(terms.years > 0) || !(base > 0)) return std::nullopt;
  float payment;
  if (base == 1) {
    // No interest to spread (a rate of 0, or one too small to move 1 + i):
    // the amount is shared out evenly.
    payment = terms.amount / n;
  } else {
    float p = powerSingle(base, -n);
    float divisor = 1 - p;
    float q = terms.amount / divisor;
    payment = q * i;
  }
  if (!std::isfinite(payment)) return std::nullopt;
  return payment;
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
