/*
 * Draws the paged schedule on the console, with the differences between the two loan kinds held as
 * data in a ScreenLayout rather than as branches. showTerms puts up the summary page,
 * showPaymentCount completes it once the table exists, and the sink calls then draw one page per
 * year. Both showPaymentCount and endYear end in pause, which stores the key in stopKey_; finish
 * reads that key and the tax setting to choose which closing steps run.
 */
#include "screen/screen_report.h"

namespace qx {
namespace {

// Clears first, so the last year page is gone before the closing rows. The asterisk row and the
// prompt share one condition and appear or vanish together, and the end row stays on the screen.
constexpr ClosingStep kConventionalClosing[] = {
    {ClosingAction::clearScreen},
    {ClosingAction::blankRows, ClosingCondition::always, 4},
    {ClosingAction::notes, ClosingCondition::taxProjected},
    {ClosingAction::blankRows, ClosingCondition::taxProjected, 2},
    {ClosingAction::asteriskRow, ClosingCondition::asksForReturn},
    {ClosingAction::blankRows, ClosingCondition::asksForReturn, 1},
    {ClosingAction::returnPrompt, ClosingCondition::asksForReturn},
    {ClosingAction::blankRows, ClosingCondition::asksForReturn, 1},
    {ClosingAction::blankRows, ClosingCondition::always, 4},
    {ClosingAction::endOfScheduleRow},
};

// The two line ends first end the prompt row left by an ending pause, so the
// year page stays on the screen unless the notes clear it.
constexpr ClosingStep kBalloonClosing[] = {
    {ClosingAction::blankRows, ClosingCondition::always, 2},
    {ClosingAction::clearScreen, ClosingCondition::taxProjected},
    {ClosingAction::blankRows, ClosingCondition::taxProjected, 4},
    {ClosingAction::notes, ClosingCondition::taxProjected},
    {ClosingAction::blankRows, ClosingCondition::always, 1},
    {ClosingAction::asteriskRow},
    {ClosingAction::blankRows, ClosingCondition::always, 1},
    {ClosingAction::blankRows, ClosingCondition::always, 4},
    {ClosingAction::returnPrompt, ClosingCondition::asksForReturn},
    {ClosingAction::clearScreen},
};

constexpr std::string_view kWaitNotice = "              ** PLEASE WAIT, SCHEDULE IS BEING CALCULATED **";
constexpr std::string_view kWrongKeyRow = "ERROR IN ENTRY - Please type P or S only";

}  // namespace

// Refusing keys needs the prompt's line ended: the first blank row in pause would otherwise only
// finish the prompt row. The three tabs in returnPrompt reach column 25 with stops at eight
// columns.
const ScreenLayout kConventionalScreenLayout{
    .titleRow = "   CONVENTIONAL LOAN AMORTIZATION SCHEDULE",
    .underlineRow = "   =======================================",
    .blankRowsBeforeWaitNotice = 2,
    .blankRowAfterCountRules = false,
    .countMask = "      THERE WILL BE ###",
    .pausePrompt = "               Type P to proceed, type S to end schedule.",
    .pausePromptEndsLine = true,
    .refusesOtherKeys = true,
    .taxNote = {.noteRow = "               NOTE: EFFECTIVE TAX SAVING ASSUMES LEVEL TAX BRACKET",
                .ofStart = "                     OF"},
    .returnPrompt = "\t\t\tPress RETURN to continue ",
    .closingPage = kConventionalClosing,
};

const ScreenLayout kBalloonScreenLayout{
    .titleRow = "   BALLOON AMORTIZATION SCHEDULE",
    .underlineRow = "   =============================",
    .blankRowsBeforeWaitNotice = 3,
    .blankRowAfterCountRules = true,
    .countMask = "   THERE WILL BE ###",
    .pausePrompt = "                    Type P to proceed, type S to end schedule.",
    .pausePromptEndsLine = false,
    .refusesOtherKeys = false,
    .taxNote = {.noteRow = "     NOTE: EFFECTIVE TAX SAVING ASSUMES LEVEL TAX BRACKET",
                .ofStart = "           OF"},
    .returnPrompt = "                       Press RETURN to continue  ",
    .closingPage = kBalloonClosing,
};

namespace {

bool isKey(const std::string& key, std::string_view upper, std::string_view lower) {
  return key == upper || key == lower;
}

}  // namespace

// Console and layout are held by reference and must outlive the report; the terms are copied.
template <class A>
ScreenReportOf<A>::ScreenReportOf(Console& console, const ScreenLayout& layout, const LoanTerms& terms)
    : console_(console), layout_(layout), terms_(terms), rules_(makeRuleTexts()) {}

template <class A>
void ScreenReportOf<A>::blankRows(int count) {
  for (int i = 0; i < count; ++i) console_.endLine();
}

// The notice lands on row 12 or 13: two title rows, three blanks, four rows of terms, then two or
// three blanks.
template <class A>
void ScreenReportOf<A>::showTerms() {
  console_.clear();
  console_.printLine(layout_.titleRow);
  console_.printLine(layout_.underlineRow);
  blankRows(3);
  writeLoanTerms(console_, terms_, A{});
  blankRows(layout_.blankRowsBeforeWaitNotice);
  console_.printLine(kWaitNotice);
}

// Erases the wait notice at fixed positions. On the conventional page it sits on row 12 and is
// blanked; on the balloon page it sits on row 13, where the dash rule overwrites it. A change in
// the rows of showTerms has to be matched here.
template <class A>
bool ScreenReportOf<A>::showPaymentCount(const AmortizationTableOf<A>& table) {
  // 79 blanks, so that the row ends without the wrap an 80th would cause.
  console_.moveCursor(12, 1);
  console_.blanks(79);
  console_.endLine();
  console_.printLine(rules_.dashRule);
  if (layout_.blankRowAfterCountRules) blankRows(1);
  writePaymentCount(console_, layout_.countMask, table);
  blankRows(1);
  console_.printLine(rules_.dashRule);
  if (layout_.blankRowAfterCountRules) blankRows(1);
  return pause();
}

// Starts at the cursor without clearing, relying on the P of the previous pause to have emptied
// the page.
template <class A>
void ScreenReportOf<A>::beginYear() { writeColumnHeads(console_); }

template <class A>
void ScreenReportOf<A>::paymentLine(const ScheduleLineOf<A>& line) { writePaymentLine(console_, line); }

// The last year's page ends in the same pause as every other.
template <class A>
bool ScreenReportOf<A>::endYear(const YearTotalsOf<A>& totals, bool /*lastYear*/) {
  writeYearTotals(console_, rules_, totals, taxProjected(terms_));
  return pause();
}

// Returns true for P or p after clearing the page, and false with the page left standing. Layouts
// that refuse other keys loop until P or S; the others take the first key as the answer.
template <class A>
bool ScreenReportOf<A>::pause() {
  for (;;) {
    console_.print(layout_.pausePrompt);
    if (layout_.pausePromptEndsLine) console_.endLine();
    // Each key replaces the last, so after x then S the closing page sees S.
    stopKey_ = console_.readKey();
    if (isKey(stopKey_, "P", "p")) {
      console_.clear();
      return true;
    }
    if (!layout_.refusesOtherKeys || isKey(stopKey_, "S", "s")) return false;
    // The page stays; the error and a fresh prompt go below it.
    blankRows(1);
    console_.printLine(kWrongKeyRow);
    blankRows(1);
  }
}

// Only a deliberate S with no tax notes to read skips the RETURN prompt.
template <class A>
bool ScreenReportOf<A>::asksForReturn() const {
  // Untaxed S gives false; taxed S, or P on the last page, gives true.
  return !(isKey(stopKey_, "S", "s") && !taxProjected(terms_));
}

template <class A>
void ScreenReportOf<A>::showNotes() {
  writeTaxNote(console_, layout_.taxNote, terms_, A{});
  writeEffectiveRateNote(console_, terms_, A{});
}

template <class A>
void ScreenReportOf<A>::finish() {
  for (const ClosingStep& step : layout_.closingPage) {
    if (step.condition == ClosingCondition::taxProjected && !taxProjected(terms_)) continue;
    if (step.condition == ClosingCondition::asksForReturn && !asksForReturn()) continue;
    switch (step.action) {
      case ClosingAction::clearScreen:
        console_.clear();
        break;
      case ClosingAction::blankRows:
        blankRows(step.count);
        break;
      case ClosingAction::notes:
        showNotes();
        break;
      case ClosingAction::asteriskRow:
        writeAsteriskRow(console_);
        break;
      case ClosingAction::returnPrompt:
        // Any whole number, or none, lets the program go on; its value is unused.
        console_.askInteger(layout_.returnPrompt, false);
        break;
      case ClosingAction::endOfScheduleRow:
        writeEndOfSchedule(console_, rules_);
        break;
    }
  }
}

// The templates are defined in this source, so each arithmetic in use needs its own instantiation
// here.
template class ScreenReportOf<SinglePrecision>;
template class ScreenReportOf<ExactCents>;

}  // namespace qx
