#pragma once

#include <cstdint>
#include <string>

#include "date/date_service.h"
#include "printer/printer.h"
#include "schedule/amortization.h"
#include "schedule/loan_terms.h"
#include "schedule/schedule_sink.h"

namespace qx {

// The rules of the printout and the closing screen row, built once per run.
struct RuleTexts {
  std::string starRule;    // 30 asterisks
  std::string dashRule;    // 80 hyphens
  std::string equalsRule;  // 80 equals signs
};
RuleTexts makeRuleTexts();

// The three lines typed for the head of the schedule, printed as typed.
struct ScheduleAddress {
  std::string scheduleName;
  std::string streetAddress;
  std::string cityStateZip;
};

// What the two printer programs set differently in the report.
struct PrintedReportStyle {
  int16_t blankLinesBeforePageFeed = 0;
  // One more count after the title block, with no line printed for it, so
  // that the first page ends a line earlier.
  bool titleBlockExtraCount = false;
};

// The schedule on the line printer as numbered pages of 56 counted lines.
// Each copy: beginCopy, printPaymentSummary, the walk, endCopy; endRun once
// after the last copy. The date is read whenever a heading prints it.
class PrintedScheduleReport : public ScheduleSink {
 public:
  static constexpr int16_t kPageLimit = 56;

  PrintedScheduleReport(Printer& printer, DateService& date, const RuleTexts& rules,
                        ScheduleAddress address, const LoanTerms& terms, PrintedReportStyle style);

  void beginCopy();
  void printPaymentSummary(const AmortizationTable& table);
  void beginYear() override;
  void paymentLine(const ScheduleLine& line) override;
  bool endYear(const YearTotals& totals, bool lastYear) override;
  void finish() override;
  void endCopy(bool anotherCopyFollows);
  void endRun();

  // Counts the line just printed; at the limit starts the next page.
  void countLine();

  int16_t lineCount() const { return lineCount_; }
  int16_t pageNumber() const { return pageNumber_; }

 private:
  void countedLine(std::string_view text = {});
  void printTitleBlock();
  void printContinuationHeading();
  void printClosingBlock();

  Printer& printer_;
  DateService& date_;
  const RuleTexts& rules_;
  const ScheduleAddress address_;
  const LoanTerms terms_;
  const PrintedReportStyle style_;
  int16_t lineCount_ = 0;
  int16_t pageLimit_ = kPageLimit;
  int16_t pageNumber_ = 1;
};

}  // namespace qx
