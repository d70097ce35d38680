/*
 * Implements the schedule steps whose result depends on the arithmetic, as pairs of overloads
 * picked by argument type. Single precision passes its float terms on unchanged, while exact
 * arithmetic starts from the typed decimals and turns the amount into cents.
 */
#include "schedule/arithmetics.h"

#include "schedule/amortization.h"

namespace qx {

TermFigures<SinglePrecision> figuresOf(const LoanTerms& terms, SinglePrecision) {
  return {.loanAmount = terms.loanAmount, .annualRate = terms.annualRate, .taxRate = terms.taxRate};
}

TermFigures<ExactCents> figuresOf(const LoanTerms& terms, ExactCents) {
  return {.loanAmount = toCents(terms.typed.loanAmount),
          .annualRate = terms.typed.annualRate,
          .taxRate = terms.typed.taxRate};
}

float monthlyRateOf(float annualRate) { return annualRate / 12.0f; }

ExactMonthlyRate monthlyRateOf(Decimal annualRate) { return {annualRate}; }

float interestFor(float balance, float monthlyRate) { return roundToCent(balance * monthlyRate); }

Cents interestFor(Cents balance, ExactMonthlyRate monthlyRate) {
  // Multiplies and divides in one rounding: 1000000 cents at .12 over 12 gives 10000 cents.
  return roundedProduct(balance, monthlyRate.annual, 12);
}

float afterTaxPercent(float annualRate, float taxRate) {
  return (1.0f - taxRate) * annualRate * 100.0f;
}

Decimal afterTaxPercent(Decimal annualRate, Decimal taxRate) {
  return percentOf((Decimal::whole(1) - taxRate) * annualRate);
}

}  // namespace qx
