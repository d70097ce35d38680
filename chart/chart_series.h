#pragma once

#include <string>
#include <vector>

namespace qx {

// One calendar year's bar: what the year's payments paid off and what they
// paid in interest, in dollars.
struct ChartYear {
  int year = 0;
  double principal = 0;
  double interest = 0;
};

// What the chart of one schedule shows, as plain figures: the chart does
// no arithmetic of the loan's own.
struct ChartSeries {
  int firstMonth = 1;  // of the first payment, 1 to 12
  int firstYear = 0;
  double amount = 0;  // the balance before the first payment
  // The balance after each payment, the first payment's first.
  std::vector<double> balance;
  // The loan as agreed, beside a scenario's `balance`; empty when there is
  // no scenario. Starts at the same month and amount.
  std::vector<double> baselineBalance;
  std::vector<ChartYear> years;  // the calendar years in order
  // A loan whose payment changes: each payment before any extra principal,
  // drawn as steps beside the balance; empty for a level payment.
  std::vector<double> payment;
  // The payments a year, 12, or 26 for biweekly ones: where each one falls.
  int paymentsPerYear = 12;
};

// What the chart shows, in words: its title, and the words a page shows
// for it to whoever cannot see it. No drawing is needed for them.
std::string chartTitleOf(const ChartSeries& series);

}  // namespace qx
