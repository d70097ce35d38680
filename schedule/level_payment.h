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

// The program's table of `terms` in arithmetic A, with the terms' scenario
// in exact arithmetic (a single-precision run never has one).
AmortizationTable scheduleTableOf(const LevelPaymentRule& rule, const LoanTerms& terms, SinglePrecision);
ExactAmortizationTable scheduleTableOf(const LevelPaymentRule& rule, const LoanTerms& terms, ExactCents);
template <class A>
AmortizationTableOf<A> scheduleTableOf(const LevelPaymentRule& rule, const LoanTerms& terms) {
  return scheduleTableOf(rule, terms, A{});
}
// The loan as agreed, without its scenario, in exact arithmetic.
ExactAmortizationTable agreedTableOf(const LevelPaymentRule& rule, const LoanTerms& terms);

// A balloon's payment computed from its payment rate and amortized years,
// in both arithmetics: the single-precision one rounded up with `addend`,
// the exact one to the nearest cent. The dialog and the command both
// settle it here.
void computeBalloonPayment(LoanTerms& terms, float roundUpAddend);

}  // namespace qx
