#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "exact/cents.h"
#include "schedule/prepayment.h"

namespace qx {

// A calendar month, as the month of a payment.
struct PaymentMonth {
  int month = 0;  // 1 to 12
  int year = 0;
  friend bool operator==(PaymentMonth, PaymentMonth) = default;
};

// One extra principal payment made with that month's payment.
struct LumpSum {
  Cents amount;
  PaymentMonth month;
};

// What the borrower pays beyond the loan as agreed: the question "what if
// I pay more?". Scenarios are computed in exact cents.
struct Scenario {
  Cents monthlyExtra{};                   // with every payment, from extraFrom on
  std::optional<PaymentMonth> extraFrom;  // nothing: from the first payment
  std::vector<LumpSum> lumps;
  std::optional<Cents> chosenPayment;  // a conventional loan's payment instead of the level one
  PrepaymentSpeed prepayment;          // what borrowers repay ahead of the schedule

  bool given() const {
    return monthlyExtra.value != 0 || !lumps.empty() || chosenPayment.has_value() || prepayment.given();
  }
};

// "06-2030".
std::string monthText(PaymentMonth month);

// The number, from 1, of the payment made in `month` when payment 1 is in
// `first`; 0 or less for a month before it.
int paymentNumberIn(PaymentMonth month, PaymentMonth first);
// The month of payment `number`.
PaymentMonth monthOfPayment(int number, PaymentMonth first);

// Whether the payments 1 to `payments` from `first` reach `month`: a lump
// sum of a later month is not needed, the loan being paid off before it.
bool paidByThen(PaymentMonth month, PaymentMonth first, int payments);

// The extra principal offered with each payment, 1 to `payments` (index 0
// unused): the monthly extra from its month on, plus the lump sums of
// each month.
using ExtraPayments = std::array<Cents, 481>;
ExtraPayments extraPaymentsOf(const Scenario& scenario, PaymentMonth first, int payments);

// The same for payments that fall as `calendar` says (schedule/payment_dates.h),
// as many as the term has: the extra "with every payment" with each payment
// from the first in its month, a lump sum with the first payment in its month.
struct PaymentCalendar;
std::vector<Cents> extraPrincipalOf(const Scenario& scenario, const PaymentCalendar& calendar, int payments);

}  // namespace qx
