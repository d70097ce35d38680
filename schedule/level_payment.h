#pragma once

#include "schedule/amortization.h"
#include "schedule/loan_terms.h"

namespace qx {

// Where a schedule program's level payment comes from, and the addend that
// rounds a computed one up to the cent.
struct LevelPaymentRule {
  enum class Source {
    computedFromTerms,  // after the dialog, from the loan's own amount, rate and term
    fromDialog,         // settled in the dialog: computed from the rate and years for payment, or typed
  };
  Source source = Source::computedFromTerms;
  float paymentRoundUpAddend = 0;
};

// The payment of payments 1 to N - 1 that the program's table is built with.
// Exact arithmetic computes it to the nearest cent and has no addend.
float levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms);
float levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms, SinglePrecision);
Cents levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms, ExactCents);

// The program's table of `terms` in arithmetic A.
template <class A>
AmortizationTableOf<A> scheduleTableOf(const LevelPaymentRule& rule, const LoanTerms& terms) {
  const TermFigures<A> figures = figuresOf(terms, A{});
  return buildAmortizationTable(figures.loanAmount, figures.annualRate, terms.termYears,
                                levelPaymentOf(rule, terms, A{}));
}

// A balloon's payment computed from its payment rate and amortized years,
// in both arithmetics: the single-precision one rounded up with `addend`,
// the exact one to the nearest cent. The dialog and the command both
// settle it here.
void computeBalloonPayment(LoanTerms& terms, float roundUpAddend);

}  // namespace qx
