#pragma once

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
float levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms);

}  // namespace qx
