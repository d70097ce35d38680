#include "cli/schedule_option_table.h"

#include <array>
#include <cstdlib>

#include "cli/schedule_formats.h"
#include "exact/arithmetic_choice.h"

namespace qx {
namespace {

constexpr std::array<std::string_view, 2> kKinds = {"conventional", "balloon"};

template <LoanField field>
std::optional<std::string>& loanText(ScheduleOptions& options) {
  return options.loan[field];
}

template <std::optional<std::string> ScheduleOptions::*member>
std::optional<std::string>& runText(ScheduleOptions& options) {
  return options.*member;
}

constexpr std::string_view kLoan = "The loan";
constexpr std::string_view kBalloon =
    "The payment: a balloon's, or the rate and years it is computed at; a chosen one for a conventional loan";
constexpr std::string_view kBorrower = "The borrower";
constexpr std::string_view kScenario = "What if: paid beyond the loan as agreed (computed in exact cents)";
constexpr std::string_view kPrintout = "The printout";
constexpr std::string_view kArithmetic = "The arithmetic";

// The groups of the command's help.
constexpr std::string_view kLoanGroup = "Loan (required: --amount --rate --years --first-month --first-year)";
constexpr std::string_view kBalloonGroup = "Balloon (--kind balloon): --payment, or --payment-rate and --amortized-years";
constexpr std::string_view kPrintoutGroup = "Printout (text and pdf)";
constexpr std::string_view kScenarioGroup = "What if (computed in exact arithmetic)";
constexpr std::string_view kOutputGroup = "Output";
constexpr std::string_view kPortfolioGroup = "Portfolio";

const std::string kFormatHelp = formatNames(nullptr, " (default)");

// In the order of the command's help.
const ScheduleOptionRow kScheduleOptions[] = {
    {.name = "kind", .description = "conventional (default) or balloon",
     .valueName = "KIND", .helpGroup = kLoanGroup, .label = "Kind of loan",
     .section = kLoan, .text = loanText<LoanField::kind>, .choices = kKinds},
    {.name = "amount", .description = "amount of the loan, no comma or $",
     .valueName = "DOLLARS", .helpGroup = kLoanGroup, .label = "Amount of the loan", .section = kLoan,
     .text = loanText<LoanField::amount>},
    {.name = "rate", .description = "interest rate, .12 for 12% (balloon: its rate)",
     .valueName = "DECIMAL", .helpGroup = kLoanGroup,
     .label = "Interest rate (decimal: .12 for 12%)", .section = kLoan, .text = loanText<LoanField::rate>},
    {.name = "years", .description = "term, at most 40 (balloon: years to the balloon)",
     .valueName = "YEARS", .helpGroup = kLoanGroup,
     .label = "Years (to the balloon for a balloon)", .section = kLoan, .text = loanText<LoanField::years>},
    {.name = "first-month", .description = "month of the first payment",
     .valueName = "1-12", .helpGroup = kLoanGroup,
     .label = "Month of the first payment (1 to 12)", .section = kLoan, .text = loanText<LoanField::firstMonth>},
    {.name = "first-year", .description = "year of the first payment, 1900 or later",
     .valueName = "YEAR", .helpGroup = kLoanGroup, .label = "Year of the first payment",
     .section = kLoan, .text = loanText<LoanField::firstYear>},
    {.name = "tax", .description = "marginal tax rate; 0 (default): no tax saving",
     .valueName = "DECIMAL", .helpGroup = kLoanGroup,
     .label = "Tax rate (decimal; 0 or empty for none)", .section = kLoan, .text = loanText<LoanField::tax>},
    {.name = "payment", .description = "the payment as agreed (conventional: chosen)",
     .valueName = "DOLLARS", .helpGroup = kBalloonGroup,
     .label = "Monthly payment (conventional: a chosen payment instead of the level one)", .section = kBalloon,
     .text = loanText<LoanField::payment>},
    {.name = "payment-rate", .description = "rate the payment is computed at, up to 1",
     .valueName = "DECIMAL", .helpGroup = kBalloonGroup,
     .label = "Rate the payment is computed at", .section = kBalloon, .text = loanText<LoanField::paymentRate>},
    {.name = "amortized-years", .description = "years the payment is computed over",
     .valueName = "YEARS", .helpGroup = kBalloonGroup,
     .label = "Years the payment is computed over", .section = kBalloon,
     .text = loanText<LoanField::amortizedYears>},
    {.name = "name", .description = "borrower's name",
     .valueName = "TEXT", .helpGroup = kPrintoutGroup, .label = "Name", .section = kBorrower,
     .text = loanText<LoanField::name>},
    {.name = "street", .description = "street address",
     .valueName = "TEXT", .helpGroup = kPrintoutGroup, .label = "Street address", .section = kBorrower,
     .text = loanText<LoanField::street>},
    {.name = "city", .description = "city - state - zip",
     .valueName = "TEXT", .helpGroup = kPrintoutGroup, .label = "City, state, zip", .section = kBorrower,
     .text = loanText<LoanField::city>},
    {.name = "extra", .description = "extra principal with every payment",
     .valueName = "DOLLARS", .helpGroup = kScenarioGroup,
     .label = "Extra principal with every payment", .section = kScenario, .text = loanText<LoanField::extra>},
    {.name = "extra-from", .description = "the extra from that payment on",
     .valueName = "MM-YYYY", .helpGroup = kScenarioGroup,
     .label = "The extra from the payment of (MM-YYYY; empty for the first)", .section = kScenario,
     .text = loanText<LoanField::extraFrom>},
    {.name = "lump", .description = "DOLLARS@MM-YYYY: one extra payment; again for more",
     .valueName = "AMT@MM-YYYY", .helpGroup = kScenarioGroup,
     .label = "Lump sums (AMOUNT@MM-YYYY; several with ; between)", .section = kScenario,
     .text = loanText<LoanField::lump>, .repeatable = true},
    {.name = "date", .description = "date shown (default: the suite's)",
     .valueName = "MM-DD-YYYY", .helpGroup = kPrintoutGroup,
     .label = "Date on the printout (MM-DD-YYYY; empty for today)", .section = kPrintout,
     .text = runText<&ScheduleOptions::date>},
    {.name = "copies", .description = "copies of the printout (default 1)",
     .valueName = "N", .helpGroup = kPrintoutGroup, .label = "Copies of the printout",
     .section = kPrintout, .text = runText<&ScheduleOptions::copies>},
    {.name = "format",
     .description = kFormatHelp,
     .valueName = "FORMAT", .helpGroup = kOutputGroup,
     .text = runText<&ScheduleOptions::format>, .commandOnly = true},
    {.name = "arithmetic", .description = "as the office machine (default), or cents",
     .valueName = "single|exact", .helpGroup = kOutputGroup,
     .label = "Arithmetic (single: as the office machine; exact: whole cents, as a lender)", .section = kArithmetic,
     .text = runText<&ScheduleOptions::arithmetic>, .choices = kArithmeticChoices, .whenNotGiven = suiteArithmetic},
    {.name = "o",
     .description = "write to FILE (- stdout), in place once complete",
     .valueName = "FILE", .helpGroup = kOutputGroup,
     .text = runText<&ScheduleOptions::outputPath>, .commandOnly = true},
    {.name = "force", .description = "replace the FILE of -o if it exists",
     .helpGroup = kOutputGroup, .flag = &ScheduleOptions::force,
     .commandOnly = true},
    {.name = "by-year", .description = "csv: one row per calendar year",
     .helpGroup = kOutputGroup, .flag = &ScheduleOptions::byYear},
    {.name = "by-loan", .description = "csv: one row per loan",
     .helpGroup = kOutputGroup,
     .flag = &ScheduleOptions::byLoan},
    {.name = "no-header", .description = "csv: leave out the header row",
     .helpGroup = kOutputGroup, .flag = &ScheduleOptions::noHeader},
    {.name = "loans",
     .description = "one loan a row (- for standard input)",
     .valueName = "FILE.csv", .helpGroup = kPortfolioGroup,
     .text = runText<&ScheduleOptions::loans>, .commandOnly = true},
};

}  // namespace

std::string suiteArithmetic() {
  std::string refusal;
  const std::optional<Arithmetic> arithmetic = arithmeticOfSetting(std::getenv(kArithmeticSetting.data()), refusal);
  return std::string(nameOf(arithmetic.value_or(Arithmetic::single)));
}

std::span<const ScheduleOptionRow> scheduleOptionTable() { return kScheduleOptions; }

const ScheduleOptionRow* scheduleOptionNamed(std::string_view name) {
  for (const ScheduleOptionRow& row : kScheduleOptions) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

std::string optionSpelling(const ScheduleOptionRow& row) {
  return (row.name.size() == 1 ? "-" : "--") + std::string(row.name);
}

void addRepeatedValue(std::optional<std::string>& values, const std::string& value) {
  values = values ? *values + ";" + value : value;
}

}  // namespace qx
