#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "report/schedule_body.h"
#include "schedule/amortization.h"
#include "schedule/loan_terms.h"
#include "schedule/schedule_sink.h"

namespace qx {

// The closing page is a short script: which rows, in which order, and which
// of them depend on the tax projection or on the RETURN prompt.
enum class ClosingAction { clearScreen, blankRows, notes, asteriskRow, returnPrompt, endOfScheduleRow };
enum class ClosingCondition { always, taxProjected, asksForReturn };

struct ClosingStep {
  ClosingAction action;
  ClosingCondition condition = ClosingCondition::always;
  int count = 1;  // rows, for blankRows
};

// What sets one screen layout of the schedule apart.
struct ScreenLayout {
  std::string_view titleRow;
  std::string_view underlineRow;
  int blankRowsBeforeWaitNotice;
  bool blankRowAfterCountRules;
  std::string_view countMask;
  std::string_view pausePrompt;
  bool pausePromptEndsLine;
  // Conventional pauses accept only P or S; balloon pauses end on any key but P.
  bool refusesOtherKeys;
  TaxNoteIndent taxNote;
  std::string_view returnPrompt;
  std::span<const ClosingStep> closingPage;
};

extern const ScreenLayout kConventionalScreenLayout;
extern const ScreenLayout kBalloonScreenLayout;

// The schedule paged on the screen: a summary page, one page per calendar
// year, each ending in a pause where the user goes on or ends the schedule,
// and a closing page.
// Written once over the arithmetic A of its figures.
template <class A>
class ScreenReportOf : public ScheduleSinkOf<A> {
 public:
  ScreenReportOf(Console& console, const ScreenLayout& layout, const LoanTerms& terms);

  // The first half of the summary page, shown while the table is computed.
  void showTerms();
  // The payment count and the pause of the summary page; false when the user
  // ended the schedule there.
  bool showPaymentCount(const AmortizationTableOf<A>& table);

  void beginYear() override;
  void paymentLine(const ScheduleLineOf<A>& line) override;
  bool endYear(const YearTotalsOf<A>& totals, bool lastYear) override;
  // The closing page; called once, however the schedule ended.
  void finish() override;

  // The key read at the latest pause; empty before the first.
  const std::string& stopKey() const { return stopKey_; }

 private:
  bool pause();
  bool asksForReturn() const;
  void showNotes();
  void blankRows(int count);

  Console& console_;
  const ScreenLayout& layout_;
  const LoanTerms terms_;
  const RuleTexts rules_;
  std::string stopKey_;
};

using ScreenReport = ScreenReportOf<SinglePrecision>;

}  // namespace qx
