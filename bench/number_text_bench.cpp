// Number text as the schedules print it: one money value, a line of four
// values and free format, over a spread of amounts so that no single value's
// digits decide the figure. Items are numbers, so items_per_second reads as
// numbers per second.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "text/number_text.h"

namespace {

constexpr std::string_view kMoneyColumn = "     $$#####,.##";

// Balances, payments and interest of the size a schedule prints.
const std::array<float, 8> kAmounts = {99452.17f, 1028.61f, 845.5f,  0.0f,
                                       28.62f,    9211.51f, 183.07f, 5.05f};

float amount(size_t i) { return kAmounts[i % kAmounts.size()]; }

void BM_MaskedMoney(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    std::string text = qx::formatMasked(kMoneyColumn, {amount(i++)});
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MaskedMoney);

// Appended to one kept buffer, as a printer building its lines can: no
// allocation per call.
void BM_AppendMaskedMoney(benchmark::State& state) {
  size_t i = 0;
  std::string line;
  for (auto _ : state) {
    line.clear();
    qx::appendMasked(line, kMoneyColumn, {amount(i++)});
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendMaskedMoney);

// The mask read once, as the schedule's lines use it.
void BM_PictureMaskMoney(benchmark::State& state) {
  const qx::PictureMask mask(kMoneyColumn);
  size_t i = 0;
  std::string line;
  for (auto _ : state) {
    line.clear();
    mask.append(line, amount(i++));
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PictureMaskMoney);

// The same amounts as exact cents, as the schedule's rows hold them.
void BM_PictureMaskCents(benchmark::State& state) {
  const qx::PictureMask mask(kMoneyColumn);
  std::array<qx::Cents, kAmounts.size()> cents{};
  for (size_t k = 0; k < cents.size(); ++k) cents[k] = qx::Cents{static_cast<int64_t>(kAmounts[k] * 100.0 + 0.5)};
  size_t i = 0;
  std::string line;
  for (auto _ : state) {
    line.clear();
    mask.append(line, {cents[i++ % cents.size()]});
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PictureMaskCents);

// Principal, interest, balance and payment through one mask, as one line of
// a schedule prints them.
void BM_MaskedScheduleLine(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    std::string text = qx::formatMasked(kMoneyColumn, {amount(i), amount(i + 1), amount(i + 2), amount(i + 3)});
    ++i;
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_MaskedScheduleLine);

// Free format over values with fixed and E notation.
const std::array<float, 8> kFreeValues = {12.0f, 8.75f, 1.0f / 3.0f, 1028.6125f,
                                          12345678.0f, 0.00000015f, -0.25f, 99452.17f};

void BM_FreeFormat(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    std::string text = qx::freeFormat(kFreeValues[i++ % kFreeValues.size()]);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FreeFormat);

// A figure of the CSV and JSON exports, written in place.
void BM_PlainFigure(benchmark::State& state) {
  size_t i = 0;
  char text[qx::kPlainDecimalRoom];
  for (auto _ : state) {
    benchmark::DoNotOptimize(qx::writePlainDecimal(text, amount(i++), 2));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainFigure);

}  // namespace
