#include "schedule/level_payment.h"

#include "schedule/amortization.h"

namespace qx {

float levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms) {
  if (rule.source == LevelPaymentRule::Source::fromDialog) return terms.monthlyPayment;
  return computeLevelPayment(terms.loanAmount, terms.annualRate, terms.termYears,
                             rule.paymentRoundUpAddend);
}

}  // namespace qx
