#pragma once

#include <string>
#include <string_view>

#include "schedule/amortization.h"
#include "schedule/loan_terms.h"
#include "schedule/schedule_sink.h"
#include "text/line_writer.h"

namespace qx {

// The lines of a schedule that the screen and the paper both show, written
// once for both. Every function writes whole lines, each with its line end.

// The rules of a schedule, built once per run.
struct RuleTexts {
  std::string starRule;    // 30 asterisks
  std::string dashRule;    // a full line of hyphens
  std::string equalsRule;  // a full line of equals signs
};
RuleTexts makeRuleTexts();

// Where the two tax note rows start.
struct TaxNoteIndent {
  std::string_view noteRow;  // the whole NOTE row
  std::string_view ofStart;  // the start of the row that names the rate and term
};

// Whether the schedule shows the tax savings: a tax rate of 0 leaves them out.
bool taxProjected(const LoanTerms& terms);

// The functions that show figures are written once over the arithmetic A
// (SinglePrecision or ExactCents): only the values differ.

// Amount, interest rate, loan period and marginal tax rate, one row each.
template <class A>
void writeLoanTerms(LineWriter& out, const LoanTerms& terms, A);
// "THERE WILL BE n PAYMENTS OF ... AND 1 PAYMENT OF ...", starting with
// `countMask`.
template <class A>
void writePaymentCount(LineWriter& out, std::string_view countMask, const AmortizationTableOf<A>& table);
// The two heading rows of the payment columns.
void writeColumnHeads(LineWriter& out);
// Month, year, payment, principal, interest and balance: 77 columns.
template <class A>
void writePaymentLine(LineWriter& out, const ScheduleLineOf<A>& line);
// The rule, the year's and the to-date totals, an empty row, the two tax
// saving rows when the tax is projected, and an empty row.
template <class A>
void writeYearTotals(LineWriter& out, const RuleTexts& rules, const YearTotalsOf<A>& totals,
                     bool withTaxSavings);
// The NOTE row and the row that names the tax rate and the term.
template <class A>
void writeTaxNote(LineWriter& out, const TaxNoteIndent& indent, const LoanTerms& terms, A);
// An empty row and the three rows on the after-tax interest rate.
template <class A>
void writeEffectiveRateNote(LineWriter& out, const LoanTerms& terms, A);
// Ten asterisks in columns 36 to 45.
void writeAsteriskRow(LineWriter& out);
// The star rules around "END OF SCHEDULE".
void writeEndOfSchedule(LineWriter& out, const RuleTexts& rules);

}  // namespace qx
