/*
 * Merges by-month cash-flow CSVs into one total and writes it as a single output. The run settles
 * the format first, then reads each input record by record into one shared `CashFlows`, and opens
 * the output only once every input has been read whole. Wrong options therefore end the run before
 * any reading, and a bad input ends it before any output is opened.
 */
#include "cli/merge_command.h"

#include <string.h>

#include "cli/command_output.h"
#include "cli/csv_records.h"
#include "cli/input_file.h"
#include "cli/output_file.h"
#include "cli/schedule_command.h"
#include "export/cash_flow_text.h"
#include "export/schedule_formats.h"
#include "text/utf8.h"

namespace qx {
namespace {

// The header a by-month CSV begins with, as its fields.
bool isMonthHeader(const std::vector<std::string>& fields) {
  std::string joined;
  for (const std::string& field : fields) joined += (joined.empty() ? "" : ",") + field;
  return joined == kMonthColumns;
}

// Adds one input's months to `flows`; false, with each reason told, when
// any of it could not be read.
bool addInput(const std::string& path, CashFlows& flows, std::FILE* errors) {
  const std::string name = shownInMessage(path);
  InputFile input(path);
  if (input.stream == nullptr) {
    tell(errors, name + ": cannot be read: " + strerror(input.error));
    return false;
  }
  // The first reason an input is not read whole stops its reading.
  std::string refusal;
  // Starts false for each input, so one file's header does not vouch for the rows of the next.
  bool headerSeen = false;
  const Status read = readCsvRecords(input.stream, [&](CsvRecord& record) {
    if (!record.status.isOk()) {
      refusal = record.status.reason();
    } else if (isMonthHeader(record.fields)) {
      // Tested before the row is parsed, so a header met again further down is passed over rather
      // than refused as a bad month.
      headerSeen = true;
    } else if (!headerSeen) {
      refusal = "not cash flows by month: the header must be " + std::string(kMonthColumns);
    } else if (const Result<MonthRow, std::string> row = monthRowOf(record.fields); !row) {
      refusal = row.error();
    } else {
      // Months added before a later refusal stay in `flows`; the caller must drop the total when
      // this function returns false.
      flows.addMonth(row->month, row->flows);
    }
    if (!refusal.empty()) tell(errors, name + ": line " + std::to_string(record.line) + ": " + refusal);
    return refusal.empty();
  });
  if (!read.isOk()) tell(errors, name + ": " + read.reason());
  return refusal.empty() && read.isOk();
}

// The format of the output: --format, else the ending of -o, else csv; or
// the refusal.
Result<ScheduleFormat, std::string> formatOf(const MergeOptions& options) {
  const std::string kinds = formatNames(&ScheduleFormatRow::cashFlows);
  std::optional<ScheduleFormat> format = options.format ? formatNamed(*options.format) : std::nullopt;
  // An unknown name and a known format without a cash-flow form get the same refusal.
  if (options.format && !(format && formatRow(*format).cashFlows)) {
    return "--format " + shownInMessage(*options.format) + ": must be " + kinds;
  }
  if (options.outputPath) {
    const std::optional<ScheduleFormat> ending = formatOfName(*options.outputPath);
    // The ending only fills a gap: a given --format stays, and the name must then fit it. With
    // neither settling a format, csv is used below.
    if (!format) format = ending;
    if (format && (!formatRow(*format).cashFlows || !nameFits(*format, *options.outputPath))) {
      return "-o " + shownInMessage(*options.outputPath) + ": cash flows by month are written as " + kinds +
             (options.format ? ", as --format says" : "");
    }
  }
  return format.value_or(ScheduleFormat::csv);
}

}  // namespace

int runMergeCommand(const MergeOptions& options, std::FILE* errors) {
  const Result<ScheduleFormat, std::string> format = formatOf(options);
  if (!format) {
    tell(errors, format.error());
    return kExitRefused;
  }
  if (options.inputs.empty()) {
    tell(errors, "name the by-month files to merge (- for standard input)");
    return kExitRefused;
  }
  CashFlows flows;
  bool whole = true;
  // `addInput` stands left of `&&` so that it runs even after an earlier input failed, and one run
  // reports the trouble in every file.
  for (const std::string& input : options.inputs) whole = addInput(input, flows, errors) && whole;
  if (!whole) return kExitFailed;
  Result<OutputFile, Exit> output =
      openCommandOutput(options.outputPath, options.force, {.formatName = formatRow(*format).name}, errors);
  if (!output) return output.error().status;
  writeCashFlows(flows, *format, !options.noHeader, *output);
  // `write` returns nothing and keeps its first error in the output, so a full disk, for instance,
  // is only learned of here.
  const Status written = output->close();
  if (!written.isOk()) {
    tell(errors, written.reason());
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace qx
