#include "schedule/scenario.h"

#include <algorithm>

namespace qx {

std::string monthText(PaymentMonth month) {
  std::string text = std::to_string(month.month);
  if (text.size() < 2) text.insert(0, "0");
  return text + "-" + std::to_string(month.year);
}

int paymentNumberIn(PaymentMonth month, PaymentMonth first) {
  return (month.year - first.year) * 12 + (month.month - first.month) + 1;
}

PaymentMonth monthOfPayment(int number, PaymentMonth first) {
  const int months = first.month - 1 + number - 1;
  return {months % 12 + 1, first.year + months / 12};
}

bool paidByThen(PaymentMonth month, PaymentMonth first, int payments) {
  const int number = paymentNumberIn(month, first);
  return number >= 1 && number <= payments;
}

ExtraPayments extraPaymentsOf(const Scenario& scenario, PaymentMonth first, int payments) {
  ExtraPayments extras{};
  const int last = std::min(payments, static_cast<int>(extras.size()) - 1);
  const int from = scenario.extraFrom ? std::max(1, paymentNumberIn(*scenario.extraFrom, first)) : 1;
  for (int k = from; k <= last; ++k) extras[k] = scenario.monthlyExtra;
  for (const LumpSum& lump : scenario.lumps) {
    const int k = paymentNumberIn(lump.month, first);
    if (k >= 1 && k <= last) extras[k] += lump.amount;
  }
  return extras;
}

}  // namespace qx
