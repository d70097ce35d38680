#pragma once

#include <array>
#include <string_view>

#include "schedule/amortization.h"
#include "schedule/loan_terms.h"
#include "schedule/schedule_sink.h"

namespace qx {

// Indexed 1 to 12; index 0 is unused.
extern const std::array<std::string_view, 13> monthNames;

// Cuts the table into calendar years from the first payment's month and
// year, and feeds them with their totals and tax savings to `sink`. A
// year's tax saving is its interest times the tax rate; in exact
// arithmetic rounded to the cent, and the savings to date their sum.
template <class A>
void walkCalendarYears(const AmortizationTableOf<A>& table, const LoanTerms& terms, ScheduleSinkOf<A>& sink);

// The after-tax interest rate in percent: (1 - taxRate) x annualRate x 100.
float effectiveInterestPercent(const LoanTerms& terms);
template <class A>
typename A::Rate effectiveInterestPercentOf(const LoanTerms& terms);

}  // namespace qx
