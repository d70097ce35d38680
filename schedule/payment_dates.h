#pragma once

#include <string>

#include "date/calendar_date.h"
#include "schedule/loan_terms.h"

namespace qx {

// The most payments any table holds: forty years of biweekly ones.
constexpr int kMostPayments = 40 * 26;

// When each payment of a schedule falls. A monthly payment falls on the 1st
// of its month; biweekly ones every 14 days from the 1st of the first
// payment's month.
struct PaymentCalendar {
  PaymentFrequency frequency = PaymentFrequency::monthly;
  PaymentMonth first;

  // 12, or 26.
  int perYear() const;
  // Payment `number` (from 1).
  CalendarDate dateOf(int number) const;
  PaymentMonth monthOf(int number) const;
  // The number of the first payment in `month` or after it; below 1 for a
  // month before the first payment's.
  int firstPaymentIn(PaymentMonth month) const;
  // Whole months from the first payment's month to that of payment `number`.
  int monthsTo(int number) const;
  // Payment `number`'s date as a schedule shows it: its month, "01-2031",
  // for monthly payments; its day, "01-15-2026", for biweekly ones.
  std::string dateTextOf(int number) const;
};

PaymentCalendar paymentCalendarOf(const LoanTerms& terms);

// The payments of the term: years x 12 as paymentsOver counts them, or
// years x 26 rounded for biweekly ones, from 0 to kMostPayments.
int scheduledPayments(const LoanTerms& terms);

}  // namespace qx
