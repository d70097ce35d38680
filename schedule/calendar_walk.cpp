#include "schedule/calendar_walk.h"

#include <algorithm>
#include <cstdint>

#include "arithmetic/single_math.h"
#include "schedule/payment_dates.h"

namespace qx {

const std::array<std::string_view, 13> monthNames = {
    "",    "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
    "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

namespace {

// A first month with a fraction counts as the nearest whole month, so that
// the payments of a year and their names agree.
float wholeFirstMonth(float firstMonth) {
  return static_cast<float>(std::clamp(static_cast<int>(roundToInt16(firstMonth)), 1, 12));
}

// The calendar years that hold payments 1 to `last` when the first year holds
// `firstYearPayments` of them. For whole-year terms this is the term, plus one
// when the first payment is not in January; unlike that count it also ends
// the walk on the year of the final payment when the term has a fraction.
float calendarYearsHolding(int last, int firstYearPayments) {
  int later = last - firstYearPayments;
  return static_cast<float>(1 + (later > 0 ? (later + 11) / 12 : 0));
}

// The office machine's savings: each the interest times the rate, unrounded.
void addTaxSavings(YearTotalsOf<SinglePrecision>& totals, float taxRate) {
  totals.yearTaxSaving = totals.yearInterest * taxRate;
  totals.toDateTaxSaving = totals.toDateInterest * taxRate;
}

// A lender's: each year's saving to the cent, so that the savings to date
// are the sum of the year rows.
void addTaxSavings(YearTotalsOf<ExactCents>& totals, Decimal taxRate) {
  totals.yearTaxSaving = roundedProduct(totals.yearInterest, taxRate, 1);
  totals.toDateTaxSaving = totals.toDateTaxSaving + totals.yearTaxSaving;
}

// The rate and payment of a loan that changes, looked up in order: the
// office machine's table has none, nor has a lender's of a level payment.
void takeStep(ScheduleLineOf<SinglePrecision>&, const AmortizationTable&, int, bool, size_t&) {}
[[gnu::always_inline]] inline void takeStep(ScheduleLineOf<ExactCents>& line, const ExactAmortizationTable& table, int k, bool last,
              size_t& step) {
  if (table.changes.empty()) return;
  while (step + 1 < table.changes.size() && table.changes[step + 1].fromPayment <= k) ++step;
  line.step = static_cast<int>(step);
  if (!last) line.paymentAmount = table.changes[step].payment + table.extra[static_cast<size_t>(k)];
}

// The table's columns, read through pointers taken once: a sink may write
// anywhere, so a column's place would be read again after each line.
template <class A>
struct Columns {
  using Money = typename A::Money;
  explicit Columns(const AmortizationTableOf<A>& table)
      : principal(table.principal.data()), interest(table.interest.data()), balance(table.balance.data()),
        extra(table.extra.data()) {}
  const Money* principal;
  const Money* interest;
  const Money* balance;
  const Money* extra;
};

// Where a payment falls.
struct PaymentPlace {
  int month = 1;
  float calendarYear = 0;
  int day = 1;
};

// Payment k as a line of its month and year, added to the year's totals.
// Inline: it is the walk's inner loop.
template <class A>
[[gnu::always_inline]] inline void walkPayment(const AmortizationTableOf<A>& table, const Columns<A>& columns, int k,
                                               int last, PaymentPlace place, YearTotalsOf<A>& totals,
                                               ScheduleSinkOf<A>& sink, size_t& step) {
  totals.yearPrincipal = totals.yearPrincipal + columns.principal[k];
  totals.yearInterest = totals.yearInterest + columns.interest[k];
  // Each member given once: a line cleared first costs more than its figures.
  ScheduleLineOf<A> line{.monthName = monthNames[place.month],
                         .calendarYear = place.calendarYear,
                         .paymentAmount = k == last ? table.finalPayment : table.levelPayment + columns.extra[k],
                         .principal = columns.principal[k],
                         .interest = columns.interest[k],
                         .balance = columns.balance[k],
                         .month = place.month,
                         .extra = columns.extra[k],
                         .day = place.day,
                         .step = 0};
  takeStep(line, table, k, k == last, step);
  sink.paymentLine(line);
}

// A year's totals to date and its tax savings, once its payments are in.
template <class A>
void closeYear(YearTotalsOf<A>& totals, typename A::Rate taxRate) {
  totals.toDatePrincipal = totals.toDatePrincipal + totals.yearPrincipal;
  totals.toDateInterest = totals.toDateInterest + totals.yearInterest;
  addTaxSavings(totals, taxRate);
}

// Biweekly payments, each in the calendar year of its date.
void walkDatedYears(const ExactAmortizationTable& table, const LoanTerms& terms, ScheduleSinkOf<ExactCents>& sink) {
  const Decimal taxRate = taxRateOf(terms, ExactCents{});
  const int last = lastPaymentNumber(table);
  const PaymentCalendar calendar = paymentCalendarOf(terms);
  YearTotalsOf<ExactCents> totals;
  const Columns<ExactCents> columns(table);
  size_t step = 0;
  int k = 1;
  sink.beginYear();
  for (;;) {
    totals.yearPrincipal = Cents{};
    totals.yearInterest = Cents{};
    const int year = calendar.dateOf(k).year;
    for (CalendarDate date = calendar.dateOf(k); k <= last && date.year == year; date = calendar.dateOf(++k)) {
      walkPayment(table, columns, k, last, {date.month, static_cast<float>(year), date.day}, totals, sink, step);
    }
    closeYear(totals, taxRate);
    const bool lastYear = k > last;
    if (!sink.endYear(totals, lastYear) || lastYear) break;
    sink.beginYear();
  }
  sink.finish();
}

}  // namespace

template <class A>
void walkCalendarYears(const AmortizationTableOf<A>& table, const LoanTerms& terms, ScheduleSinkOf<A>& sink) {
  using Money = typename A::Money;
  const typename A::Rate taxRate = taxRateOf(terms, A{});
  const int16_t last = static_cast<int16_t>(lastPaymentNumber(table));
  if (last < 1) {  // no payment, so no calendar year to show
    sink.finish();
    return;
  }
  if constexpr (A::kind == Arithmetic::exact) {
    if (terms.frequency != PaymentFrequency::monthly) return walkDatedYears(table, terms, sink);
  }
  const float lastAsNumber = static_cast<float>(last);
  const float firstMonth = wholeFirstMonth(terms.firstMonth);

  float endIndex = 12.0f - firstMonth + 1.0f;
  sink.beginYear();
  const float yearCount = calendarYearsHolding(last, roundToInt16(endIndex));
  int16_t startIndex = 1;
  float month = firstMonth;
  float calendarYear = terms.firstYear;
  YearTotalsOf<A> totals;
  const Columns<A> columns(table);
  size_t step = 0;

  for (float y = 1; y <= yearCount; y = y + 1.0f) {
    totals.yearPrincipal = Money{};
    totals.yearInterest = Money{};
    if (endIndex > lastAsNumber) endIndex = lastAsNumber;
    const int16_t endPayment = roundToInt16(endIndex);
    for (int k = startIndex; k <= endPayment; ++k) {
      walkPayment(table, columns, k, last, {.month = roundToInt16(month), .calendarYear = calendarYear}, totals, sink,
                  step);
      month = month + 1.0f;
    }
    startIndex = roundToInt16(endIndex + 1.0f);
    month = 1;
    endIndex = endIndex + 12.0f;

    closeYear(totals, taxRate);
    calendarYear = calendarYear + 1.0f;

    const bool lastYear = y == yearCount;
    if (!sink.endYear(totals, lastYear) || lastYear) break;
    sink.beginYear();
  }
  sink.finish();
}

template void walkCalendarYears(const AmortizationTable&, const LoanTerms&, ScheduleSink&);
template void walkCalendarYears(const ExactAmortizationTable&, const LoanTerms&, ScheduleSinkOf<ExactCents>&);

template <class A>
typename A::Rate effectiveInterestPercentOf(const LoanTerms& terms) {
  const TermFigures<A> figures = figuresOf(terms, A{});
  return afterTaxPercent(figures.annualRate, figures.taxRate);
}

template float effectiveInterestPercentOf<SinglePrecision>(const LoanTerms&);
template Decimal effectiveInterestPercentOf<ExactCents>(const LoanTerms&);

float effectiveInterestPercent(const LoanTerms& terms) {
  return effectiveInterestPercentOf<SinglePrecision>(terms);
}

}  // namespace qx
