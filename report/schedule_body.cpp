/*
 * Writes the rows of a schedule to a LineWriter by filling picture masks with figures. printMasked
 * leaves the row open, so several masks can build one row until endLine closes it. The functions
 * keep no state between calls, and the order of the pieces is up to the caller. Those that show
 * figures are templates over the arithmetic, defined here and instantiated at the end for the two
 * kinds in use.
 */
#include "report/schedule_body.h"

#include "schedule/calendar_walk.h"
#include "text/columns.h"

namespace qx {
namespace {

// The masks of the schedule, read once.
const PictureMask kMoneyColumn("     $$#####,.##");
const PictureMask kAmountOfLoan("                    AMOUNT OF LOAN: $$#######,.##");
const PictureMask kInterestRate("                    INTEREST RATE: ##.##%");
const PictureMask kLoanPeriod("                    LOAN PERIOD: ## YEARS");
const PictureMask kMarginalTaxRate("                    MARGINAL TAX RATE: ##%");
// This mask and the next begin with a blank because they continue the row that the count mask
// starts.
const PictureMask kPayments(" PAYMENTS OF $$###,.##");
const PictureMask kFinalPayment(" AND 1 PAYMENT OF $$#####,.##");
// Each doubled backslash is one character in the mask, so the field runs from one backslash to the
// other, four columns in all.
const PictureMask kMonth("   \\  \\");
const PictureMask kYear("   ####");
const PictureMask kPaymentColumn("    $$#####,.##");
const PictureMask kTaxSavingYear("             EFFECTIVE TAX SAVING CURRENT YEAR -  $$#####,.##");
const PictureMask kTaxSavingToDate("             EFFECTIVE TAX SAVING TO DATE ------  $$#####,.##");

}  // namespace

RuleTexts makeRuleTexts() {
  // The parentheses matter: std::string{30, '*'} would be a string of two characters. The values
  // follow the order in which RuleTexts declares its fields.
  return RuleTexts{std::string(30, '*'), std::string(kColumns, '-'), std::string(kColumns, '=')};
}

// As the office machine decided it: on the float it read.
bool taxProjected(const LoanTerms& terms) { return singleFigure(terms.taxRate) != 0.0f; }

// The unnamed last parameter only selects the arithmetic, since LoanTerms is the same type for
// both and A could not be deduced from it.
template <class A>
void writeLoanTerms(LineWriter& out, const LoanTerms& terms, A) {
  const TermFigures<A> figures = figuresOf(terms, A{});
  out.printMasked(kAmountOfLoan, {figures.loanAmount});
  out.endLine();
  out.printMasked(kInterestRate, {percentOf(figures.annualRate)});
  out.endLine();
  out.printMasked(kLoanPeriod, {terms.termYears});
  out.endLine();
  out.printMasked(kMarginalTaxRate, {percentOf(figures.taxRate)});
  out.endLine();
}

template <class A>
void writePaymentCount(LineWriter& out, std::string_view countMask, const AmortizationTableOf<A>& table) {
  // The last payment is named apart with its own amount, so a count of 360 prints as 359 here,
  // followed by the 1 of the final mask.
  out.printMasked(countMask, {table.paymentCount - 1.0f});
  out.printMasked(kPayments, {table.levelPayment});
  out.printMasked(kFinalPayment, {table.finalPayment});
  out.endLine();
}

void writeColumnHeads(LineWriter& out) {
  out.printLine("             PAYMENT                  PRINCIPAL      INTEREST        BALANCE");
  out.printLine("   --------------------------         ---------      --------        -------");
}

template <class A>
void writePaymentLine(LineWriter& out, const ScheduleLineOf<A>& line) {
  // The masks add up to the row's width: 7 for the month, 7 for the year, 15 for the payment and 3
  // times 16 for the money columns, 77 in all. The money mask has a single field and is used again
  // for each of its three values. Changing a mask moves the figures away from the column heads and
  // the year totals.
  out.printMaskedText(kMonth, line.monthName);
  out.printMasked(kYear, {line.calendarYear});
  out.printMasked(kPaymentColumn, {line.paymentAmount});
  out.printMasked(kMoneyColumn, {line.principal, line.interest, line.balance});
  out.endLine();
}

template <class A>
void writeYearTotals(LineWriter& out, const RuleTexts& rules, const YearTotalsOf<A>& totals,
                     bool withTaxSavings) {
  out.printLine(rules.dashRule);
  // This text and the one for the totals to date are each 29 columns wide, the same as month, year
  // and payment together (7 + 7 + 15). That puts the totals under principal and interest.
  out.print("        TOTAL PAID FOR YEAR -");
  out.printMasked(kMoneyColumn, {totals.yearPrincipal, totals.yearInterest});
  out.endLine();
  out.print("        TOTAL PAID TO DATE  -");
  out.printMasked(kMoneyColumn, {totals.toDatePrincipal, totals.toDateInterest});
  out.endLine();
  // The call before ended the totals row, so this one leaves an empty row. Without the tax rows,
  // the last endLine makes it two in a row.
  out.endLine();
  if (withTaxSavings) {
    out.printMasked(kTaxSavingYear, {totals.yearTaxSaving});
    out.endLine();
    out.printMasked(kTaxSavingToDate, {totals.toDateTaxSaving});
    out.endLine();
  }
  out.endLine();
}

template <class A>
void writeTaxNote(LineWriter& out, const TaxNoteIndent& indent, const LoanTerms& terms, A) {
  out.printLine(indent.noteRow);
  // ofStart ends in the middle of the sentence, and the rate follows on the same row; any blank
  // between them has to come from it or from printNumber.
  out.print(indent.ofStart);
  out.printNumber(percentOf(taxRateOf(terms, A{})));
  out.print("% FOR ENTIRE ");
  out.printNumber(terms.termYears);
  out.printLine("YEAR TERM OF THE LOAN");
}

template <class A>
void writeEffectiveRateNote(LineWriter& out, const LoanTerms& terms, A) {
  out.endLine();
  out.print("\tEFFECTIVE INTEREST RATE ON LOAN IN VIEW OF");
  out.printNumber(percentOf(taxRateOf(terms, A{})));
  out.printLine("% TAX BRACKET");
  out.print("\tIS");
  // A is named outright because terms alone cannot tell it. The result is printed as it comes,
  // while the tax rate above goes through percentOf first.
  out.printNumber(effectiveInterestPercentOf<A>(terms));
  out.printLine("%.  ***WARNING*** THIS IS ONLY TRUE IF ALL OF THE");
  out.printLine("\tINVESTOR'S STANDARD DEDUCTIONS HAVE BEEN USED.");
}

void writeAsteriskRow(LineWriter& out) {
  out.blanks(35);
  out.printLine("**********");
}

void writeEndOfSchedule(LineWriter& out, const RuleTexts& rules) {
  // The row is 30 + 15 + 30 = 75 columns wide.
  out.print(rules.starRule);
  out.print("END OF SCHEDULE");
  out.printLine(rules.starRule);
}

// The template bodies are visible only in this file, so other files can link only to the versions
// instantiated here. A new function needs a line in both blocks, and a new arithmetic needs a
// block of its own.
template void writeLoanTerms(LineWriter&, const LoanTerms&, SinglePrecision);
template void writePaymentCount(LineWriter&, std::string_view, const AmortizationTableOf<SinglePrecision>&);
template void writePaymentLine(LineWriter&, const ScheduleLineOf<SinglePrecision>&);
template void writeYearTotals(LineWriter&, const RuleTexts&, const YearTotalsOf<SinglePrecision>&, bool);
template void writeTaxNote(LineWriter&, const TaxNoteIndent&, const LoanTerms&, SinglePrecision);
template void writeEffectiveRateNote(LineWriter&, const LoanTerms&, SinglePrecision);

template void writeLoanTerms(LineWriter&, const LoanTerms&, ExactCents);
template void writePaymentCount(LineWriter&, std::string_view, const AmortizationTableOf<ExactCents>&);
template void writePaymentLine(LineWriter&, const ScheduleLineOf<ExactCents>&);
template void writeYearTotals(LineWriter&, const RuleTexts&, const YearTotalsOf<ExactCents>&, bool);
template void writeTaxNote(LineWriter&, const TaxNoteIndent&, const LoanTerms&, ExactCents);
template void writeEffectiveRateNote(LineWriter&, const LoanTerms&, ExactCents);

}  // namespace qx
