#pragma once

#include "schedule/amortization.h"
#include "schedule/loan_terms.h"

namespace qx {

// How a schedule program rounds a computed level payment up to the cent:
// the office machine's addend, which differs between its programs. Exact
// arithmetic computes to the nearest cent and has none.
struct LevelPaymentRule {
  float paymentRoundUpAddend = 0;
};

// The payment of payments 1 to N - 1 that the table is built with: a
// conventional loan's computed from its amount, rate and term; a balloon's
// typed, or computed from its payment rate over its amortized years.
float levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms);
float levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms, SinglePrecision);
Cents levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms, ExactCents);

// The program's table of `terms` in arithmetic A, with the terms' scenario
// in exact arithmetic (a single-precision run never has one). A loan that
// changes has its own table (schedule/changing_loan.h) in exact arithmetic,
// along the terms' rate path.
AmortizationTable scheduleTableOf(const LevelPaymentRule& rule, const LoanTerms& terms, SinglePrecision);
ExactAmortizationTable scheduleTableOf(const LevelPaymentRule& rule, const LoanTerms& terms, ExactCents);
template <class A>
AmortizationTableOf<A> scheduleTableOf(const LevelPaymentRule& rule, const LoanTerms& terms) {
  return scheduleTableOf(rule, terms, A{});
}
// The loan as agreed, without its scenario, in exact arithmetic.
ExactAmortizationTable agreedTableOf(const LevelPaymentRule& rule, const LoanTerms& terms);

}  // namespace qx
