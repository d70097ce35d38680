#pragma once

#include <cstdint>
#include <map>

#include "schedule/amortization.h"
#include "schedule/scenario.h"

namespace qx {

// Cents summed over many loans: 128 bits, so that no portfolio a file can
// hold reaches their end.
using CentsSum = __int128;

// What a calendar month's payments come to over the loans paying in it.
struct MonthFlows {
  CentsSum scheduledPayment = 0;    // interest and scheduled principal: the payment as agreed, or the last one
  CentsSum interest = 0;
  CentsSum scheduledPrincipal = 0;
  CentsSum prepaidPrincipal = 0;    // beyond the schedule: a scenario's extras and the prepayment speed's
  CentsSum balance = 0;             // at the month's end
  int64_t loansOpen = 0;            // with a balance left at the month's end

  MonthFlows& operator+=(const MonthFlows& other);
  friend bool operator==(const MonthFlows&, const MonthFlows&) = default;
};

// A portfolio's cash flows month by month, in exact cents: each loan's
// payments added to the months they are made in. It holds one entry per
// month some loan pays in, not per loan, so its size is bounded by the
// span of the portfolio's dates. Sums of disjoint sets of loans add up to
// the sum of their union exactly, whatever the order they were added in.
// A plain value; one thread at a time.
class CashFlows {
 public:
  // Adds payments 1 to the last of `table`, the first made in `first`.
  void addLoan(const ExactAmortizationTable& table, PaymentMonth first);
  // Adds one month's flows, as another set of loans' sums gives them.
  void addMonth(PaymentMonth month, const MonthFlows& flows);

  // Calls visit(PaymentMonth, const MonthFlows&) for each month in the
  // order of the calendar.
  template <class Visit>
  void forEachMonth(Visit visit) const {
    for (const auto& [key, flows] : months_) visit(monthOfKey(key), flows);
  }
  bool empty() const { return months_.empty(); }
  size_t months() const { return months_.size(); }
  friend bool operator==(const CashFlows&, const CashFlows&) = default;

 private:
  static int64_t keyOf(PaymentMonth month) { return int64_t{month.year} * 12 + (month.month - 1); }
  static PaymentMonth monthOfKey(int64_t key);

  std::map<int64_t, MonthFlows> months_;
};

}  // namespace qx
