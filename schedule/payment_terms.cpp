#include "schedule/payment_terms.h"

#include <cmath>

#include "arithmetic/single_math.h"

namespace qx {

PaymentFigures<SinglePrecision> figuresOf(const PaymentTerms& terms, SinglePrecision) {
  return {singleFigure(terms.amount), singleFigure(terms.rate), singleFigure(terms.years),
          singleFigure(terms.paymentsPerYear)};
}

// The years and payments per year are counts, taken exactly as typed.
PaymentFigures<ExactCents> figuresOf(const PaymentTerms& terms, ExactCents) {
  return {exactMoney(terms.amount), exactRate(terms.rate), exactRate(terms.years), exactRate(terms.paymentsPerYear)};
}

std::optional<float> levelPayment(const PaymentTerms& terms) { return levelPayment(terms, SinglePrecision{}); }

std::optional<Cents> levelPayment(const PaymentTerms& terms, ExactCents) {
  const PaymentFigures<ExactCents> figures = figuresOf(terms, ExactCents{});
  const Result<Decimal> periods = product(figures.years, figures.paymentsPerYear);
  if (!periods) return std::nullopt;
  return exactLevelPayment(figures.amount, figures.rate, figures.paymentsPerYear, *periods);
}

std::optional<float> levelPayment(const PaymentTerms& terms, SinglePrecision) {
  const PaymentFigures<SinglePrecision> figures = figuresOf(terms, SinglePrecision{});
  float i = figures.rate / figures.paymentsPerYear;
  float n = figures.years * figures.paymentsPerYear;
  float base = 1 + i;
  if (!(figures.years > 0) || !(base > 0)) return std::nullopt;
  float payment;
  if (base == 1) {
    // No interest to spread (a rate of 0, or one too small to move 1 + i):
    // the amount is shared out evenly.
    payment = figures.amount / n;
  } else {
    float p = powerSingle(base, -n);
    float divisor = 1 - p;
    float q = figures.amount / divisor;
    payment = q * i;
  }
  if (!std::isfinite(payment)) return std::nullopt;
  return payment;
}

}  // namespace qx
