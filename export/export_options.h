#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "date/calendar_date.h"
#include "export/schedule_writers.h"
#include "loan/loan_request.h"
#include "loan/refusal.h"
#include "status/result.h"

namespace qx {

// What an export of a loan is given beside the loan, as typed: options of
// `quorvalex schedule` and fields of the web page of the same names.
struct ExportOptions {
  std::optional<std::string> date;
  std::optional<std::string> copies;
  std::optional<std::string> format;
  std::optional<std::string> arithmetic;  // single or exact; else QUORVALEX_ARITHMETIC
  bool byYear = false;
  bool byLoan = false;
  bool noHeader = false;
  bool byMonth = false;
};

// One of them, for the command's help and parser and the web form.
struct ExportOptionRow {
  std::string_view name;         // without dashes
  std::string_view description;  // the command's help, one line of it
  std::string_view valueName = {};
  std::string_view helpGroup = {};
  std::string_view label = {};    // on the web form; empty when the form has no field for it
  std::string_view section = {};  // the group of the form it stands in
  // A text option gives this; a flag gives `flag`.
  std::optional<std::string> ExportOptions::*text = nullptr;
  bool ExportOptions::*flag = nullptr;
  // The answers a form offers for it, the first preselected; empty for a
  // typed answer. An empty answer stands for the option not given.
  std::span<const std::string_view> choices = {};
  // What not giving the option comes to, for the form to say beside the
  // empty answer ("single" when the suite's setting is single precision).
  std::string (*whenNotGiven)() = nullptr;
  // The format alone is the command's: a download's path names it.
  bool commandOnly = false;
};

std::span<const ExportOptionRow> exportOptionTable();

// The groups of the command's help the export's options stand in.
inline constexpr std::string_view kOutputHelpGroup = "Output";
// The groups of the web form they stand in.
inline constexpr std::string_view kPrintoutSection = "The printouts";
inline constexpr std::string_view kArithmeticSection = "The arithmetic";

// The answers a form offers for an arithmetic: none (the suite's setting),
// or one named.
inline constexpr std::array<std::string_view, 3> kArithmeticChoices = {"", "single", "exact"};

// What lies beyond the six programs computes in whole cents, as a lender
// does, unless the suite's setting or the option says otherwise.
inline constexpr Arithmetic kExportArithmetic = Arithmetic::exact;

// The arithmetic the suite's setting names for an export, exact when it
// names none; a failure for a setting that names neither.
Result<Arithmetic> exportArithmeticOfSetting();
// Its name: what a run that names no arithmetic computes in.
std::string suiteArithmetic();

// The arithmetic an option names, else the suite's setting's: the option's
// refusal ("arithmetic fast: must be single or exact"), or the setting's
// one line as a refusal of no field.
Result<ArithmeticChoice, Refusal> arithmeticOf(const std::optional<std::string>& option);

// What the command line adds to an export: the file written (whose name
// may pick the format) and whether the loans come from a portfolio.
struct ExportContext {
  std::optional<std::string> outputPath;
  bool portfolio = false;
};

// The settings of a run: how its loans are written, in which arithmetic,
// and the date every heading shows.
struct ExportSettings {
  ScheduleWriterSettings writer;
  ArithmeticChoice arithmetic;
  CalendarDate date;
};

// Reads the options in the command's order; the first refusal.
Result<ExportSettings, Refusal> readExportSettings(const ExportOptions& options, const ExportContext& context);

}  // namespace qx
