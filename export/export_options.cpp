/*
 * Holds the table of an export's options for the command's help and the web form, and turns the
 * options as typed into the settings of a run. readExportSettings passes one ExportSettings
 * through a chain of small readers; a reader returns a refusal naming the option at fault, or
 * nothing, and the first refusal ends the reading. The format is settled first because later
 * checks look up its row to see what it takes. The arithmetic comes from the option, else from the
 * suite's setting in the environment.
 */
#include "export/export_options.h"

#include <cstdlib>
#include <vector>

#include "date/stored_date.h"
#include "export/schedule_formats.h"
#include "text/number_input.h"
#include "text/utf8.h"

namespace qx {
namespace {


// The format row's description is a view of this string, so it has to be defined above the table
// and live as long as the table does.
const std::string kFormatHelp = formatNames(nullptr, " (default)");

const ExportOptionRow kExportOptions[] = {
    {.name = "date", .description = "date shown (default: the suite's)", .valueName = "MM-DD-YYYY",
     .helpGroup = kPrintoutHelpGroup, .label = "Date on the report and the printouts (MM-DD-YYYY; empty for today)",
     .section = kPrintoutSection, .text = &ExportOptions::date},
    {.name = "copies", .description = "copies of the printout (default 1)", .valueName = "N",
     .helpGroup = kPrintoutHelpGroup, .label = "Copies of the office printout", .section = kPrintoutSection,
     .text = &ExportOptions::copies},
    {.name = "format", .description = kFormatHelp, .valueName = "FORMAT", .helpGroup = kOutputHelpGroup,
     .text = &ExportOptions::format, .commandOnly = true},
    {.name = "arithmetic", .description = "whole cents (default), or the office machine's",
     .valueName = "exact|single",
     .helpGroup = kOutputHelpGroup,
     .label = "Arithmetic (exact: whole cents, as a lender; single: as the office machine)",
     .section = kArithmeticSection, .text = &ExportOptions::arithmetic, .choices = kArithmeticChoices,
     .whenNotGiven = suiteArithmetic},
};

// After -o and --force in the command's help.
const ExportOptionRow kCsvOptions[] = {
    {.name = "by-year", .description = "csv: one row per calendar year", .helpGroup = kOutputHelpGroup,
     .flag = &ExportOptions::byYear},
    {.name = "by-loan", .description = "csv: one row per loan", .helpGroup = kOutputHelpGroup,
     .flag = &ExportOptions::byLoan},
    {.name = "no-header", .description = "csv: leave out the header row", .helpGroup = kOutputHelpGroup,
     .flag = &ExportOptions::noHeader},
    {.name = "by-month", .description = "csv, json: the loans' cash flows by month", .helpGroup = kOutputHelpGroup,
     .flag = &ExportOptions::byMonth},
};

std::vector<ExportOptionRow> exportRows() {
  std::vector<ExportOptionRow> rows(std::begin(kExportOptions), std::end(kExportOptions));
  rows.insert(rows.end(), std::begin(kCsvOptions), std::end(kCsvOptions));
  return rows;
}

// Copies its views into strings the refusal owns: many reasons are temporaries joined at the call
// and gone once it returns.
Refusal refusalOf(std::string_view option, std::string_view given, std::string_view reason) {
  return Refusal{std::string(option), std::string(given), std::string(reason)};
}

// Without --format the output's name may pick the format, and when that names none either, the
// writer keeps the format it started with. With --format the option decides, but a name that does
// not fit it is refused.
std::optional<Refusal> readFormat(const ExportOptions& options, const ExportContext& context,
                                  ScheduleWriterSettings& writer) {
  std::optional<ScheduleFormat> named;
  if (context.outputPath) named = formatOfName(*context.outputPath);
  if (!options.format) {
    if (named) writer.format = *named;
    return std::nullopt;
  }
  const std::optional<ScheduleFormat> format = formatNamed(*options.format);
  if (!format) return refusalOf("format", *options.format, "must be " + formatNames());
  writer.format = *format;
  if (context.outputPath && !nameFits(*format, *context.outputPath)) {
    return refusalOf("format", *options.format, "contradicts the name of -o " + shownInMessage(*context.outputPath));
  }
  return std::nullopt;
}

// Two messages for two kinds of mistake: an empty or blank answer, or one that is no number, is
// told to be a whole number, while a number such as -1 or 40000 is told the range.
std::optional<Refusal> readCopies(const std::string& text, ScheduleWriterSettings& writer) {
  if (!parseSingleReply(text) || text.find_first_not_of(' ') == std::string::npos) {
    return refusalOf("copies", text, "must be a whole number");
  }
  const std::optional<int16_t> copies = parseInt16Reply(text);
  if (!copies || *copies < 0) return refusalOf("copies", text, "must be from 0 to 32767");
  writer.copies = *copies;
  return std::nullopt;
}

// The options that only some formats take, and the one-loan formats.
std::optional<Refusal> readShape(const ExportOptions& options, const ScheduleWriterSettings& writer) {
  const ScheduleFormatRow& format = formatRow(writer.format);
  const std::string onlyCsv = "only with --format " + formatNames(&ScheduleFormatRow::csvShape);
  if (options.byYear && !format.csvShape) return refusalOf("by-year", "", onlyCsv);
  if (options.noHeader && !format.csvShape) return refusalOf("no-header", "", onlyCsv);
  // A valid number of copies is still refused for a format that takes none, rather than dropped
  // unnoticed.
  if (options.copies && !format.copies) {
    return refusalOf("copies", "", "only with --format " + formatNames(&ScheduleFormatRow::copies));
  }
  return std::nullopt;
}

std::optional<Refusal> readCsvShape(const ExportOptions& options, const ExportContext& context,
                                    const ScheduleWriterSettings& writer) {
  const ScheduleFormatRow& format = formatRow(writer.format);
  const std::string onlyCsv = "only with --format " + formatNames(&ScheduleFormatRow::csvShape);
  if (options.byLoan && !format.csvShape) return refusalOf("by-loan", "", onlyCsv);
  if (options.byLoan && options.byYear) return refusalOf("by-loan", "", "not with --by-year");
  // The format may have come from the output's name or the default, so there may be no typed value
  // to quote.
  if (context.portfolio && format.oneLoan) {
    return refusalOf("format", options.format.value_or(""), "one loan at a time, not with --loans");
  }
  return std::nullopt;
}

// The cash flows by month are sums of exact cents: the run computes in
// them unless single precision is asked for by name, which is refused.
std::optional<Refusal> readByMonth(const ExportOptions& options, ExportSettings& settings) {
  // Needs the format and the arithmetic already in the settings, and may replace the arithmetic.
  if (!options.byMonth) return std::nullopt;
  if (!formatRow(settings.writer.format).cashFlows) {
    return refusalOf("by-month", "", "only with --format " + formatNames(&ScheduleFormatRow::cashFlows));
  }
  // At most one of the two is set by now, since readCsvShape has refused them together; the
  // message names that one.
  if (options.byYear || options.byLoan) {
    return refusalOf("by-month", "", options.byYear ? "not with --by-year" : "not with --by-loan");
  }
  // byOption separates the two ways to single precision: --arithmetic single is refused, but a
  // suite setting of single is overridden below.
  if (settings.arithmetic.byOption && settings.arithmetic.arithmetic == Arithmetic::single) {
    return refusalOf("by-month", "", "is computed in exact arithmetic, not --arithmetic single");
  }
  settings.arithmetic.arithmetic = Arithmetic::exact;
  settings.writer.byMonth = true;
  return std::nullopt;
}

}  // namespace

// A setting that names no arithmetic falls back to the default's name here, so a form can still be
// shown; arithmeticOf is where that failure is reported.
std::string suiteArithmetic() {
  const Result<Arithmetic> arithmetic = exportArithmeticOfSetting();
  return std::string(nameOf(arithmetic ? *arithmetic : kExportArithmetic));
}

Result<Arithmetic> exportArithmeticOfSetting() {
  return arithmeticOfSetting(std::getenv(kArithmeticSetting.data()), kExportArithmetic);
}

// The rows are joined once, on the first call, and stay in place until the program ends, so the
// span may be kept.
std::span<const ExportOptionRow> exportOptionTable() {
  static const std::vector<ExportOptionRow> rows = exportRows();
  return rows;
}

// The setting is read only when the option is absent, so a bad setting does not stop a run that
// names its arithmetic. The flag in the choice tells readByMonth which of the two it was.
Result<ArithmeticChoice, Refusal> arithmeticOf(const std::optional<std::string>& option) {
  if (option) {
    if (std::optional<Arithmetic> named = arithmeticNamed(*option)) return ArithmeticChoice{*named, true};
    return refusalOf("arithmetic", *option, "must be single or exact");
  }
  const Result<Arithmetic> setting = exportArithmeticOfSetting();
  if (!setting) return refusalOf("", "", setting.error().reason());
  return ArithmeticChoice{*setting, false};
}

// The order matters twice: readShape and readCsvShape consult the format that readFormat chose,
// and readByMonth must follow arithmeticOf, or its switch to exact would be overwritten.
Result<ExportSettings, Refusal> readExportSettings(const ExportOptions& options, const ExportContext& context) {
  ExportSettings settings;
  if (std::optional<Refusal> refused = readFormat(options, context, settings.writer)) return *refused;
  if (options.copies) {
    if (std::optional<Refusal> refused = readCopies(*options.copies, settings.writer)) return *refused;
  }
  if (options.date) {
    const std::optional<CalendarDate> date = parseDateText(*options.date);
    if (!date) return refusalOf("date", *options.date, "must be a date as MM-DD-YYYY");
    settings.date = *date;
  } else {
    // The suite's stored date is consulted only when no date was given.
    settings.date = StoredDate(stateFolder()).today();
  }
  if (std::optional<Refusal> refused = readShape(options, settings.writer)) return *refused;
  Result<ArithmeticChoice, Refusal> arithmetic = arithmeticOf(options.arithmetic);
  if (!arithmetic) return std::move(arithmetic).error();
  settings.arithmetic = *arithmetic;
  if (std::optional<Refusal> refused = readCsvShape(options, context, settings.writer)) return *refused;
  if (std::optional<Refusal> refused = readByMonth(options, settings)) return *refused;
  settings.writer.byYear = options.byYear;
  settings.writer.byLoan = options.byLoan;
  settings.writer.header = !options.noHeader;
  settings.writer.withId = context.portfolio;
  return settings;
}

}  // namespace qx
