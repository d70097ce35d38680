/*
 * Converts between payment numbers and calendar months, and spreads a scenario's extra principal
 * over the payments. extraPaymentsOf gets its fixed-size array by running extraPrincipalOf on a
 * calendar given only its first month.
 */
#include "schedule/scenario.h"

#include <algorithm>

#include "schedule/payment_dates.h"

namespace qx {

std::string monthText(PaymentMonth month) {
  std::string text = std::to_string(month.month);
  if (text.size() < 2) text.insert(0, "0");
  return text + "-" + std::to_string(month.year);
}

int paymentNumberIn(PaymentMonth month, PaymentMonth first) {
  // From 11-2024 to 02-2025: 12 - 9 + 1 = 4.
  return (month.year - first.year) * 12 + (month.month - first.month) + 1;
}

PaymentMonth monthOfPayment(int number, PaymentMonth first) {
  // Counted from January of first.year; number must be 1 or more, as % of a negative sum would
  // give no valid month. Payment 4 from 11-2024: 13 months, so 02-2025.
  const int months = first.month - 1 + number - 1;
  return {months % 12 + 1, first.year + months / 12};
}

bool paidByThen(PaymentMonth month, PaymentMonth first, int payments) {
  const int number = paymentNumberIn(month, first);
  return number >= 1 && number <= payments;
}

ExtraPayments extraPaymentsOf(const Scenario& scenario, PaymentMonth first, int payments) {
  ExtraPayments extras{};
  // Payments beyond the array's last index, 480, get no entry.
  const int last = std::min(payments, static_cast<int>(extras.size()) - 1);
  const std::vector<Cents> rows = extraPrincipalOf(scenario, PaymentCalendar{.first = first}, last);
  std::copy(rows.begin(), rows.end(), extras.begin());
  return extras;
}

std::vector<Cents> extraPrincipalOf(const Scenario& scenario, const PaymentCalendar& calendar, int payments) {
  std::vector<Cents> extras(static_cast<size_t>(std::max(payments, 0)) + 1);
  const int from = scenario.extraFrom ? std::max(1, calendar.firstPaymentIn(*scenario.extraFrom)) : 1;
  for (int k = from; k <= payments; ++k) extras[static_cast<size_t>(k)] = scenario.monthlyExtra;
  for (const LumpSum& lump : scenario.lumps) {
    const int k = calendar.firstPaymentIn(lump.month);
    // A lump sum whose month has no payment is dropped; several in one month add up.
    if (k >= 1 && k <= payments && calendar.monthOf(k) == lump.month) extras[static_cast<size_t>(k)] += lump.amount;
  }
  return extras;
}

}  // namespace qx
