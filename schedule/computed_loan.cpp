#include "schedule/computed_loan.h"

#include <vector>

namespace qx {
namespace {

// The balances after each payment, payment 1's first.
std::vector<Cents> balancesOf(const ExactAmortizationTable& table) {
  const int last = lastPaymentNumber(table);
  return std::vector<Cents>(table.balance.begin() + 1, table.balance.begin() + 1 + last);
}

// The payments the insurance's midpoint is counted over: a computed
// balloon's amortization; any other loan's term.
int amortizationPaymentsOf(const LoanTerms& terms) {
  if (terms.kind == LoanKind::balloon && terms.paymentComputed) return paymentsOver(terms.amortizationYears);
  return paymentsOver(terms.termYears);
}

HousingFigures housingOf(const ComputedLoanOf<ExactCents>& loan) {
  const ExactAmortizationTable& paid = loan.table;
  const std::vector<Cents> actual = balancesOf(paid);
  const std::vector<Cents> scheduled = loan.agreed ? balancesOf(loan.agreed->table) : actual;
  std::vector<Cents> payments;
  payments.reserve(actual.size());
  for (size_t k = 1; k <= actual.size(); ++k) payments.push_back(paid.principal[k] + paid.interest[k]);
  const PaymentMonth first = firstPaymentMonth(loan.terms);
  return housingFiguresOf(*loan.terms.home, {.scheduled = scheduled,
                                             .actual = actual,
                                             .loanPayments = payments,
                                             .amortizationPayments = amortizationPaymentsOf(loan.terms),
                                             .firstMonth = first.month,
                                             .firstYear = first.year});
}

template <class A>
ComputedLoanOf<A> computed(const LoanTerms& terms, const LevelPaymentRule& rule) {
  ComputedLoanOf<A> loan{.terms = terms,
                         .figures = figuresOf(terms, A{}),
                         .table = scheduleTableOf<A>(rule, terms),
                         .agreed = std::nullopt,
                         .housing = std::nullopt};
  if constexpr (A::kind == Arithmetic::exact) {
    if (terms.scenario.given()) loan.agreed.emplace(AgreedLoan{.table = agreedTableOf(rule, terms)});
    if (terms.home) loan.housing = housingOf(loan);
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
