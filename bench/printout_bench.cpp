// One 40-year copy of QX002's printout, made in memory: as plain text and
// as a PDF. The whole programs are timed by bench/whole-process.sh.
#include <benchmark/benchmark.h>

#include "bench/forty_year_loan.h"

#include <memory>
#include <string>

#include "date/date_service.h"
#include "pdf/pdf_printer.h"
#include "printout/printed_report.h"
#include "printout/schedule_printout.h"
#include "printer/destination.h"
#include "printer/printer.h"
#include "report/schedule_body.h"
#include "schedule/amortization.h"
#include "schedule/calendar_walk.h"
#include "schedule/level_payment.h"

namespace qx {
namespace {

class FixedDate : public DateService {
 public:
  CalendarDate today() override { return {2026, 12, 20}; }
  Status setToday(const CalendarDate&) override { return Status::ok(); }
};

// The printout's bytes, as the text printer sends them, kept in memory.
class StringPrinter : public Printer {
 public:
  std::string bytes;

 protected:
  Status open() override { return Status::ok(); }
  Status write(std::string_view plain) override {
    bytes += plain;
    return Status::ok();
  }
  Status writeLineEnd() override {
    bytes += '\n';
    return Status::ok();
  }
  Status finish(bool) override { return Status::ok(); }
};

// Counts the printout's bytes and lets them go, as a fast file would.
class CountingPrinter : public Printer {
 public:
  size_t bytes = 0;

 protected:
  Status open() override { return Status::ok(); }
  Status write(std::string_view plain) override {
    bytes += plain.size();
    return Status::ok();
  }
  Status writeLineEnd() override {
    ++bytes;
    return Status::ok();
  }
  Status finish(bool) override { return Status::ok(); }
};

// Counts the PDF's bytes and lets them go, as a fast file would.
class StringDestination : public Destination {
 public:
  explicit StringDestination(size_t& size) : size_(size) {}
  Status open() override { return Status::ok(); }
  Status write(std::string_view bytes) override {
    size_ += bytes.size();
    return Status::ok();
  }
  Status close() override { return Status::ok(); }
  std::string name() const override { return "memory"; }

 private:
  size_t& size_;
};

// One copy and the run's last form feed, as QX002 prints it.
void printCopy(Printer& printer, DateService& date, const RuleTexts& rules) {
  PrintedScheduleReport report(printer, date, rules,
                               {"JOHN Q. SAMPLE", "12 ELM ST", "SPRINGFIELD"}, kFortyYearLoan,
                               kConventionalPrintout.reportStyle);
  report.beginCopy();
  AmortizationTable table = scheduleTableOf<SinglePrecision>(kConventionalPrintout.levelPayment, kFortyYearLoan);
  report.printPaymentSummary(table);
  walkCalendarYears(table, kFortyYearLoan, report);
  report.endCopy(false);
  report.endRun();
}

void BM_TextPrintout40Years(benchmark::State& state) {
  FixedDate date;
  const RuleTexts rules = makeRuleTexts();
  size_t bytes = 0;
  for (auto _ : state) {
    StringPrinter printer;
    printCopy(printer, date, rules);
    bytes = printer.bytes.size();
    benchmark::DoNotOptimize(printer.bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_TextPrintout40Years);

// The copies of QX002's printout as the program prints them: the first is
// made, the others are that one sent again.
void BM_TextPrintoutCopies(benchmark::State& state) {
  FixedDate date;
  const RuleTexts rules = makeRuleTexts();
  const ScheduleAddress address{"JOHN Q. SAMPLE", "12 ELM ST", "SPRINGFIELD"};
  size_t bytes = 0;
  for (auto _ : state) {
    CountingPrinter printer;
    printScheduleCopies({.printer = printer,
                         .date = date,
                         .rules = rules,
                         .address = address,
                         .profile = kConventionalPrintout,
                         .copiesAnswer = static_cast<int16_t>(state.range(0))},
                        computeLoan<SinglePrecision>(kFortyYearLoan, kConventionalPrintout.levelPayment));
    bytes = printer.bytes;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_TextPrintoutCopies)->Arg(1)->Arg(99)->Unit(benchmark::kMillisecond);

void BM_PdfPrintout40Years(benchmark::State& state) {
  FixedDate date;
  const RuleTexts rules = makeRuleTexts();
  size_t size = 0;
  for (auto _ : state) {
    size = 0;
    PdfPrinter printer("QX002", std::make_unique<StringDestination>(size));
    printCopy(printer, date, rules);
    if (!printer.close().isOk()) state.SkipWithError("the PDF was not made");
  }
  state.counters["pdf_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PdfPrintout40Years)->Unit(benchmark::kMillisecond);

// The PDF printer alone: the text of copies of one printout made once,
// printed again line by line into one PDF.
void BM_PdfOfPrintedText(benchmark::State& state) {
  FixedDate date;
  const RuleTexts rules = makeRuleTexts();
  StringPrinter text;
  printCopy(text, date, rules);
  size_t size = 0;
  for (auto _ : state) {
    size = 0;
    PdfPrinter printer("QX002", std::make_unique<StringDestination>(size));
    for (int64_t copy = 0; copy < state.range(0); ++copy) {
      std::string_view rest = text.bytes;
      for (size_t end; (end = rest.find('\n')) != std::string_view::npos;
           rest.remove_prefix(end + 1)) {
        if (rest.substr(0, end) == "\f") {
          printer.formFeed();
        } else {
          printer.printLine(rest.substr(0, end));
        }
      }
    }
    if (!printer.close().isOk()) state.SkipWithError("the PDF was not made");
  }
  state.counters["pdf_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_PdfOfPrintedText)->Arg(1)->Arg(10)->Arg(99)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qx
