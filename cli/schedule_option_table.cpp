/*
 * Builds the single table of options for the schedule command from the loan fields, the export
 * options and a few rows of its own. Each row carries a plain function that, given a
 * ScheduleOptions, returns a reference to the text or flag the option sets, so a parser can store
 * values without knowing where they live. Templates make one such function per field or export
 * row, and optionRows pairs them by index. The table is built on first use and then shared.
 */
#include "cli/schedule_option_table.h"

#include <array>
#include <iterator>
#include <utility>
#include <vector>

namespace qx {
namespace {

using OptionText = std::optional<std::string>& (*)(ScheduleOptions&);
using OptionFlag = bool& (*)(ScheduleOptions&);

// A plain function pointer cannot carry a field number, so the field is a template argument and
// each field gets its own function.
template <LoanField field>
std::optional<std::string>& loanText(ScheduleOptions& options) {
  return options.loan[field];
}

// Expands 0, 1, 2 and so on into the matching loanText functions, so entry i reaches LoanField i.
// optionRows depends on kLoanFields having that same order.
template <size_t... field>
constexpr std::array<OptionText, sizeof...(field)> loanTexts(std::index_sequence<field...>) {
  return {loanText<static_cast<LoanField>(field)>...};
}

// Each loan field's text among the options, indexed by the field.
constexpr std::array<OptionText, static_cast<size_t>(LoanField::count)> kLoanTexts =
    loanTexts(std::make_index_sequence<static_cast<size_t>(LoanField::count)>());

// The export's options live in ScheduleOptions::exports; each row points
// into it, so its text or flag is reached from the whole options here.
template <size_t index>
std::optional<std::string>& exportText(ScheduleOptions& options) {
  // The member pointer is read from the export row at the time of the call. It is null for a row
  // that holds a flag, so this may be called only for rows with a text; optionRows hands it out on
  // that condition.
  return options.exports.*(exportOptionTable()[index].text);
}
template <size_t index>
bool& exportFlag(ScheduleOptions& options) {
  return options.exports.*(exportOptionTable()[index].flag);
}

// How many accessors of each kind are made. optionRows indexes both arrays by export row, so the
// export table may have at most this many rows. Accessors beyond its end exist but are not handed
// out.
constexpr size_t kMostExportOptions = 16;

template <size_t... index>
constexpr std::array<OptionText, sizeof...(index)> exportTexts(std::index_sequence<index...>) {
  return {exportText<index>...};
}
template <size_t... index>
constexpr std::array<OptionFlag, sizeof...(index)> exportFlags(std::index_sequence<index...>) {
  return {exportFlag<index>...};
}
constexpr auto kExportTexts = exportTexts(std::make_index_sequence<kMostExportOptions>());
constexpr auto kExportFlags = exportFlags(std::make_index_sequence<kMostExportOptions>());

std::optional<std::string>& outputPath(ScheduleOptions& options) { return options.outputPath; }
bool& force(ScheduleOptions& options) { return options.force; }
std::optional<std::string>& loans(ScheduleOptions& options) { return options.loans; }
std::optional<std::string>& shard(ScheduleOptions& options) { return options.shard; }

constexpr std::string_view kPortfolioGroup = "Portfolio";

// The command line's own: where to write, and a portfolio file.
const ScheduleOptionRow kOutputRows[] = {
    {.name = "o", .description = "write to FILE (- stdout), in place once complete", .valueName = "FILE",
     .helpGroup = kOutputHelpGroup, .text = outputPath},
    {.name = "force", .description = "replace the FILE of -o if it exists", .helpGroup = kOutputHelpGroup,
     .flag = force},
};
const ScheduleOptionRow kPortfolioRows[] = {
    {.name = "loans", .description = "one loan a row (- for standard input)", .valueName = "FILE.csv",
     .helpGroup = kPortfolioGroup, .text = loans},
    {.name = "shard", .description = "rows K, K+N, K+2N ... alone, for host K of N", .valueName = "K/N",
     .helpGroup = kPortfolioGroup, .text = shard},
};

// The loan's options in the order of its fields, then the export's, with
// -o and --force before the CSV flags, then the portfolio file.
std::vector<ScheduleOptionRow> optionRows() {
  std::vector<ScheduleOptionRow> rows;
  for (size_t i = 0; i < kLoanFields.size(); ++i) {
    const LoanFieldRow& field = kLoanFields[i];
    // A field without a description gets no option. The index still counts it, so the later fields
    // keep their own accessors.
    if (field.description.empty()) continue;
    rows.push_back({.name = field.name, .description = field.description, .valueName = field.valueName,
                    .helpGroup = field.helpGroup, .text = kLoanTexts[i], .repeatable = field.repeatable,
                    .saysYes = field.answer == AnswerKind::flag});
  }
  const std::span<const ExportOptionRow> exports = exportOptionTable();
  static_assert(kMostExportOptions >= 7, "room for every export option");
  bool outputAdded = false;
  for (size_t i = 0; i < exports.size(); ++i) {
    const ExportOptionRow& option = exports[i];
    // The output rows go in once, just ahead of the first export row that has a flag; they appear
    // only if there is such a row.
    if (option.flag != nullptr && !outputAdded) {
      rows.insert(rows.end(), std::begin(kOutputRows), std::end(kOutputRows));
      outputAdded = true;
    }
    // The kind of accessor that doesn't apply stays null, which tells a reader of the row whether
    // the option takes a value or is a switch.
    rows.push_back({.name = option.name, .description = option.description, .valueName = option.valueName,
                    .helpGroup = option.helpGroup, .text = option.text != nullptr ? kExportTexts[i] : nullptr,
                    .flag = option.flag != nullptr ? kExportFlags[i] : nullptr});
  }
  rows.insert(rows.end(), std::begin(kPortfolioRows), std::end(kPortfolioRows));
  return rows;
}

}  // namespace

std::span<const ScheduleOptionRow> scheduleOptionTable() {
  // Built on the first call and unchanged afterwards, so the returned span stays valid until the
  // program's statics are destroyed.
  static const std::vector<ScheduleOptionRow> rows = optionRows();
  return rows;
}

std::string optionSpelling(const ScheduleOptionRow& row) {
  // A one-letter name takes a single dash: "o" gives "-o", "loans" gives "--loans".
  return (row.name.size() == 1 ? "-" : "--") + std::string(row.name);
}

void addRepeatedValue(std::optional<std::string>& values, const std::string& value) {
  // The first value is stored as it is and later ones are joined with semicolons: "a" then "b"
  // gives "a;b". An empty text already present counts as a value, so "b" after it gives ";b".
  values = values ? *values + ";" + value : value;
}

}  // namespace qx
