#include "schedule/calendar_walk.h"

#include <algorithm>
#include <cstdint>

#include "arithmetic/single_math.h"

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
  const float lastAsNumber = static_cast<float>(last);
  const float firstMonth = wholeFirstMonth(terms.firstMonth);

  float endIndex = 12.0f - firstMonth + 1.0f;
  sink.beginYear();
  const float yearCount = calendarYearsHolding(last, roundToInt16(endIndex));
  int16_t startIndex = 1;
  float month = firstMonth;
  float calendarYear = terms.firstYear;
  YearTotalsOf<A> totals;

  for (float y = 1; y <= yearCount; y = y + 1.0f) {
    totals.yearPrincipal = Money{};
    totals.yearInterest = Money{};
    if (endIndex > lastAsNumber) endIndex = lastAsNumber;
    const int16_t endPayment = roundToInt16(endIndex);
    for (int k = startIndex; k <= endPayment; ++k) {
      totals.yearPrincipal = totals.yearPrincipal + table.principal[k];
      totals.yearInterest = totals.yearInterest + table.interest[k];
      ScheduleLineOf<A> line;
      line.month = roundToInt16(month);
      line.monthName = monthNames[line.month];
      line.calendarYear = calendarYear;
      line.paymentAmount = k == last ? table.finalPayment : table.levelPayment + table.extra[k];
      line.principal = table.principal[k];
      line.interest = table.interest[k];
      line.balance = table.balance[k];
      line.extra = table.extra[k];
      sink.paymentLine(line);
      month = month + 1.0f;
    }
    startIndex = roundToInt16(endIndex + 1.0f);
    month = 1;
    endIndex = endIndex + 12.0f;

    totals.toDatePrincipal = totals.toDatePrincipal + totals.yearPrincipal;
    totals.toDateInterest = totals.toDateInterest + totals.yearInterest;
    addTaxSavings(totals, taxRate);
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
