// The schedule engine alone: a 40-year table and its calendar-year walk;
// a lender's tables of 40 years, level, adjustable and biweekly.
#include <benchmark/benchmark.h>

#include "bench/forty_year_loan.h"

#include "schedule/amortization.h"
#include "schedule/calendar_walk.h"
#include "schedule/changing_loan.h"
#include "schedule/loan_terms.h"
#include "schedule/schedule_sink.h"

namespace qx {
namespace {

AmortizationTable fortyYearTable() {
  const TermFigures<SinglePrecision> figures = figuresOf(kFortyYearLoan, SinglePrecision{});
  const float payment =
      computeLevelPayment(figures.loanAmount, figures.annualRate, kFortyYearLoan.termYears, kStandardRoundUpAddend);
  return buildAmortizationTable(figures.loanAmount, figures.annualRate, kFortyYearLoan.termYears, payment);
}

// Takes in every figure of the walk, so none of it can be left out.
class SummingSink : public ScheduleSink {
 public:
  void beginYear() override { ++years; }
  void paymentLine(const ScheduleLine& line) override { sum += line.balance + line.interest; }
  bool endYear(const YearTotals& totals, bool) override {
    sum += totals.toDateTaxSaving;
    return true;
  }
  void finish() override {}

  int years = 0;
  float sum = 0;
};

// Leaves the walk out; the gap to BM_BuildAndWalk40Years is roughly the walk's share.
void BM_BuildTable40Years(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fortyYearTable());
}
BENCHMARK(BM_BuildTable40Years);

void BM_BuildAndWalk40Years(benchmark::State& state) {
  for (auto _ : state) {
    AmortizationTable table = fortyYearTable();
    // A new sink each pass starts sum at 0, so it does not grow with the iteration count and lose
    // float precision.
    SummingSink sink;
    walkCalendarYears(table, kFortyYearLoan, sink);
    benchmark::DoNotOptimize(sink.sum);
  }
  // The item rate counts maxPayments for each pass, not the lines the sink received.
  state.SetItemsProcessed(state.iterations() * maxPayments);
}
BENCHMARK(BM_BuildAndWalk40Years);

// The 40-year loan as an adjustable rate in its worst case (a change a
// year after 5, caps 2/2/5), or paid biweekly: 1,040 payments.
LoanTerms changingFortyYears(bool biweekly) {
  LoanTerms terms = kFortyYearLoan;
  if (biweekly) {
    terms.frequency = PaymentFrequency::biweekly;
    return terms;
  }
  terms.kind = LoanKind::adjustable;
  terms.fixedYears = 5;
  terms.adjustMonths = 12;
  terms.margin = {225, 4};
  terms.firstCap = {2, 2};
  terms.periodicCap = {2, 2};
  terms.lifetimeCap = {5, 2};
  terms.rateFloor = {225, 4};
  return terms;
}

void BM_ExactTable40Years(benchmark::State& state) {
  const TermFigures<ExactCents> figures = figuresOf(kFortyYearLoan, ExactCents{});
  const Cents payment = computeExactLevelPayment(figures.loanAmount, figures.annualRate, 40).value();
  for (auto _ : state) {
    benchmark::DoNotOptimize(buildAmortizationTable(figures.loanAmount, figures.annualRate, 40, payment));
  }
}
BENCHMARK(BM_ExactTable40Years);

// Argument 0: the adjustable rate; 1: biweekly.
void BM_ChangingTable40Years(benchmark::State& state) {
  const LoanTerms terms = changingFortyYears(state.range(0) == 1);
  for (auto _ : state) benchmark::DoNotOptimize(changingTableOf(terms, RatePath::worstCase, false));
}
BENCHMARK(BM_ChangingTable40Years)->Arg(0)->Arg(1);

}  // namespace
}  // namespace qx
