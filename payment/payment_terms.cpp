/*
 * Holds the rules for the calculator's answers and works out the level payment in two arithmetics.
 * Accepted answers live twice in PaymentTerms, as floats and as typed decimals, and the tag
 * argument of figuresOf and levelPayment picks which set is used. The checks do not rule out all
 * terms without a payment, so levelPayment can still return nothing.
 */
#include "payment/payment_terms.h"

#include <cmath>

#include "arithmetic/single_math.h"

namespace qx {

const std::array<PaymentCheck, 3> kPaymentChecks = {{
    // The result shows the rate as a percentage: it must stay a figure.
    {&PaymentTerms::rate, [](float rate) { return rate < 1 && std::isfinite(rate * 100); },
     " ***ERROR*** ENTER AS A DECIMAL - RE-ENTER ", "must be a decimal below 1"},
    {&PaymentTerms::years, [](float years) { return !(years > 40); },
     " ***ERROR*** MAXIMUM TERM IS 40 YEARS - RE-ENTER ", "must be 40 years or less"},
    {&PaymentTerms::paymentsPerYear, [](float count) { return !(count < 1 || count > 12); },
     " ***ERROR*** PAYMENTS PER YEAR OUT OF RANGE, MUST BE 1 - 12 ", "must be from 1 to 12"},
}};

// Answers are identified by their member pointer, so a new check needs only a table row; the
// amount finds none and gets null.
const PaymentCheck* paymentCheckOf(float PaymentTerms::*answer) {
  for (const PaymentCheck& check : kPaymentChecks) {
    if (check.answer == answer) return &check;
  }
  return nullptr;
}

void recordTypedAnswer(PaymentTerms& terms, float PaymentTerms::*answer, std::string_view reply) {
  // Text that gives no decimal, such as an empty reply, is kept as 0.
  const Decimal typed = parseDecimal(reply).value_or(Decimal{});
  if (answer == &PaymentTerms::amount) terms.typed.amount = typed;
  if (answer == &PaymentTerms::rate) terms.typed.rate = typed;
  if (answer == &PaymentTerms::years) terms.typed.years = typed;
  if (answer == &PaymentTerms::paymentsPerYear) terms.typed.paymentsPerYear = typed;
}

PaymentFigures<SinglePrecision> figuresOf(const PaymentTerms& terms, SinglePrecision) {
  return {terms.amount, terms.rate, terms.years, terms.paymentsPerYear};
}

// The amount is turned into cents here, while rate, term and count stay decimals.
PaymentFigures<ExactCents> figuresOf(const PaymentTerms& terms, ExactCents) {
  return {toCents(terms.typed.amount), terms.typed.rate, terms.typed.years, terms.typed.paymentsPerYear};
}

std::optional<float> levelPayment(const PaymentTerms& terms) { return levelPayment(terms, SinglePrecision{}); }

std::optional<Cents> levelPayment(const PaymentTerms& terms, ExactCents) {
  const PaymentFigures<ExactCents> figures = figuresOf(terms, ExactCents{});
  return exactLevelPayment(figures.amount, figures.rate, figures.paymentsPerYear,
                           figures.years * figures.paymentsPerYear);
}

// Computes amount / (1 - (1 + i)^-n) * i. For 100,000 at .12 over 30 years of 12 payments, i is
// .01, n is 360, the power is about .0278 and the payment 1,028.61. Regrouping the steps can
// change the rounding and so the cents.
std::optional<float> levelPayment(const PaymentTerms& terms, SinglePrecision) {
  float i = terms.rate / terms.paymentsPerYear;
  float n = terms.years * terms.paymentsPerYear;
  float base = 1 + i;
  // Written as negated comparisons so that a NaN is turned away as well.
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
  // Catches overflow, and a power that rounds to 1 and leaves a divisor of 0.
  if (!std::isfinite(payment)) return std::nullopt;
  return payment;
}

}  // namespace qx
