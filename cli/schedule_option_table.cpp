/*
 * Builds one table of option rows from the loan's fields and the run's own options, and answers
 * lookups by name from it. Rows hold no values: a text row carries a function that returns the
 * place in a given ScheduleOptions where its answer belongs, and a flag row a pointer to a bool
 * member. A caller finds a row by name, then reads or writes its own options through it. The table
 * is built on first use and shared by later calls.
 */
#include "cli/schedule_option_table.h"

#include <array>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

#include "cli/schedule_formats.h"
#include "exact/arithmetic_choice.h"

namespace qx {
namespace {

using OptionText = std::optional<std::string>& (*)(ScheduleOptions&);

// One instance per field: the field is a template argument, so the result is a plain function
// pointer with nothing captured, which is what a row's `text` can hold.
template <LoanField field>
std::optional<std::string>& loanText(ScheduleOptions& options) {
  return options.loan[field];
}

// Expands the indexes 0, 1, 2 and so on into one loanText instance each, so entry i reaches the
// field whose enum value is i.
template <size_t... field>
constexpr std::array<OptionText, sizeof...(field)> loanTexts(std::index_sequence<field...>) {
  return {loanText<static_cast<LoanField>(field)>...};
}

// Each loan field's text among the options, indexed by the field.
constexpr std::array<OptionText, static_cast<size_t>(LoanField::count)> kLoanTexts =
    loanTexts(std::make_index_sequence<static_cast<size_t>(LoanField::count)>());

// The same for an answer that is a direct member of ScheduleOptions, chosen by member pointer.
template <std::optional<std::string> ScheduleOptions::*member>
std::optional<std::string>& runText(ScheduleOptions& options) {
  return options.*member;
}

constexpr std::string_view kPrintout = "The printout";
constexpr std::string_view kArithmetic = "The arithmetic";

// The groups of the command's help the run's options stand in.
constexpr std::string_view kOutputGroup = "Output";
constexpr std::string_view kPortfolioGroup = "Portfolio";

// The format row's description is a view into this string, so it must be defined above
// kRunOptions, which is initialized after it, and must live as long.
const std::string kFormatHelp = formatNames(nullptr, " (default)");

// The options of the run, after the loan's in the command's help.
const ScheduleOptionRow kRunOptions[] = {
    {.name = "date", .description = "date shown (default: the suite's)",
     .valueName = "MM-DD-YYYY", .helpGroup = kPrintoutHelpGroup,
     .label = "Date on the printout (MM-DD-YYYY; empty for today)", .section = kPrintout,
     .text = runText<&ScheduleOptions::date>},
    {.name = "copies", .description = "copies of the printout (default 1)",
     .valueName = "N", .helpGroup = kPrintoutHelpGroup, .label = "Copies of the printout",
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

// The loan's options, in the order of its fields, then the run's.
std::vector<ScheduleOptionRow> optionRows() {
  std::vector<ScheduleOptionRow> rows;
  for (size_t i = 0; i < kLoanFields.size(); ++i) {
    const LoanFieldRow& field = kLoanFields[i];
    // A field with no description gets no option. The index still moves on, so kLoanTexts[i] keeps
    // matching kLoanFields[i].
    if (field.description.empty()) continue;
    rows.push_back({.name = field.name, .description = field.description, .valueName = field.valueName,
                    .helpGroup = field.helpGroup, .label = field.label, .section = field.section,
                    .text = kLoanTexts[i], .choices = field.choices, .repeatable = field.repeatable});
  }
  rows.insert(rows.end(), std::begin(kRunOptions), std::end(kRunOptions));
  return rows;
}

}  // namespace

std::string suiteArithmetic() {
  std::string refusal;
  // The refusal's text is dropped here: a setting that yields no arithmetic counts as single.
  const std::optional<Arithmetic> arithmetic = arithmeticOfSetting(std::getenv(kArithmeticSetting.data()), refusal);
  return std::string(nameOf(arithmetic.value_or(Arithmetic::single)));
}

std::span<const ScheduleOptionRow> scheduleOptionTable() {
  // Built once and never changed after, so the spans returned here and the row pointers from
  // scheduleOptionNamed stay valid until the program ends.
  static const std::vector<ScheduleOptionRow> rows = optionRows();
  return rows;
}

const ScheduleOptionRow* scheduleOptionNamed(std::string_view name) {
  for (const ScheduleOptionRow& row : scheduleOptionTable()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

std::string optionSpelling(const ScheduleOptionRow& row) {
  return (row.name.size() == 1 ? "-" : "--") + std::string(row.name);
}

void addRepeatedValue(std::optional<std::string>& values, const std::string& value) {
  // The first value is stored bare and later ones follow a semicolon: "200" and then "300" give
  // "200;300".
  values = values ? *values + ";" + value : value;
}

}  // namespace qx
