/*
 * Turns a loan's typed decimals into the figures of one arithmetic and supplies the steps where
 * the two differ. An empty tag passed last picks the overload of figuresOf and taxRateOf, so
 * templated code calls them with A{} and gets floats, or cents and decimals. From there the types
 * of those figures choose the rate, interest and after-tax steps.
 */
#include "schedule/arithmetics.h"

#include "schedule/amortization.h"

namespace qx {

float singleFigure(Decimal typed) { return nearestSingle(typed); }

Decimal exactRate(Decimal typed) {
  // Tries the most places first and gives them up one at a time, so the first rounding that fits
  // keeps the most precision.
  for (int places = Decimal::kMaxScale; places >= 0; --places) {
    if (Result<Decimal> rounded = roundedHalfUp(typed, places)) return *rounded;
  }
  // Beyond 128 bits even whole: only a count the calculator took as typed
  // (years of -3E+38), whose payment is not computable anyway.
  const Decimal::Mantissa most = powerOfTen128(Decimal::kMaxDigits) - 1;
  return Decimal{typed.isNegative() ? -most : most, 0};
}

float taxRateOf(const LoanTerms& terms, SinglePrecision) { return singleFigure(terms.taxRate); }

Decimal taxRateOf(const LoanTerms& terms, ExactCents) { return exactRate(terms.taxRate); }

TermFigures<SinglePrecision> figuresOf(const LoanTerms& terms, SinglePrecision) {
  return {.loanAmount = singleFigure(terms.loanAmount),
          .annualRate = singleFigure(terms.annualRate),
          .taxRate = taxRateOf(terms, SinglePrecision{}),
          .paymentRate = singleFigure(terms.paymentRate),
          .monthlyPayment = singleFigure(terms.monthlyPayment)};
}

TermFigures<ExactCents> figuresOf(const LoanTerms& terms, ExactCents) {
  return {.loanAmount = exactMoney(terms.loanAmount),
          .annualRate = exactRate(terms.annualRate),
          .taxRate = taxRateOf(terms, ExactCents{}),
          .paymentRate = exactRate(terms.paymentRate),
          .monthlyPayment = exactMoney(terms.monthlyPayment)};
}

float monthlyRateOf(float annualRate) { return annualRate / 12.0f; }

ExactMonthlyRate monthlyRateOf(Decimal annualRate) { return {annualRate}; }

float interestFor(float balance, float monthlyRate) { return roundToCent(balance * monthlyRate); }

// Multiplies by the annual rate and divides by the periods within a single rounding: 10,000.00 at
// .12 over 12 periods gives 100.00.
Cents interestFor(Cents balance, ExactMonthlyRate monthlyRate) {
  return roundedProduct(balance, monthlyRate.annual, monthlyRate.periodsPerYear);
}

float afterTaxPercent(float annualRate, float taxRate) {
  return (1.0f - taxRate) * annualRate * 100.0f;
}

Decimal afterTaxPercent(Decimal annualRate, Decimal taxRate) {
  return percentOf(product(Decimal::whole(1) - taxRate, annualRate).value());
}

}  // namespace qx
