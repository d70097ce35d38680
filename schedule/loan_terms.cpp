/*
 * Derives facts from the terms; even a fixed-rate monthly loan counts as changing with
 * interest-only years or a recast.
 */
#include "schedule/loan_terms.h"

namespace qx {

PaymentMonth firstPaymentMonth(const LoanTerms& terms) {
  return {static_cast<int>(terms.firstMonth), static_cast<int>(terms.firstYear)};
}

bool changesOverTime(const LoanTerms& terms) {
  return terms.kind == LoanKind::adjustable || terms.interestOnlyYears > 0 ||
         terms.frequency != PaymentFrequency::monthly || terms.prepay == Prepayment::recast;
}

}  // namespace qx
