/*
 * Computes a loan once and keeps everything derived from its tables in one value. The figures and
 * the schedule come first, in either arithmetic; exact arithmetic then adds the agreed schedule,
 * the highest payment, the housing parts and the cost of credit, as the terms ask for them. Later
 * parts read earlier ones, so the order in computed() matters.
 */
#include "schedule/computed_loan.h"

#include <vector>

#include "schedule/changing_loan.h"

namespace qx {
namespace {

// The highest payment of a table but its last, from its first payment at it.
PaymentChange highestOf(const ExactAmortizationTable& table) {
  PaymentChange highest{.fromPayment = 1, .rate = table.monthlyRate.annual, .payment = table.levelPayment};
  for (const PaymentChange& change : table.changes) {
    // The strict comparison keeps the earliest of equal payments. In a worst case of 910.66,
    // 1122.64, 1349.95 and 1467.45 the result is the last, from payment 85; with no changes the
    // level payment from payment 1 stands.
    if (highest.payment < change.payment) highest = change;
  }
  return highest;
}

LoanChanges changesOf(const ComputedLoanOf<ExactCents>& loan) {
  const LoanTerms& terms = loan.terms;
  // With a scenario, loan.table holds its extras and recasts, so the agreed table is read instead.
  const ExactAmortizationTable& asAgreed = loan.agreed ? loan.agreed->table : loan.table;
  const bool adjustable = terms.kind == LoanKind::adjustable;
  LoanChanges changes{.highest = {}, .worstCase = adjustable, .calendar = paymentCalendarOf(terms)};
  if (!adjustable || terms.ratePath == RatePath::worstCase) {
    changes.highest = highestOf(asAgreed);
  } else {
    // Only an adjustable loan on another path needs this further table. On the worst-case path the
    // agreed table already is that one, and building it again would break the count of one table
    // per plain loan.
    changes.highest = highestOf(changingTableOf(terms, RatePath::worstCase, false));
  }
  return changes;
}

// The balances after each payment, payment 1's first.
std::vector<Cents> balancesOf(const ExactAmortizationTable& table) {
  const int last = lastPaymentNumber(table);
  // Slot 0 comes before the first payment and is skipped, so element 0 here belongs to payment 1.
  // Entries after the last payment made are left out.
  return std::vector<Cents>(table.balance.begin() + 1, table.balance.begin() + 1 + last);
}

// The payments the insurance's midpoint is counted over: a computed
// balloon's amortization; any other loan's term.
int amortizationPaymentsOf(const LoanTerms& terms) {
  // A balloon due in 7 years with its payment computed over 30 is counted over the 30 years.
  if (terms.kind == LoanKind::balloon && terms.paymentComputed) return paymentsOver(terms.amortizationYears);
  return paymentsOver(terms.termYears);
}

// The parts of the payments of `paid`, the insurance ended by the schedule
// of `agreed`.
HousingFigures housingOf(const LoanTerms& terms, const ExactAmortizationTable& agreed,
                         const ExactAmortizationTable& paid) {
  const std::vector<Cents> actual = balancesOf(paid);
  // Compares addresses, not contents: a caller without a scenario passes the same table twice, and
  // its balances are then walked once.
  const std::vector<Cents> scheduled = &agreed == &paid ? actual : balancesOf(agreed);
  std::vector<Cents> payments;
  payments.reserve(actual.size());
  for (size_t k = 1; k <= actual.size(); ++k) payments.push_back(paid.principal[k] + paid.interest[k]);
  const PaymentMonth first = firstPaymentMonth(terms);
  // Dereferences terms.home, so callers must have checked it.
  return housingFiguresOf(*terms.home, {.scheduled = scheduled,
                                        .actual = actual,
                                        .loanPayments = payments,
                                        .amortizationPayments = amortizationPaymentsOf(terms),
                                        .firstMonth = first.month,
                                        .firstYear = first.year});
}

// The cost of credit of the loan as agreed, its mortgage insurance with it.
CostOfCredit creditOf(const ComputedLoanOf<ExactCents>& loan) {
  const ExactAmortizationTable& agreed = loan.agreed ? loan.agreed->table : loan.table;
  const int payments = lastPaymentNumber(agreed);
  std::vector<Cents> principal(agreed.principal.begin() + 1, agreed.principal.begin() + 1 + payments);
  std::vector<Cents> interest(agreed.interest.begin() + 1, agreed.interest.begin() + 1 + payments);
  std::vector<Cents> insurance;
  if (loan.housing) {
    // A scenario's payments end the insurance sooner; the loan as agreed its own way.
    const HousingFigures asAgreed = loan.agreed ? housingOf(loan.terms, agreed, agreed) : *loan.housing;
    // One premium per agreed payment, in step with principal and interest; without housing figures
    // the list stays empty.
    for (const PaymentParts& parts : asAgreed.payments) insurance.push_back(parts.mortgageInsurance);
  }
  const PaymentMonth first = firstPaymentMonth(loan.terms);
  return costOfCreditOf(*loan.terms.credit, {.loanAmount = loan.figures.loanAmount,
                                             .annualRate = loan.figures.annualRate,
                                             .firstPayment = {.year = first.year, .month = first.month, .day = 1},
                                             .principal = principal,
                                             .interest = interest,
                                             .mortgageInsurance = insurance});
}

template <class A>
ComputedLoanOf<A> computed(const LoanTerms& terms, const LevelPaymentRule& rule) {
  ComputedLoanOf<A> loan{.terms = terms,
                         .figures = figuresOf(terms, A{}),
                         .table = scheduleTableOf<A>(rule, terms),
                         .agreed = std::nullopt,
                         .changing = std::nullopt,
                         .housing = std::nullopt,
                         .credit = std::nullopt};
  // The helpers below take exact tables only, so this branch must be discarded at compile time for
  // single precision, which leaves these optionals empty.
  if constexpr (A::kind == Arithmetic::exact) {
    // Set before the rest, because changesOf, housingOf and creditOf fall back to loan.table when
    // it is empty and would then take the scenario's schedule for the agreed one.
    if (terms.scenario.given()) loan.agreed.emplace(AgreedLoan{.table = agreedTableOf(rule, terms)});
    if (changesOverTime(terms)) loan.changing = changesOf(loan);
    if (terms.home) loan.housing = housingOf(terms, loan.agreed ? loan.agreed->table : loan.table, loan.table);
    // Comes after housing, whose presence decides whether mortgage insurance enters the cost of
    // credit.
    if (terms.credit) loan.credit = creditOf(loan);
  }
  return loan;
}

}  // namespace

// In exact arithmetic, call this only when hasScenario() is true, since `agreed` is dereferenced
// unchecked; single precision returns default values.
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

// savings() is defined in this source file, so other files can link to it only through these
// instantiations; another arithmetic would need its own line.
template struct ComputedLoanOf<SinglePrecision>;
template struct ComputedLoanOf<ExactCents>;

}  // namespace qx
