/*
 * Settles the level payment by the program's rule and builds the amortization table from it, in
 * either arithmetic. Single precision reads the float terms and exact arithmetic the typed
 * decimals, though both take the term in years from the same float. Only the exact path applies a
 * scenario.
 */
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
  // Relies on the typed payment being filled in beforehand, by the typed reply or by
  // computeBalloonPayment.
  if (rule.source == LevelPaymentRule::Source::fromDialog) return toCents(terms.typed.monthlyPayment);
  return computeExactLevelPayment(toCents(terms.typed.loanAmount), terms.typed.annualRate, terms.termYears);
}

AmortizationTable scheduleTableOf(const LevelPaymentRule& rule, const LoanTerms& terms, SinglePrecision) {
  return buildAmortizationTable(terms.loanAmount, terms.annualRate, terms.termYears,
                                levelPaymentOf(rule, terms, SinglePrecision{}));
}

ExactAmortizationTable agreedTableOf(const LevelPaymentRule& rule, const LoanTerms& terms) {
  const TermFigures<ExactCents> figures = figuresOf(terms, ExactCents{});
  return buildAmortizationTable(figures.loanAmount, figures.annualRate, terms.termYears,
                                levelPaymentOf(rule, terms, ExactCents{}));
}

ExactAmortizationTable scheduleTableOf(const LevelPaymentRule& rule, const LoanTerms& terms, ExactCents) {
  const Scenario& scenario = terms.scenario;
  if (!scenario.given()) return agreedTableOf(rule, terms);
  const TermFigures<ExactCents> figures = figuresOf(terms, ExactCents{});
  // A chosen payment replaces the one from the rule. The rule's payment is worked out either way,
  // as value_or evaluates its argument first.
  const Cents payment = scenario.chosenPayment.value_or(levelPaymentOf(rule, terms, ExactCents{}));
  const ExtraPayments extras =
      extraPaymentsOf(scenario, firstPaymentMonth(terms), paymentsOver(terms.termYears));
  return buildAmortizationTable(figures.loanAmount, figures.annualRate, terms.termYears, payment, &extras);
}

// Uses the payment rate and amortized years, whereas the table is built with the annual rate and
// the term. Both the float and the typed payment must be set, because levelPaymentOf reads one or
// the other depending on the arithmetic.
void computeBalloonPayment(LoanTerms& terms, float roundUpAddend) {
  terms.monthlyPayment =
      computeLevelPayment(terms.loanAmount, terms.paymentRate, terms.amortizationYears, roundUpAddend);
  const Cents exact = computeExactLevelPayment(toCents(terms.typed.loanAmount), terms.typed.paymentRate,
                                               terms.amortizationYears);
  terms.typed.monthlyPayment = asDecimal(exact);
  terms.paymentComputed = true;
}

}  // namespace qx
