#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "date/date_service.h"
#include "loan/schedule_address.h"
#include "printer/printer.h"
#include "report/schedule_body.h"
#include "schedule/amortization.h"
#include "schedule/loan_terms.h"
#include "schedule/schedule_sink.h"

namespace qx {

// What the two printer programs set differently in the report.
struct PrintedReportStyle {
  int16_t blankLinesBeforePageFeed = 0;
  // One more count after the title block, with no line printed for it, so
  // that the first page ends a line earlier.
  bool titleBlockExtraCount = false;
};

// The schedule on the line printer as numbered pages of 56 counted lines.
// Each copy: beginCopy, printPaymentSummary, the walk, endCopy; or, after a
// copy begun with `keepForNextCopies`, printKeptCopy then endCopy; endRun
// once after the last copy. The date is read whenever a heading prints it.
// A signal to stop noted by DeferredStopSignals ends the printout at the
// next counted line end (see stopPrintout).
// Written once over the arithmetic A of its figures.
template <class A>
class PrintedScheduleReportOf : public ScheduleSinkOf<A> {
 public:
  static constexpr int16_t kPageLimit = 56;
  // The last line of a printout that a signal to stop cut short.
  static constexpr std::string_view kInterruptedLine = "*** PRINTOUT INTERRUPTED ***";

  PrintedScheduleReportOf(Printer& printer, DateService& date, const RuleTexts& rules,
                          ScheduleAddress address, const LoanTerms& terms, PrintedReportStyle style);
  ~PrintedScheduleReportOf();
  PrintedScheduleReportOf(const PrintedScheduleReportOf&) = delete;
  PrintedScheduleReportOf& operator=(const PrintedScheduleReportOf&) = delete;

  // With `keepForNextCopies` the copy is kept as it prints, until endCopy.
  void beginCopy(bool keepForNextCopies = false);
  // The kept copy again, byte for byte but for the dates of its headings,
  // read again, with stop signals taken at the same line ends: the copies
  // of one printout differ in nothing else, so they need not be made again.
  void printKeptCopy();
  // `scenario`: the lines on a scenario's extra payments, printed after
  // the payment count; none for the loan as agreed.
  void printPaymentSummary(const AmortizationTableOf<A>& table, std::span<const std::string> scenario = {});
  void beginYear() override;
  void paymentLine(const ScheduleLineOf<A>& line) override;
  bool endYear(const YearTotalsOf<A>& totals, bool lastYear) override;
  void finish() override;
  void endCopy(bool anotherCopyFollows);
  void endRun();

  // Counts a line as printed; at the limit starts the next page.
  void countLine();

  int16_t lineCount() const { return lineCount_; }
  int16_t pageNumber() const { return pageNumber_; }

 private:
  // The printer with every line end counted: the report's own lines go
  // through it, the page heading and its blank lines straight to the printer.
  class CountedLines : public LineWriter {
   public:
    explicit CountedLines(PrintedScheduleReportOf& report) : report_(report) {}

   protected:
    void emit(std::string_view plain) override { report_.printer_.printPlain(plain); }
    void emitLineEnd() override;
    int column() const override { return report_.printer_.position(); }

   private:
    PrintedScheduleReportOf& report_;
  };

  void breakPageAtLimit();
  // Ends the printout with the interruption marker and a form feed, closes
  // the printer and throws Interrupted.
  [[noreturn]] void stopPrintout(int signal);
  void printTitleBlock();
  void printContinuationHeading();
  // Today's date for a heading, noted in a copy being kept.
  std::string headingDate();
  void printClosingBlock();

  Printer& printer_;
  CountedLines counted_{*this};
  DateService& date_;
  const RuleTexts& rules_;
  const ScheduleAddress address_;
  const LoanTerms terms_;
  const PrintedReportStyle style_;
  int16_t lineCount_ = 0;
  int16_t pageLimit_ = kPageLimit;
  int16_t pageNumber_ = 1;
  // While set, lines are counted but no page breaks among them.
  bool holdingBreaks_ = false;

  // A copy as it went to the printer, and where in its text the report
  // took stop signals, fed pages and printed the date.
  struct KeptCopy {
    struct Date {
      size_t at;
      size_t length;
    };
    std::string text;
    std::vector<size_t> signalChecks;  // just past the line end
    std::vector<size_t> pageFeeds;     // where the form-feed line starts
    std::vector<Date> dates;
    int16_t lineCount = 0;  // at the end of the copy
    int16_t pageNumber = 1;
  };
  KeptCopy kept_;
  bool keeping_ = false;
};

using PrintedScheduleReport = PrintedScheduleReportOf<SinglePrecision>;


}  // namespace qx
