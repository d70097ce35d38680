#pragma once

#include "schedule/amortization.h"
#include "schedule/loan_terms.h"
#include "schedule/scenario.h"

namespace qx {

// What a schedule comes to: the payments made, the month of the last one and
// the interest paid, as the schedule's own last year shows it to date.
template <class A>
struct LoanOutcomeOf {
  int payments = 0;
  PaymentMonth payoff;
  typename A::Money totalInterest{};
};

template <class A>
LoanOutcomeOf<A> outcomeOf(const AmortizationTableOf<A>& table, const LoanTerms& terms);

// A scenario against the loan as agreed.
struct ScenarioSavings {
  LoanOutcomeOf<ExactCents> scenario;
  LoanOutcomeOf<ExactCents> agreed;
  int paymentsSaved() const { return agreed.payments - scenario.payments; }
  Cents interestSaved() const { return agreed.totalInterest - scenario.totalInterest; }
  // The level payment of the loan as agreed, beside a chosen one.
  Cents agreedPayment;
};

}  // namespace qx
