/*
 * Picks the level payment and builds the amortization table for a loan, in single precision or
 * exact cents as the last argument's type selects. Both arithmetics draw their figures from the
 * terms through figuresOf, then hand the payment to the table builder. Only the exact path looks
 * at scenarios and at loans that change over time; the latter go to changingTableOf and take no
 * level payment from here.
 */
#include "schedule/level_payment.h"

#include "schedule/changing_loan.h"

namespace qx {

float levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms) {
  return levelPaymentOf(rule, terms, SinglePrecision{});
}

float levelPaymentOf(const LevelPaymentRule& rule, const LoanTerms& terms, SinglePrecision) {
  const TermFigures<SinglePrecision> figures = figuresOf(terms, SinglePrecision{});
  if (terms.kind == LoanKind::conventional) {
    return computeLevelPayment(figures.loanAmount, figures.annualRate, terms.termYears, rule.paymentRoundUpAddend);
  }
  // A typed payment is used as it stands; the round-up addend applies only to computed ones.
  if (!terms.paymentComputed) return figures.monthlyPayment;
  return computeLevelPayment(figures.loanAmount, figures.paymentRate, terms.amortizationYears,
                             rule.paymentRoundUpAddend);
}

// Every loan a reader takes has a payment; terms with none (a term of no
// payment, a rate of -12 or below) are refused before they come here, and
// would give an empty table.
Cents levelPaymentOf(const LevelPaymentRule&, const LoanTerms& terms, ExactCents) {
  const TermFigures<ExactCents> figures = figuresOf(terms, ExactCents{});
  if (terms.kind == LoanKind::balloon && !terms.paymentComputed) return figures.monthlyPayment;
  const bool conventional = terms.kind == LoanKind::conventional;
  return computeExactLevelPayment(figures.loanAmount, conventional ? figures.annualRate : figures.paymentRate,
                                  conventional ? terms.termYears : terms.amortizationYears)
      .value_or(Cents{});
}

AmortizationTable scheduleTableOf(const LevelPaymentRule& rule, const LoanTerms& terms, SinglePrecision) {
  const TermFigures<SinglePrecision> figures = figuresOf(terms, SinglePrecision{});
  return buildAmortizationTable(figures.loanAmount, figures.annualRate, terms.termYears,
                                levelPaymentOf(rule, terms, SinglePrecision{}));
}

ExactAmortizationTable agreedTableOf(const LevelPaymentRule& rule, const LoanTerms& terms) {
  // The false leaves the scenario out of a changing loan's table; scheduleTableOf passes true for
  // the same loan when it has one.
  if (changesOverTime(terms)) return changingTableOf(terms, terms.ratePath, false);
  const TermFigures<ExactCents> figures = figuresOf(terms, ExactCents{});
  return buildAmortizationTable(figures.loanAmount, figures.annualRate, terms.termYears,
                                levelPaymentOf(rule, terms, ExactCents{}));
}

ExactAmortizationTable scheduleTableOf(const LevelPaymentRule& rule, const LoanTerms& terms, ExactCents) {
  const Scenario& scenario = terms.scenario;
  // Without a scenario this is the agreed table itself, so the two cannot differ.
  if (!scenario.given()) return agreedTableOf(rule, terms);
  if (changesOverTime(terms)) return changingTableOf(terms, terms.ratePath, true);
  const TermFigures<ExactCents> figures = figuresOf(terms, ExactCents{});
  const Cents payment = scenario.chosenPayment.value_or(levelPaymentOf(rule, terms, ExactCents{}));
  // ExtraPrincipal keeps a reference to these extras, so they are held in a local that lives until
  // the table is built.
  const ExtraPayments extras =
      extraPaymentsOf(scenario, firstPaymentMonth(terms), paymentsOver(terms.termYears));
  return buildAmortizationTable(figures.loanAmount, figures.annualRate, terms.termYears, payment,
                                ExtraPrincipal{.given = extras, .prepayment = SpeedPrepayment(scenario.prepayment)});
}

}  // namespace qx
