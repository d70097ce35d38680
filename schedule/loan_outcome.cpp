/*
 * Reduces a finished table to its outcome by walking it through a sink that overwrites its payoff
 * and interest at each step, so the last payment and last year remain.
 */
#include "schedule/loan_outcome.h"

#include "schedule/calendar_walk.h"

namespace qx {
namespace {

template <class A>
class OutcomeSink : public ScheduleSinkOf<A> {
 public:
  void beginYear() override {}
  void paymentLine(const ScheduleLineOf<A>& line) override {
    ++outcome.payments;
    outcome.payoff = {line.month, static_cast<int>(line.calendarYear)};
  }
  bool endYear(const YearTotalsOf<A>& totals, bool /*lastYear*/) override {
    // The total is already cumulative, so it is assigned; adding the years up would count earlier
    // interest again.
    outcome.totalInterest = totals.toDateInterest;
    return true;
  }
  void finish() override {}

  LoanOutcomeOf<A> outcome;
};

}  // namespace

template <class A>
LoanOutcomeOf<A> outcomeOf(const AmortizationTableOf<A>& table, const LoanTerms& terms) {
  OutcomeSink<A> sink;
  walkCalendarYears(table, terms, sink);
  return sink.outcome;
}

template LoanOutcomeOf<SinglePrecision> outcomeOf(const AmortizationTable&, const LoanTerms&);
template LoanOutcomeOf<ExactCents> outcomeOf(const ExactAmortizationTable&, const LoanTerms&);

}  // namespace qx
