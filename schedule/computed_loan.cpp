#include "schedule/computed_loan.h"

#include "schedule/changing_loan.h"

namespace qx {
namespace {

// The highest payment of a table but its last, from its first payment at it.
PaymentChange highestOf(const ExactAmortizationTable& table) {
  PaymentChange highest{.fromPayment = 1, .rate = table.monthlyRate.annual, .payment = table.levelPayment};
  for (const PaymentChange& change : table.changes) {
    if (highest.payment < change.payment) highest = change;
  }
  return highest;
}

LoanChanges changesOf(const ComputedLoanOf<ExactCents>& loan) {
  const LoanTerms& terms = loan.terms;
  const ExactAmortizationTable& asAgreed = loan.agreed ? loan.agreed->table : loan.table;
  const bool adjustable = terms.kind == LoanKind::adjustable;
  LoanChanges changes{.highest = {}, .worstCase = adjustable, .calendar = paymentCalendarOf(terms)};
  if (!adjustable || terms.ratePath == RatePath::worstCase) {
    changes.highest = highestOf(asAgreed);
  } else {
    changes.highest = highestOf(changingTableOf(terms, RatePath::worstCase, false));
  }
  return changes;
}

template <class A>
ComputedLoanOf<A> computed(const LoanTerms& terms, const LevelPaymentRule& rule) {
  ComputedLoanOf<A> loan{.terms = terms,
                         .figures = figuresOf(terms, A{}),
                         .table = scheduleTableOf<A>(rule, terms),
                         .agreed = std::nullopt,
                         .changing = std::nullopt};
  if constexpr (A::kind == Arithmetic::exact) {
    if (terms.scenario.given()) loan.agreed.emplace(AgreedLoan{.table = agreedTableOf(rule, terms)});
    if (changesOverTime(terms)) loan.changing = changesOf(loan);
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
