/*
 * Places payments on the calendar and counts those of a term. Monthly schedules are reckoned in
 * whole months, while both biweekly kinds share one path through day numbers, from which the month
 * is read back.
 */
#include "schedule/payment_dates.h"

#include <algorithm>
#include <cmath>

#include "schedule/amortization.h"

namespace qx {
namespace {

constexpr int kDaysApart = 14;

int64_t firstDayOf(PaymentMonth month) { return dayNumber(CalendarDate{month.year, month.month, 1}); }

}  // namespace

int PaymentCalendar::perYear() const { return frequency == PaymentFrequency::monthly ? 12 : 26; }

CalendarDate PaymentCalendar::dateOf(int number) const {
  if (frequency == PaymentFrequency::monthly) {
    const PaymentMonth month = monthOfPayment(number, first);
    return CalendarDate{month.year, month.month, 1};
  }
  return dateOfDayNumber(firstDayOf(first) + int64_t{kDaysApart} * (number - 1));
}

PaymentMonth PaymentCalendar::monthOf(int number) const {
  if (frequency == PaymentFrequency::monthly) return monthOfPayment(number, first);
  const CalendarDate date = dateOf(number);
  return PaymentMonth{date.month, date.year};
}

int PaymentCalendar::firstPaymentIn(PaymentMonth month) const {
  if (frequency == PaymentFrequency::monthly) return paymentNumberIn(month, first);
  const int64_t days = firstDayOf(month) - firstDayOf(first);
  // The first payment's own month gives 1 and earlier months fall below it, counted in months.
  if (days <= 0) return paymentNumberIn(month, first);
  // Rounds up to the next payment day: with a first payment on January 1, February 1 is 31 days
  // on, (31 + 13) / 14 = 3, so payment 4, on February 12.
  return static_cast<int>((days + kDaysApart - 1) / kDaysApart) + 1;
}

int PaymentCalendar::monthsTo(int number) const { return paymentNumberIn(monthOf(number), first) - 1; }

std::string PaymentCalendar::dateTextOf(int number) const {
  if (frequency == PaymentFrequency::monthly) return monthText(monthOf(number));
  return dateText(dateOf(number));
}

PaymentCalendar paymentCalendarOf(const LoanTerms& terms) {
  return PaymentCalendar{.frequency = terms.frequency, .first = firstPaymentMonth(terms)};
}

int scheduledPayments(const LoanTerms& terms) {
  // Monthly payments are counted as the office machine counts them.
  if (terms.frequency == PaymentFrequency::monthly) return paymentsOver(terms.termYears);
  const int perYear = paymentCalendarOf(terms).perYear();
  const double payments = std::round(static_cast<double>(terms.termYears) * perYear);
  // Clamped while still a double, since converting a value outside int's range is undefined; 45
  // years of biweekly payments, 1170, become 1040.
  return static_cast<int>(std::clamp(payments, 0.0, static_cast<double>(kMostPayments)));
}

}  // namespace qx
