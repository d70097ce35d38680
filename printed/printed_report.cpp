/*
 * Prints a loan amortization schedule as paged text, from the title block through yearly tables
 * and totals to a closing note. Printing methods build a line from pieces with print, tabTo or
 * printMasked, then end it through countedLine, which feeds countLine, where page breaks are made.
 * lineCount_, pageLimit_ and pageNumber_ carry the paging from call to call. beginCopy sets them
 * and so comes before the rest of each copy; endCopy and endRun supply the feeds that the line
 * count does not.
 */
#include "printed/printed_report.h"

#include <utility>

#include "schedule/calendar_walk.h"

namespace qx {
namespace {

constexpr int kDateColumn = 55;
constexpr int kPageColumn = 73;
constexpr std::string_view kContinuationTitle = "AMORTIZATION SCHEDULE FOR: ";
constexpr std::string_view kMoneyColumn = "     $$#####,.##";

}  // namespace

// The star rule is 30 wide because two of them enclose the 20 characters of SCHEDULE OF PAYMENTS:
// 30 + 20 + 30 fills the same 80 columns as the other rules.
RuleTexts makeRuleTexts() {
  return RuleTexts{std::string(30, '*'), std::string(80, '-'), std::string(80, '=')};
}

PrintedScheduleReport::PrintedScheduleReport(Printer& printer, DateService& date,
                                             const RuleTexts& rules, ScheduleAddress address,
                                             const LoanTerms& terms, PrintedReportStyle style)
    : printer_(printer),
      date_(date),
      rules_(rules),
      address_(std::move(address)),
      terms_(terms),
      style_(style) {}

// Ends the line already begun by print or printMasked, if there is one, so an empty text is enough
// to finish it. Counting comes after the line end, so a page break cannot split a line.
void PrintedScheduleReport::countedLine(std::string_view text) {
  printer_.printLine(text);
  countLine();
}

void PrintedScheduleReport::countLine() {
  ++lineCount_;
  // Tests for reaching or passing the limit, not for equality, because printClosingBlock adds
  // several lines at once and can step over it.
  if (pageLimit_ > lineCount_) return;
  ++pageNumber_;
  for (int16_t i = 0; i < style_.blankLinesBeforePageFeed; ++i) printer_.printLine();
  printer_.formFeed();
  // Heading and rule go straight to the printer: lineCount_ is still at the limit here, so
  // countedLine would start another page break from inside this one.
  printContinuationHeading();
  printer_.printLine(rules_.equalsRule);
  // A continuation page starts at 6, not 0, so it breaks after pageLimit_ - 6 further counted
  // lines, while the first page has the full pageLimit_.
  lineCount_ = 6;
  printer_.printLine();
  printer_.printLine();
}

void PrintedScheduleReport::printContinuationHeading() {
  printer_.print(kContinuationTitle);
  printer_.print(address_.scheduleName);
  // A name too long for the date column pushes date and page to the next
  // line; that line is not counted.
  printer_.tabTo(kDateColumn);
  printer_.print(dateText(date_.today()));
  printer_.tabTo(kPageColumn);
  printer_.print("PAGE");
  printer_.printNumber(pageNumber_);
  printer_.endLine();
}

void PrintedScheduleReport::beginCopy() {
  lineCount_ = 0;
  pageLimit_ = kPageLimit;
  pageNumber_ = 1;
  // Comes after the resets because the title block counts its own lines. It prints PAGE 1 as fixed
  // text, matching pageNumber_; the first break raises that to 2 before the heading shows it.
  printTitleBlock();
}

void PrintedScheduleReport::printTitleBlock() {
  printer_.print("   AMORTIZATION SCHEDULE FOR");
  printer_.tabTo(kPageColumn);
  countedLine("PAGE 1");
  countedLine("   =========================");
  countedLine();
  printer_.print("   ");
  countedLine(address_.scheduleName);
  printer_.print("   ");
  countedLine(address_.streetAddress);
  printer_.print("   ");
  countedLine(address_.cityStateZip);
  countedLine();
  printer_.print("   DATE: ");
  countedLine(dateText(date_.today()));
  countedLine();
  printer_.printMasked("                    AMOUNT OF LOAN: $$#######,.##", {terms_.loanAmount});
  countedLine();
  // Rates are held as fractions and printed as percentages: 0.095 prints as 9.5.
  printer_.printMasked("                    INTEREST RATE: ##.##%", {terms_.annualRate * 100.0f});
  countedLine();
  printer_.printMasked("                    LOAN PERIOD: ## YEARS", {terms_.termYears});
  countedLine();
  printer_.printMasked("                    MARGINAL TAX RATE: ##%", {terms_.taxRate * 100.0f});
  countedLine();
  countedLine();
  countedLine();
  // Counts a line that is not printed, so with this style the first page breaks one line earlier.
  if (style_.titleBlockExtraCount) countLine();
}

void PrintedScheduleReport::printPaymentSummary(const AmortizationTable& table) {
  countedLine(rules_.dashRule);
  countedLine();
  // The last payment is stated separately with its own amount: a paymentCount of 360 gives 359
  // level payments and 1 final one.
  printer_.printMasked("   THERE WILL BE ###", {table.paymentCount - 1.0f});
  printer_.printMasked(" PAYMENTS OF $$###,.##", {table.levelPayment});
  printer_.printMasked(" AND 1 PAYMENT OF $$#####,.##", {table.finalPayment});
  countedLine();
  countedLine();
  countedLine(rules_.dashRule);
  countedLine();
  printer_.print(rules_.starRule);
  printer_.print("SCHEDULE OF PAYMENTS");
  countedLine(rules_.starRule);
  countedLine();
  countedLine();
}

void PrintedScheduleReport::beginYear() {
  countedLine();
  countedLine("             PAYMENT                  PRINCIPAL      INTEREST        BALANCE");
  countedLine("   --------------------------         ---------      --------        -------");
}

void PrintedScheduleReport::paymentLine(const ScheduleLine& line) {
  printer_.printMaskedText("   \\  \\", line.monthName);
  printer_.printMasked("   ####", {line.calendarYear});
  printer_.printMasked("    $$#####,.##", {line.paymentAmount});
  // One mask serves all three values, each taking the next 16 columns.
  printer_.printMasked(kMoneyColumn, {line.principal, line.interest, line.balance});
  countedLine();
}

bool PrintedScheduleReport::endYear(const YearTotals& totals, bool /*lastYear*/) {
  countedLine(rules_.dashRule);
  // This label is 29 columns wide, as are month, year and payment in paymentLine (7 + 7 + 15), so
  // the totals stand under PRINCIPAL and INTEREST. Changing either width breaks the alignment.
  printer_.print("        TOTAL PAID FOR YEAR -");
  printer_.printMasked(kMoneyColumn, {totals.yearPrincipal, totals.yearInterest});
  countedLine();
  printer_.print("        TOTAL PAID TO DATE  -");
  printer_.printMasked(kMoneyColumn, {totals.toDatePrincipal, totals.toDateInterest});
  countedLine();
  countedLine();
  // Without a tax rate the two saving lines are left out and not counted: the block takes 6 lines
  // instead of 8.
  if (terms_.taxRate != 0) {
    printer_.printMasked("             EFFECTIVE TAX SAVING CURRENT YEAR -  $$#####,.##",
                         {totals.yearTaxSaving});
    countedLine();
    printer_.printMasked("             EFFECTIVE TAX SAVING TO DATE ------  $$#####,.##",
                         {totals.toDateTaxSaving});
    countedLine();
  }
  countedLine();
  countedLine();
  return true;
}

void PrintedScheduleReport::finish() {
  countedLine();
  countedLine();
  if (terms_.taxRate != 0) {
    countedLine("     NOTE: EFFECTIVE TAX SAVING ASSUMES LEVEL TAX BRACKET");
    printer_.print("           OF");
    printer_.printNumber(terms_.taxRate * 100.0f);
    printer_.print("% FOR ENTIRE ");
    printer_.printNumber(terms_.termYears);
    countedLine("YEAR TERM OF THE LOAN");
  }
  printClosingBlock();
  printer_.blanks(35);
  countedLine("**********");
  countedLine();
}

// Four lines counted as one step, so no page break falls inside them.
void PrintedScheduleReport::printClosingBlock() {
  printer_.printLine();
  printer_.print("\tEFFECTIVE INTEREST RATE ON LOAN IN VIEW OF");
  printer_.printNumber(terms_.taxRate * 100.0f);
  printer_.printLine("% TAX BRACKET");
  printer_.print("\tIS");
  printer_.printNumber(effectiveInterestPercent(terms_));
  printer_.printLine("%.  ***WARNING*** THIS IS ONLY TRUE IF ALL OF THE");
  printer_.printLine("\tINVESTOR'S STANDARD DEDUCTIONS HAVE BEEN USED.");
  // Three here and one in countLine make the four lines printed. From pageLimit_ - 1 the count
  // reaches pageLimit_ + 3, and the break follows the whole block.
  lineCount_ += 3;
  countLine();
}

void PrintedScheduleReport::endCopy(bool anotherCopyFollows) {
  // Feeds only between copies, so the next title block starts on a new page; the last copy's page
  // is left to endRun, which avoids feeding twice.
  if (anotherCopyFollows) printer_.formFeed();
}

void PrintedScheduleReport::endRun() { printer_.formFeed(); }

}  // namespace qx
