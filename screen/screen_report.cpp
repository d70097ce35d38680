#include "screen/screen_report.h"

#include <span>
#include <string_view>

#include "schedule/calendar_walk.h"

namespace qx {

namespace {

// The closing page is a short script per kind: which rows, in which order,
// and which of them depend on the tax projection or on the RETURN prompt.
enum class ClosingAction { clearScreen, blankRows, notes, asteriskRow, returnPrompt, endOfScheduleRow };
enum class ClosingCondition { always, taxProjected, asksForReturn };

struct ClosingStep {
  ClosingAction action;
  ClosingCondition condition = ClosingCondition::always;
  int count = 1;  // rows, for blankRows
};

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
constexpr std::string_view kPaymentsMask = " PAYMENTS OF $$###,.##";
constexpr std::string_view kFinalPaymentMask = " AND 1 PAYMENT OF $$#####,.##";
constexpr std::string_view kAmountColumnsMask = "     $$#####,.##";
constexpr std::string_view kWrongKeyRow = "ERROR IN ENTRY - Please type P or S only";

}  // namespace

struct ScreenReportSettings {
  std::string_view titleRow;
  std::string_view underlineRow;
  int blankRowsBeforeWaitNotice;
  bool blankRowAfterCountRules;
  std::string_view countMask;
  std::string_view pausePrompt;
  bool pausePromptEndsLine;
  // Conventional pauses accept only P or S; balloon pauses end on any key but P.
  bool refusesOtherKeys;
  std::string_view noteRow;
  std::string_view noteOfStart;
  std::string_view returnPrompt;
  std::span<const ClosingStep> closingPage;
};

namespace {

const ScreenReportSettings kConventionalSettings{
    .titleRow = "   CONVENTIONAL LOAN AMORTIZATION SCHEDULE",
    .underlineRow = "   =======================================",
    .blankRowsBeforeWaitNotice = 2,
    .blankRowAfterCountRules = false,
    .countMask = "      THERE WILL BE ###",
    .pausePrompt = "               Type P to proceed, type S to end schedule.",
    .pausePromptEndsLine = true,
    .refusesOtherKeys = true,
    .noteRow = "               NOTE: EFFECTIVE TAX SAVING ASSUMES LEVEL TAX BRACKET",
    .noteOfStart = "                     OF",
    .returnPrompt = "\t\t\tPress RETURN to continue ",
    .closingPage = kConventionalClosing,
};

const ScreenReportSettings kBalloonSettings{
    .titleRow = "   BALLOON AMORTIZATION SCHEDULE",
    .underlineRow = "   =============================",
    .blankRowsBeforeWaitNotice = 3,
    .blankRowAfterCountRules = true,
    .countMask = "   THERE WILL BE ###",
    .pausePrompt = "                    Type P to proceed, type S to end schedule.",
    .pausePromptEndsLine = false,
    .refusesOtherKeys = false,
    .noteRow = "     NOTE: EFFECTIVE TAX SAVING ASSUMES LEVEL TAX BRACKET",
    .noteOfStart = "           OF",
    .returnPrompt = "                       Press RETURN to continue  ",
    .closingPage = kBalloonClosing,
};

const ScreenReportSettings& settingsFor(LoanKind kind) {
  return kind == LoanKind::balloon ? kBalloonSettings : kConventionalSettings;
}

bool isKey(const std::string& key, std::string_view upper, std::string_view lower) {
  return key == upper || key == lower;
}

}  // namespace

ScreenReport::ScreenReport(Console& console, const LoanTerms& terms)
    : console_(console),
      settings_(settingsFor(terms.kind)),
      terms_(terms),
      dashRule_(80, '-'),
      starRule_(30, '*') {}

void ScreenReport::blankRows(int count) {
  for (int i = 0; i < count; ++i) console_.endLine();
}

void ScreenReport::showTerms() {
  console_.clear();
  console_.printLine(settings_.titleRow);
  console_.printLine(settings_.underlineRow);
  blankRows(3);
  console_.printMasked("                    AMOUNT OF LOAN: $$#######,.##", {terms_.loanAmount});
  console_.endLine();
  console_.printMasked("                    INTEREST RATE: ##.##%", {terms_.annualRate * 100.0f});
  console_.endLine();
  console_.printMasked("                    LOAN PERIOD: ## YEARS", {terms_.termYears});
  console_.endLine();
  console_.printMasked("                    MARGINAL TAX RATE: ##%", {terms_.taxRate * 100.0f});
  console_.endLine();
  blankRows(settings_.blankRowsBeforeWaitNotice);
  console_.printLine(kWaitNotice);
}

bool ScreenReport::showPaymentCount(const AmortizationTable& table) {
  // 79 blanks, so that the row ends without the wrap an 80th would cause.
  console_.moveCursor(12, 1);
  console_.blanks(79);
  console_.endLine();
  console_.printLine(dashRule_);
  if (settings_.blankRowAfterCountRules) blankRows(1);
  console_.printMasked(settings_.countMask, {table.paymentCount - 1.0f});
  console_.printMasked(kPaymentsMask, {table.levelPayment});
  console_.printMasked(kFinalPaymentMask, {table.finalPayment});
  console_.endLine();
  blankRows(1);
  console_.printLine(dashRule_);
  if (settings_.blankRowAfterCountRules) blankRows(1);
  return pause();
}

void ScreenReport::beginYear() {
  console_.printLine("             PAYMENT                  PRINCIPAL      INTEREST        BALANCE");
  console_.printLine("   --------------------------         ---------      --------        -------");
}

void ScreenReport::paymentLine(const ScheduleLine& line) {
  console_.printMaskedText("   \\  \\", line.monthName);
  console_.printMasked("   ####", {line.calendarYear});
  console_.printMasked("    $$#####,.##", {line.paymentAmount});
  console_.printMasked(kAmountColumnsMask, {line.principal, line.interest, line.balance});
  console_.endLine();
}

// The last year's page ends in the same pause as every other.
bool ScreenReport::endYear(const YearTotals& totals, bool /*lastYear*/) {
  console_.printLine(dashRule_);
  console_.print("        TOTAL PAID FOR YEAR -");
  console_.printMasked(kAmountColumnsMask, {totals.yearPrincipal, totals.yearInterest});
  console_.endLine();
  console_.print("        TOTAL PAID TO DATE  -");
  console_.printMasked(kAmountColumnsMask, {totals.toDatePrincipal, totals.toDateInterest});
  console_.endLine();
  blankRows(1);
  if (taxProjected()) {
    console_.printMasked("             EFFECTIVE TAX SAVING CURRENT YEAR -  $$#####,.##",
                         {totals.yearTaxSaving});
    console_.endLine();
    console_.printMasked("             EFFECTIVE TAX SAVING TO DATE ------  $$#####,.##",
                         {totals.toDateTaxSaving});
    console_.endLine();
  }
  blankRows(1);
  return pause();
}

bool ScreenReport::pause() {
  for (;;) {
    console_.print(settings_.pausePrompt);
    if (settings_.pausePromptEndsLine) console_.endLine();
    stopKey_ = console_.readKey();
    if (isKey(stopKey_, "P", "p")) {
      console_.clear();
      return true;
    }
    if (!settings_.refusesOtherKeys || isKey(stopKey_, "S", "s")) return false;
    // The page stays; the error and a fresh prompt go below it.
    blankRows(1);
    console_.printLine(kWrongKeyRow);
    blankRows(1);
  }
}

bool ScreenReport::taxProjected() const { return terms_.taxRate != 0.0f; }

// Only a deliberate S with no tax notes to read skips the RETURN prompt.
bool ScreenReport::asksForReturn() const {
  return !(isKey(stopKey_, "S", "s") && !taxProjected());
}

void ScreenReport::showNotes() {
  float taxPercent = terms_.taxRate * 100.0f;
  console_.printLine(settings_.noteRow);
  console_.print(settings_.noteOfStart);
  console_.printNumber(taxPercent);
  console_.print("% FOR ENTIRE ");
  console_.printNumber(terms_.termYears);
  console_.printLine("YEAR TERM OF THE LOAN");
  blankRows(1);
  console_.print("\tEFFECTIVE INTEREST RATE ON LOAN IN VIEW OF");
  console_.printNumber(taxPercent);
  console_.printLine("% TAX BRACKET");
  console_.print("\tIS");
  console_.printNumber(effectiveInterestPercent(terms_));
  console_.printLine("%.  ***WARNING*** THIS IS ONLY TRUE IF ALL OF THE");
  console_.printLine("\tINVESTOR'S STANDARD DEDUCTIONS HAVE BEEN USED.");
}

void ScreenReport::finish() {
  for (const ClosingStep& step : settings_.closingPage) {
    if (step.condition == ClosingCondition::taxProjected && !taxProjected()) continue;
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
        console_.blanks(35);
        console_.printLine("**********");
        break;
      case ClosingAction::returnPrompt:
        // Any whole number, or none, lets the program go on; its value is unused.
        console_.askInteger(settings_.returnPrompt, false);
        break;
      case ClosingAction::endOfScheduleRow:
        console_.print(starRule_);
        console_.print("END OF SCHEDULE");
        console_.printLine(starRule_);
        break;
    }
  }
}

}  // namespace qx
