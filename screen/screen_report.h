#pragma once

#include <string>

#include "console/console.h"
#include "schedule/amortization.h"
#include "schedule/loan_terms.h"
#include "schedule/schedule_sink.h"

namespace qx {

// What sets the two screen layouts apart; one per loan kind.
struct ScreenReportSettings;

// The schedule paged on the screen: a summary page, one page per calendar
// year, each ending in a pause where the user goes on or ends the schedule,
// and a closing page. The kind of the terms selects the layout.
class ScreenReport : public ScheduleSink {
 public:
  ScreenReport(Console& console, const LoanTerms& terms);

  // The first half of the summary page, shown while the table is computed.
  void showTerms();
  // The payment count and the pause of the summary page; false when the user
  // ended the schedule there.
  bool showPaymentCount(const AmortizationTable& table);

  void beginYear() override;
  void paymentLine(const ScheduleLine& line) override;
  bool endYear(const YearTotals& totals, bool lastYear) override;
  // The closing page; called once, however the schedule ended.
  void finish() override;

  // The key read at the latest pause; empty before the first.
  const std::string& stopKey() const { return stopKey_; }

 private:
  bool pause();
  bool taxProjected() const;
  bool asksForReturn() const;
  void showNotes();
  void blankRows(int count);

  Console& console_;
  const ScreenReportSettings& settings_;
  LoanTerms terms_;
  std::string stopKey_;
  const std::string dashRule_;
  const std::string starRule_;
};

}  // namespace qx
