// The schedule engine alone: a 40-year table and its calendar-year walk.
#include <benchmark/benchmark.h>

#include "bench/forty_year_loan.h"

#include "schedule/amortization.h"
#include "schedule/calendar_walk.h"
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

void BM_BuildTable40Years(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fortyYearTable());
}
BENCHMARK(BM_BuildTable40Years);

void BM_BuildAndWalk40Years(benchmark::State& state) {
  for (auto _ : state) {
    AmortizationTable table = fortyYearTable();
    SummingSink sink;
    walkCalendarYears(table, kFortyYearLoan, sink);
    benchmark::DoNotOptimize(sink.sum);
  }
  state.SetItemsProcessed(state.iterations() * maxPayments);
}
BENCHMARK(BM_BuildAndWalk40Years);

}  // namespace
}  // namespace qx
