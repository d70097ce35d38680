/*
 * Turns loan terms into a ChangingPlan and builds the exact table from it. The plan numbers
 * payments from 1 and gathers rate steps, interest-only payments, the way the payment is set,
 * extra principal and recast points; buildChangingTable then gets it with the loan amount.
 */
#include "schedule/changing_loan.h"

#include <cmath>

#include "schedule/arithmetics.h"

namespace qx {
namespace {

int paymentsOfYears(float years, int perYear) {
  // Rounds to the nearest payment, since a float holds few fractions of a year exactly: 2.08333
  // years at 12 a year is 24.99996, which truncation would make 24 instead of 25.
  return static_cast<int>(std::lround(static_cast<double>(years) * perYear));
}

// After each lump sum, and after each year of the loan that had an extra
// with every payment.
std::vector<int> recastsOf(const Scenario& scenario, const std::vector<Cents>& extras, const PaymentCalendar& calendar,
                           int payments) {
  std::vector<int> after;
  std::vector<bool> lump(extras.size(), false);
  for (const LumpSum& one : scenario.lumps) {
    const int k = calendar.firstPaymentIn(one.month);
    // A lump dated outside the schedule asks for no recast; the check also keeps the index within
    // payments 1 to `payments`.
    if (k >= 1 && k <= payments) lump[static_cast<size_t>(k)] = true;
  }
  bool extraThisYear = false;
  for (int k = 1; k <= payments; ++k) {
    // A payment with a lump does not mark its year, so a lone lump at payment 13 gives a recast
    // after 13 and none after 24.
    extraThisYear = extraThisYear || (extras[static_cast<size_t>(k)] != Cents{} && !lump[static_cast<size_t>(k)]);
    const bool yearEnds = k % calendar.perYear() == 0;
    if (lump[static_cast<size_t>(k)] || (yearEnds && extraThisYear)) after.push_back(k);
    if (yearEnds) extraThisYear = false;
  }
  return after;
}

}  // namespace

ChangingPlan changingPlanOf(const LoanTerms& terms, RatePath path, bool withScenario) {
  const TermFigures<ExactCents> figures = figuresOf(terms, ExactCents{});
  ChangingPlan plan;
  plan.calendar = paymentCalendarOf(terms);
  plan.payments = scheduledPayments(terms);
  plan.rates = rateStepsOf(terms, path, plan.payments);
  plan.interestOnly = paymentsOfYears(terms.interestOnlyYears, plan.calendar.perYear());
  if (terms.kind == LoanKind::balloon) {
    if (terms.paymentComputed) {
      plan.paymentRate = figures.paymentRate;
      plan.amortizedMonths = paymentsOver(terms.amortizationYears);
    } else {
      plan.keptPayment = figures.monthlyPayment;
    }
  } else if (terms.frequency == PaymentFrequency::acceleratedBiweekly) {
    // The payment is half the monthly one, so its amortization is counted in months, although
    // plan.payments counts biweekly payments.
    plan.halfMonthly = true;
    plan.amortizedMonths = paymentsOver(terms.termYears);
  }
  if (withScenario && terms.scenario.given()) {
    plan.extras = extraPrincipalOf(terms.scenario, plan.calendar, plan.payments);
    if (terms.prepay == Prepayment::recast) {
      plan.recastAfter = recastsOf(terms.scenario, plan.extras, plan.calendar, plan.payments);
    }
  }
  return plan;
}

ExactAmortizationTable changingTableOf(const LoanTerms& terms, RatePath path, bool withScenario) {
  return buildChangingTable(figuresOf(terms, ExactCents{}).loanAmount, changingPlanOf(terms, path, withScenario));
}

}  // namespace qx
