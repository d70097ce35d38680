#pragma once

#include <optional>

#include "credit/cost_of_credit.h"
#include "housing/housing_figures.h"
#include "schedule/amortization.h"
#include "schedule/level_payment.h"
#include "schedule/loan_outcome.h"
#include "schedule/loan_terms.h"
#include "schedule/schedule_rows.h"

namespace qx {

// The loan as agreed beside a scenario: its own schedule, in exact cents as
// the scenario is.
struct AgreedLoan {
  ExactAmortizationTable table;
};

// What a loan that changes comes to beside its table, for every writer:
// the highest payment it can come to as agreed (an adjustable rate's in
// its worst case, whatever path its table takes), from the first payment
// that can have it, and at which rate. The steps of its rate and payment
// are its table's `changes`; when each payment falls, `calendar`.
struct LoanChanges {
  PaymentChange highest;
  bool worstCase = false;  // the highest is the worst case's
  PaymentCalendar calendar;
};

// One loan computed once, in arithmetic A: its figures, its table (with its
// scenario, when it has one), with a scenario the loan as agreed, with the
// home's answers the whole monthly payment of each payment, and with the
// closing's answers the cost of credit.
// Every writer, page, chart and report is handed this one value; none
// builds a table of its own. A scenario's loan is two tables; any other
// loan one; an adjustable rate's one more for its worst case, unless its
// table or the one as agreed is that already. A plain value: it holds no reference to the terms it was
// computed from. What a table comes to is walked from it when asked for,
// as the rows are: an export of payment rows needs neither.
template <class A>
struct ComputedLoanOf {
  LoanTerms terms;
  TermFigures<A> figures;
  AmortizationTableOf<A> table;
  std::optional<AgreedLoan> agreed;  // only in exact arithmetic, with a scenario
  std::optional<LoanChanges> changing;  // only in exact arithmetic, for a loan that changes
  // Each payment's parts, the mortgage insurance's end and the
  // loan-to-value, from the table as paid and the loan as agreed; only in
  // exact arithmetic, with terms.home.
  std::optional<HousingFigures> housing;
  // The APR, the finance charge and the other disclosures of the loan as
  // agreed; only in exact arithmetic, with terms.credit.
  std::optional<CostOfCredit> credit;

  bool hasScenario() const { return agreed.has_value(); }
  bool changes() const { return changing.has_value(); }
  // The payments made, the payoff and the interest, of the table.
  LoanOutcomeOf<A> outcome() const { return outcomeOf(table, terms); }
  // What the scenario saves against the loan as agreed; only with one.
  ScenarioSavings savings() const;
};

// The loan of `terms`, its level payment by `rule`. A scenario is computed
// in exact cents: a single-precision computation of terms that hold one is
// the loan as agreed.
ComputedLoanOf<SinglePrecision> computeLoan(const LoanTerms& terms, const LevelPaymentRule& rule, SinglePrecision);
ComputedLoanOf<ExactCents> computeLoan(const LoanTerms& terms, const LevelPaymentRule& rule, ExactCents);
template <class A>
ComputedLoanOf<A> computeLoan(const LoanTerms& terms, const LevelPaymentRule& rule) {
  return computeLoan(terms, rule, A{});
}

// The loan's payment and year rows, walked from its table.
template <class A>
ScheduleRowsOf<A> scheduleRowsOf(const ComputedLoanOf<A>& loan) {
  return scheduleRowsOf(loan.table, loan.terms);
}

}  // namespace qx
