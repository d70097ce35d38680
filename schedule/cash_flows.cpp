/*
 * Adds loans' payments into one entry per calendar month. The key counts months from January of
 * year 0, so neighbouring months have neighbouring keys and the map's order is the calendar's.
 */
#include "schedule/cash_flows.h"

namespace qx {

MonthFlows& MonthFlows::operator+=(const MonthFlows& other) {
  scheduledPayment += other.scheduledPayment;
  interest += other.interest;
  scheduledPrincipal += other.scheduledPrincipal;
  prepaidPrincipal += other.prepaidPrincipal;
  balance += other.balance;
  loansOpen += other.loansOpen;
  return *this;
}

// Inverse of keyOf: 24310 gives year 2025, month 11. Key -1 gives year -1, month -1 + 12 + 1 = 12.
PaymentMonth CashFlows::monthOfKey(int64_t key) {
  // Floor division, for years before 0 too.
  const int64_t year = key >= 0 ? key / 12 : -((-key + 11) / 12);
  return {static_cast<int>(key - year * 12) + 1, static_cast<int>(year)};
}

void CashFlows::addLoan(const ExactAmortizationTable& table, PaymentMonth first) {
  const int last = lastPaymentNumber(table);
  // Leaves before try_emplace, which would otherwise create a month in which nothing is paid.
  if (last < 1) return;
  // The loan's months follow one another: each found or made next to the
  // one before it, without a search.
  int64_t key = keyOf(first);
  auto at = months_.try_emplace(key).first;
  for (int k = 1; k <= last; ++k, ++key) {
    if (k > 1) {
      ++at;
      if (at == months_.end() || at->first != key) at = months_.emplace_hint(at, key, MonthFlows{});
    }
    const size_t i = static_cast<size_t>(k);
    // The table's principal includes the extra, which is taken out here so that it counts as
    // prepaid and not as scheduled.
    const int64_t scheduled = table.principal[i].value - table.extra[i].value;
    MonthFlows& month = at->second;
    month.scheduledPayment += scheduled + table.interest[i].value;
    month.interest += table.interest[i].value;
    month.scheduledPrincipal += scheduled;
    month.prepaidPrincipal += table.extra[i].value;
    month.balance += table.balance[i].value;
    month.loansOpen += table.balance[i].value != 0 ? 1 : 0;
  }
}

void CashFlows::addMonth(PaymentMonth month, const MonthFlows& flows) { months_[keyOf(month)] += flows; }

}  // namespace qx
