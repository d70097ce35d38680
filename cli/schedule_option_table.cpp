#include "cli/schedule_option_table.h"

#include <array>
#include <cstdlib>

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
constexpr std::string_view kBalloon = "Balloon loans only: the payment, or the rate and years it is computed at";
constexpr std::string_view kBorrower = "The borrower";
constexpr std::string_view kScenario = "What if: paid beyond the loan as agreed (computed in exact cents)";
constexpr std::string_view kPrintout = "The printout";
constexpr std::string_view kArithmetic = "The arithmetic";

// In the order of the command's help.
const ScheduleOptionRow kScheduleOptions[] = {
    {.name = "kind", .description = "conventional (default) or balloon", .label = "Kind of loan",
     .section = kLoan, .text = loanText<LoanField::kind>, .choices = kKinds},
    {.name = "amount", .description = "amount of the loan", .label = "Amount of the loan", .section = kLoan,
     .text = loanText<LoanField::amount>},
    {.name = "rate", .description = "interest rate as a decimal (the balloon rate for a balloon)",
     .label = "Interest rate (decimal: .12 for 12%)", .section = kLoan, .text = loanText<LoanField::rate>},
    {.name = "years", .description = "years of the loan (years to the balloon for a balloon)",
     .label = "Years (to the balloon for a balloon)", .section = kLoan, .text = loanText<LoanField::years>},
    {.name = "first-month", .description = "month of the first payment, 1 to 12",
     .label = "Month of the first payment (1 to 12)", .section = kLoan, .text = loanText<LoanField::firstMonth>},
    {.name = "first-year", .description = "year of the first payment", .label = "Year of the first payment",
     .section = kLoan, .text = loanText<LoanField::firstYear>},
    {.name = "tax", .description = "marginal tax rate as a decimal; 0 (default) leaves out the tax saving",
     .label = "Tax rate (decimal; 0 or empty for none)", .section = kLoan, .text = loanText<LoanField::tax>},
    {.name = "payment", .description = "balloon: the monthly payment; conventional: a chosen payment (scenario)",
     .label = "Monthly payment (conventional: a chosen payment instead of the level one)", .section = kBalloon,
     .text = loanText<LoanField::payment>},
    {.name = "payment-rate", .description = "balloon: the rate the payment is computed at",
     .label = "Rate the payment is computed at", .section = kBalloon, .text = loanText<LoanField::paymentRate>},
    {.name = "amortized-years", .description = "balloon: the years the payment is computed over",
     .label = "Years the payment is computed over", .section = kBalloon,
     .text = loanText<LoanField::amortizedYears>},
    {.name = "name", .description = "name for the schedule", .label = "Name", .section = kBorrower,
     .text = loanText<LoanField::name>},
    {.name = "street", .description = "street address", .label = "Street address", .section = kBorrower,
     .text = loanText<LoanField::street>},
    {.name = "city", .description = "city - state - zip", .label = "City, state, zip", .section = kBorrower,
     .text = loanText<LoanField::city>},
    {.name = "extra", .description = "scenario: extra principal paid with every payment",
     .label = "Extra principal with every payment", .section = kScenario, .text = loanText<LoanField::extra>},
    {.name = "extra-from", .description = "scenario: the extra from the payment of MM-YYYY on (default: the first)",
     .label = "The extra from the payment of (MM-YYYY; empty for the first)", .section = kScenario,
     .text = loanText<LoanField::extraFrom>},
    {.name = "lump", .description = "scenario: one extra principal payment, AMOUNT@MM-YYYY; may be given again",
     .label = "Lump sums (AMOUNT@MM-YYYY; several with ; between)", .section = kScenario,
     .text = loanText<LoanField::lump>, .repeatable = true},
    {.name = "date", .description = "date on the printout, MM-DD-YYYY (default: the suite's date)",
     .label = "Date on the printout (MM-DD-YYYY; empty for today)", .section = kPrintout,
     .text = runText<&ScheduleOptions::date>},
    {.name = "copies", .description = "copies of the printout (default 1)", .label = "Copies of the printout",
     .section = kPrintout, .text = runText<&ScheduleOptions::copies>},
    {.name = "format",
     .description = "text (default), pdf, csv, json, svg (the chart) or report (the client report)",
     .text = runText<&ScheduleOptions::format>, .commandOnly = true},
    {.name = "arithmetic", .description = "single (default: as the office machine) or exact (whole cents, as a lender)",
     .label = "Arithmetic (single: as the office machine; exact: whole cents, as a lender)", .section = kArithmetic,
     .text = runText<&ScheduleOptions::arithmetic>, .choices = kArithmeticChoices, .whenNotGiven = suiteArithmetic},
    {.name = "o",
     .description = "write to FILE (- for standard output), put in place only once complete; "
                    "a name ending in .pdf, .csv, .json or .txt gives the format",
     .text = runText<&ScheduleOptions::outputPath>, .commandOnly = true},
    {.name = "force", .description = "replace the file of -o when it exists", .flag = &ScheduleOptions::force,
     .commandOnly = true},
    {.name = "by-year", .description = "csv: one row per calendar year", .flag = &ScheduleOptions::byYear},
    {.name = "by-loan", .description = "csv: one row per loan: payments, payoff, interest",
     .flag = &ScheduleOptions::byLoan},
    {.name = "no-header", .description = "csv: leave out the header row", .flag = &ScheduleOptions::noHeader},
    {.name = "loans",
     .description = "a portfolio CSV (- for standard input), one loan a row, the option names as columns",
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
