#include "schedule/computed_loan.h"

namespace qx {
namespace {

template <class A>
ComputedLoanOf<A> computed(const LoanTerms& terms, const LevelPaymentRule& rule) {
  ComputedLoanOf<A> loan{.terms = terms,
                         .figures = figuresOf(terms, A{}),
                         .table = scheduleTableOf<A>(rule, terms),
                         .agreed = std::nullopt};
  if constexpr (A::kind == Arithmetic::exact) {
    if (terms.scenario.given()) loan.agreed.emplace(AgreedLoan{.table = agreedTableOf(rule, terms)});
  }
  return loan;
}

}  // namespace

template <class A>
ScenarioSavings ComputedLoanOf<A>::savings() const {
  if constexpr (A::kind == Arithmetic::exact) {
    return ScenarioSavings{.scenario = outcome(),
                           .agreed = outcomeOf(agreed->table, terms),
                           .agreedPayment = agreed->table.levelPayment};
  } else {
    return ScenarioSavings{};
  }
}

ComputedLoanOf<SinglePrecision> computeLoan(const LoanTerms& terms, const LevelPaymentRule& rule, SinglePrecision) {
  return computed<SinglePrecision>(terms, rule);
}

ComputedLoanOf<ExactCents> computeLoan(const LoanTerms& terms, const LevelPaymentRule& rule, ExactCents) {
  return computed<ExactCents>(terms, rule);
}

template struct ComputedLoanOf<SinglePrecision>;
template struct ComputedLoanOf<ExactCents>;

}  // namespace qx
