/*
 * Prints a loan schedule as numbered pages, counting line ends to know when a page is full. The
 * report's own lines go through counted_, whose line end looks for a stop signal, counts and may
 * turn the page; continuation headings, form feeds and the interruption marker go straight to
 * printer_, uncounted. A copy begun for keeping also notes where in its text signals were taken,
 * pages fed and dates printed. printKeptCopy walks those offsets in step with the text, so endCopy
 * must come first.
 */
#include "printout/printed_report.h"

#include <utility>

#include "printer/stop_signals.h"

namespace qx {
namespace {

// Columns count from 1: the title's 27 characters and a name of 27 end in column 54, so the date
// still starts at 55 on the same line.
constexpr int kDateColumn = 55;
constexpr int kPageColumn = 73;
constexpr std::string_view kContinuationTitle = "AMORTIZATION SCHEDULE FOR: ";
constexpr TaxNoteIndent kTaxNote{.noteRow = "     NOTE: EFFECTIVE TAX SAVING ASSUMES LEVEL TAX BRACKET",
                                  .ofStart = "           OF"};

}  // namespace

template <class A>
PrintedScheduleReportOf<A>::PrintedScheduleReportOf(Printer& printer, DateService& date,
                                                    const RuleTexts& rules, ScheduleAddress address,
                                                    const LoanTerms& terms, PrintedReportStyle style)
    : printer_(printer),
      date_(date),
      rules_(rules),
      address_(std::move(address)),
      terms_(terms),
      style_(style) {}

// Leaving by Interrupted skips endCopy, so the printer may still point into kept_.text; that
// pointer must be dropped before the string goes.
template <class A>
PrintedScheduleReportOf<A>::~PrintedScheduleReportOf() { printer_.keepCopyIn(nullptr); }

template <class A>
void PrintedScheduleReportOf<A>::CountedLines::emitLineEnd() {
  // The printer ends the line first, so the offset noted lies just past its "\n". The signal is
  // taken before the count, so a printout cut short does not open a new page first.
  report_.printer_.endLine();
  if (report_.keeping_) report_.kept_.signalChecks.push_back(report_.kept_.text.size());
  if (int signal = DeferredStopSignals::take()) report_.stopPrintout(signal);
  ++report_.lineCount_;
  if (!report_.holdingBreaks_) report_.breakPageAtLimit();
}

// The next run appending to the same file starts on a page of its own.
template <class A>
void PrintedScheduleReportOf<A>::stopPrintout(int signal) {
  printer_.printLine(kInterruptedLine);
  printer_.formFeed();
  (void)printer_.close();
  throw Interrupted{signal};
}

template <class A>
void PrintedScheduleReportOf<A>::countLine() {
  ++lineCount_;
  breakPageAtLimit();
}

// After the line that brings the count to the limit, never before a line.
template <class A>
void PrintedScheduleReportOf<A>::breakPageAtLimit() {
  // The count can pass the limit while breaks are held, so this tests for reaching it and not for
  // equality: 57 turns the page as 56 does.
  if (pageLimit_ > lineCount_) return;
  ++pageNumber_;
  for (int16_t i = 0; i < style_.blankLinesBeforePageFeed; ++i) printer_.printLine();
  if (keeping_) kept_.pageFeeds.push_back(kept_.text.size());
  printer_.formFeed();
  printContinuationHeading();
  printer_.printLine(rules_.equalsRule);
  // The new page starts at 6, which leaves 50 counted lines before the count is 56 again. The two
  // empty lines below bypass the counter.
  lineCount_ = 6;
  printer_.printLine();
  printer_.printLine();
}

template <class A>
void PrintedScheduleReportOf<A>::printContinuationHeading() {
  printer_.print(kContinuationTitle);
  printer_.print(address_.scheduleName);
  // A name too long for the date column pushes date and page to the next
  // line; that line is not counted.
  printer_.tabTo(kDateColumn);
  printer_.print(headingDate());
  printer_.tabTo(kPageColumn);
  printer_.print("PAGE");
  printer_.printNumber(pageNumber_);
  printer_.endLine();
}

template <class A>
std::string PrintedScheduleReportOf<A>::headingDate() {
  std::string text = dateText(date_.today());
  if (keeping_) kept_.dates.push_back({kept_.text.size(), text.size()});
  return text;
}

template <class A>
void PrintedScheduleReportOf<A>::beginCopy(bool keepForNextCopies) {
  lineCount_ = 0;
  pageLimit_ = kPageLimit;
  pageNumber_ = 1;
  keeping_ = keepForNextCopies;
  if (keeping_) {
    kept_ = KeptCopy{};
    printer_.keepCopyIn(&kept_.text);
  }
  printTitleBlock();
}

// Needs endCopy to have stopped the recording: printing would otherwise append to kept_.text, the
// very string that `text` views and the loop walks.
template <class A>
void PrintedScheduleReportOf<A>::printKeptCopy() {
  const std::string_view text = kept_.text;
  auto check = kept_.signalChecks.begin();
  auto feed = kept_.pageFeeds.begin();
  auto date = kept_.dates.begin();
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);  // every kept line has its end
    // Form-feed lines are known by their offset and go out through formFeed(), so the printer gets
    // them as page ends and not as text.
    if (feed != kept_.pageFeeds.end() && *feed == at) {
      printer_.formFeed();
      ++feed;
    } else if (date == kept_.dates.end() || date->at >= end) {
      printer_.printWholeLine(text.substr(at, end - at));
    } else {
      std::string line;
      size_t from = at;
      // The old date is skipped by its recorded length. In "   DATE: 12-20-2026" it starts 9
      // characters in and is 10 long: the first 9 are copied, today's date follows, and copying
      // resumes at 19.
      for (; date != kept_.dates.end() && date->at < end; ++date) {
        line.append(text.substr(from, date->at - from)).append(dateText(date_.today()));
        from = date->at + date->length;
      }
      printer_.printWholeLine(line.append(text.substr(from, end - from)));
    }
    at = end + 1;
    if (check != kept_.signalChecks.end() && *check == at) {
      ++check;
      if (int signal = DeferredStopSignals::take()) stopPrintout(signal);
    }
  }
  lineCount_ = kept_.lineCount;
  pageLimit_ = kPageLimit;
  pageNumber_ = kept_.pageNumber;
}

template <class A>
void PrintedScheduleReportOf<A>::printTitleBlock() {
  counted_.print("   AMORTIZATION SCHEDULE FOR");
  counted_.tabTo(kPageColumn);
  counted_.printLine("PAGE 1");
  counted_.printLine("   =========================");
  counted_.printLine();
  counted_.print("   ");
  counted_.printLine(address_.scheduleName);
  counted_.print("   ");
  counted_.printLine(address_.streetAddress);
  counted_.print("   ");
  counted_.printLine(address_.cityStateZip);
  counted_.printLine();
  counted_.print("   DATE: ");
  counted_.printLine(headingDate());
  counted_.printLine();
  writeLoanTerms(counted_, terms_, A{});
  counted_.printLine();
  counted_.printLine();
  if (style_.titleBlockExtraCount) countLine();
}

// The count shown leaves out the final payment, which the line names separately: 1000 payments
// print as 999 and still fit three digits, 1001 need the fourth.
template <class A>
void PrintedScheduleReportOf<A>::printPaymentSummary(const AmortizationTableOf<A>& table,
                                                     std::span<const std::string> scenario) {
  counted_.printLine(rules_.dashRule);
  counted_.printLine();
  // Forty years of biweekly payments count to four digits.
  writePaymentCount(counted_, table.paymentCount > 1000 ? "   THERE WILL BE ####" : "   THERE WILL BE ###", table);
  counted_.printLine();
  counted_.printLine(rules_.dashRule);
  counted_.printLine();
  for (const std::string& line : scenario) counted_.printLine(line);
  if (!scenario.empty()) counted_.printLine();
  counted_.print(rules_.starRule);
  counted_.print("SCHEDULE OF PAYMENTS");
  counted_.printLine(rules_.starRule);
  counted_.printLine();
  counted_.printLine();
}

template <class A>
void PrintedScheduleReportOf<A>::beginYear() {
  counted_.printLine();
  writeColumnHeads(counted_);
}

template <class A>
void PrintedScheduleReportOf<A>::paymentLine(const ScheduleLineOf<A>& line) { writePaymentLine(counted_, line); }

template <class A>
bool PrintedScheduleReportOf<A>::endYear(const YearTotalsOf<A>& totals, bool /*lastYear*/) {
  writeYearTotals(counted_, rules_, totals, taxProjected(terms_));
  counted_.printLine();
  return true;
}

template <class A>
void PrintedScheduleReportOf<A>::finish() {
  counted_.printLine();
  counted_.printLine();
  if (taxProjected(terms_)) writeTaxNote(counted_, kTaxNote, terms_, A{});
  printClosingBlock();
  writeAsteriskRow(counted_);
  counted_.printLine();
}

// Four lines counted as one step, so no page break falls inside them.
template <class A>
void PrintedScheduleReportOf<A>::printClosingBlock() {
  // Signals are still taken at these line ends; only the page break waits. A block begun at count
  // 53 runs on to 57 and breaks then.
  holdingBreaks_ = true;
  writeEffectiveRateNote(counted_, terms_, A{});
  holdingBreaks_ = false;
  breakPageAtLimit();
}

template <class A>
void PrintedScheduleReportOf<A>::endCopy(bool anotherCopyFollows) {
  if (keeping_) {
    // Recording stops before the form feed between copies, which so stays out of the kept text;
    // after a replay, this method prints that feed anew.
    printer_.keepCopyIn(nullptr);
    keeping_ = false;
    kept_.lineCount = lineCount_;
    kept_.pageNumber = pageNumber_;
  }
  if (anotherCopyFollows) printer_.formFeed();
}

template <class A>
void PrintedScheduleReportOf<A>::endRun() { printer_.formFeed(); }

template class PrintedScheduleReportOf<SinglePrecision>;
template class PrintedScheduleReportOf<ExactCents>;

}  // namespace qx
