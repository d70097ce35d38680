#include "schedule/level_payment.h"

namespace qx {

float levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms) {
  return levelPaymentOf(rule, terms, SinglePrecision{});
}

float levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms, SinglePrecision) {
  if (rule.source == LevelPaymentRule::Source::fromDialog) return terms.monthlyPayment;
  return computeLevelPayment(terms.loanAmount, terms.annualRate, terms.termYears,
                             rule.paymentRoundUpAddend);
}

Cents levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms, ExactCents) {
  if (rule.source == LevelPaymentRule::Source::fromDialog) return toCents(terms.typed.monthlyPayment);
  return computeExactLevelPayment(toCents(terms.typed.loanAmount), terms.typed.annualRate, terms.termYears);
}

void computeBalloonPayment(LoanTerms& terms, float roundUpAddend) {
  terms.monthlyPayment =
      computeLevelPayment(terms.loanAmount, terms.paymentRate, terms.amortizationYears, roundUpAddend);
  const Cents exact = computeExactLevelPayment(toCents(terms.typed.loanAmount), terms.typed.paymentRate,
                                               terms.amortizationYears);
  terms.typed.monthlyPayment = asDecimal(exact);
  terms.paymentComputed = true;
}

}  // namespace qx
