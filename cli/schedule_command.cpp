#include "cli/schedule_command.h"

#include <signal.h>
#include <string.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "cli/csv_records.h"
#include "cli/id_register.h"
#include "cli/input_file.h"
#include "export/drawing_fonts.h"
#include "cli/output_file.h"
#include "export/computed_request.h"
#include "export/fixed_date.h"
#include "export/schedule_formats.h"
#include "export/schedule_job.h"
#include "export/schedule_writers.h"
#include "cli/command_output.h"
#include "date/calendar_date.h"
#include "printer/stop_signals.h"
#include "text/number_input.h"
#include "text/utf8.h"

namespace qx {
namespace {

ExportContext contextOf(const ScheduleOptions& options) {
  return ExportContext{.outputPath = options.outputPath, .portfolio = options.loans.has_value()};
}

// The output; or, when it was refused or failed to open, the reason told
// and the status to end with.
Result<OutputFile, Exit> openOutput(const ScheduleOptions& options, ScheduleFormat format, std::FILE* errors) {
  return openCommandOutput(options.outputPath, options.force,
                           {.formatName = formatRow(format).name,
                            .binary = formatRow(format).binary,
                            .drawable = [format] { return fontsUsableFor(format); }},
                           errors);
}

int finished(ScheduleWriter& writer, std::FILE* errors, bool rowsFailed) {
  const Status written = writer.finish();
  if (!written.isOk()) {
    tell(errors, written.reason());
    return kExitFailed;
  }
  return rowsFailed ? kExitFailed : kExitDone;
}

// A signal to stop: a file is left as it was, standard output ends after
// the row or line under way.
int interrupted(OutputFile& output, int signal, std::FILE* errors) {
  const bool file = output.replacesAtClose();
  output.abandon();
  const char* abbreviation = sigabbrev_np(signal);
  tell(errors, std::string("interrupted by SIG") + (abbreviation != nullptr ? abbreviation : "?") +
                   (file ? "; " + output.name() + " is as it was" : ""));
  return 128 + signal;
}

int runOneLoan(const ScheduleOptions& options, const ExportSettings& run, std::FILE* errors) {
  Result<LoanRequest, Refusals> request = readLoan(options.loan, run.arithmetic);
  if (!request) {
    for (const std::string& line : refusalLines(request.error())) tell(errors, line);
    return kExitRefused;
  }
  const ScheduleWriterSettings writerSettings = writerSettingsOf(*request, run.writer);
  const ScheduleJob job{std::move(request).value(), writerSettings, run.date};
  Result<OutputFile, Exit> output = openOutput(options, job.writer.format, errors);
  if (!output) return output.error().status;
  FixedDate date(job.date);
  std::unique_ptr<ScheduleWriter> writer = makeScheduleWriter(job.writer, *output, date);
  try {
    writer->writeLoan(job.loan, computeRequest(job.loan));
  } catch (const Interrupted& stop) {
    return interrupted(*output, stop.signal, errors);
  }
  if (int signal = DeferredStopSignals::take()) return interrupted(*output, signal, errors);
  return finished(*writer, errors, false);
}

// A portfolio's column names, each a loan field, or the reason they are not.
struct Columns {
  std::vector<LoanField> fields;
  std::string refusal;
};

// Stops at the first name that is unknown or repeated. A repeated column has to be refused,
// because its cell would overwrite the earlier one's answer.
Columns columnsOf(const std::vector<std::string>& header) {
  Columns columns;
  for (const std::string& name : header) {
    std::optional<LoanField> field = loanFieldNamed(name);
    if (!field) {
      columns.refusal = "unknown column \"" + name + "\"";
      return columns;
    }
    for (LoanField earlier : columns.fields) {
      if (earlier == *field) columns.refusal = "column \"" + name + "\" given twice";
    }
    if (!columns.refusal.empty()) return columns;
    columns.fields.push_back(*field);
  }
  return columns;
}

// Whether a portfolio's columns may give a loan a scenario, or the home's answers.
bool namesScenario(const Columns& columns) { return std::ranges::any_of(columns.fields, isScenarioField); }
// Whether they may make a loan that changes.
bool namesChanges(const Columns& columns) { return std::ranges::any_of(columns.fields, isChangingField); }
bool namesHome(const Columns& columns) { return std::ranges::any_of(columns.fields, isHomeField); }
bool namesCredit(const Columns& columns) { return std::ranges::any_of(columns.fields, isCreditField); }

// A row's refusals on its one line: "rate 150: must be below 100%; years 41: ...".
std::string rowRefusalOf(const Refusals& refusals) {
  std::string line;
  for (const Refusal& refusal : refusals) line += (line.empty() ? "" : "; ") + refusal.text("");
  return line;
}

// A host's share of a portfolio: rows K, K + N, K + 2N ... by row number
// alone, so that N hosts share one file with no word between them.
struct Shard {
  long index = 1;  // K, from 1
  long count = 1;  // N
  bool takes(long row) const { return (row - 1) % count == index - 1; }
};

// "K/N", K from 1 to N; or why not.
Result<Shard, std::string> shardOf(const std::string& text) {
  constexpr long kMostShards = 1000000;
  const size_t slash = text.find('/');
  const std::string_view given = text;
  const std::optional<int64_t> index = slash == std::string::npos ? std::nullopt : parseDigits(given.substr(0, slash));
  const std::optional<int64_t> count = index ? parseDigits(given.substr(slash + 1)) : std::nullopt;
  if (!count || *count < 1 || *count > kMostShards || *index < 1 || *index > *count) {
    return std::string("must be K/N, N from 1 to 1000000 and K from 1 to N");
  }
  return Shard{*index, *count};
}

// Reads the rows one at a time and writes each loan's schedule before the
// next row is read. A refused row is reported and the others go on. The
// writer is made once the header is read, which says whether the output
// has a scenario's columns.
class PortfolioRun {
 public:
  PortfolioRun(const LoanAnswers& defaults, const ExportSettings& run, Shard shard, OutputFile& output,
               DateService& date, std::FILE* errors)
      : defaults_(defaults), run_(run), shard_(shard), output_(output), date_(date), errors_(errors) {}

  // False once the reading is to stop: a refused header, a signal to stop,
  // an output that failed.
  bool onRecord(CsvRecord& record) {
    if (!headerRead_) return readHeader(record);
    ++rowNumber_;
    // Another host's row: read only to be counted.
    if (!shard_.takes(rowNumber_)) return true;
    if (!record.status.isOk()) {
      rowRefused(unreadable(record));
      return true;
    }
    std::optional<LoanAnswers> answers = answersOf(record.fields);
    if (!answers) return true;
    const Result<LoanRequest, Refusals> request = readLoan(answers->rowOver(defaults_), run_.arithmetic);
    if (!request) {
      rowRefused(rowRefusalOf(request.error()));
      return true;
    }
    if (!isFirstOfItsId(request->id)) return true;
    // No exception may cross the CSV reader.
    try {
      writer().writeLoan(*request, computeRequest(*request));
    } catch (const Interrupted& stop) {
      stopSignal_ = stop.signal;
      return false;
    }
    stopSignal_ = DeferredStopSignals::take();
    return stopSignal_ == 0 && !output_.failed();
  }

  // A signal to stop came while the input was awaited.
  bool stopRequested() {
    stopSignal_ = DeferredStopSignals::take();
    return stopSignal_ != 0;
  }

  const std::string& headerRefusal() const { return columns_.refusal; }
  bool rowsFailed() const { return rowsFailed_; }
  int stopSignal() const { return stopSignal_; }

  ScheduleWriter& writer() {
    if (!writer_) {
      ScheduleWriterSettings settings = run_.writer;
      settings.scenarioColumns = settings.scenarioColumns || namesScenario(columns_);
      settings.changingColumns = settings.changingColumns || namesChanges(columns_);
      settings.housingColumns = settings.housingColumns || namesHome(columns_);
      settings.creditColumns = settings.creditColumns || namesCredit(columns_);
      writer_ = makeScheduleWriter(settings, output_, date_);
    }
    return *writer_;
  }

 private:
  static std::string unreadable(const CsvRecord& record) {
    // Gives the line of the input as well, since a quoted CSV cell may span lines and the row
    // number alone would not lead to the place.
    return "line " + std::to_string(record.line) + ": " + record.status.reason();
  }

  bool readHeader(CsvRecord& record) {
    // Set whatever the outcome, so that no later record is taken for the header. A refusal is kept
    // with the columns and ends the reading.
    headerRead_ = true;
    if (record.status.isOk()) {
      columns_ = columnsOf(record.fields);
    } else {
      columns_.refusal = unreadable(record);
    }
    return columns_.refusal.empty();
  }

  std::optional<LoanAnswers> answersOf(std::vector<std::string>& cells) {
    // Cells are matched to columns by position, so a row of another length cannot be assigned at
    // all; the indexing below relies on this.
    if (cells.size() != columns_.fields.size()) {
      rowRefused(std::to_string(cells.size()) + " cells where the header names " +
                 std::to_string(columns_.fields.size()));
      return std::nullopt;
    }
    LoanAnswers answers;
    // The cells are moved out, so the record's fields are spent afterwards.
    for (size_t i = 0; i < cells.size(); ++i) answers[columns_.fields[i]] = std::move(cells[i]);
    std::optional<std::string>& id = answers[LoanField::id];
    // The third row without an id is called "3". That id counts like a given one, so a later row
    // that names itself 3 is refused as a repeat.
    if (!id || id->empty()) id = std::to_string(rowNumber_);
    return answers;
  }

  // An id names one loan of the output: a row repeating one is refused,
  // naming the row written under it.
  bool isFirstOfItsId(const std::string& id) {
    const std::optional<long> first = ids_.firstRowOf(id, rowNumber_);
    if (first) rowRefused("id " + id + " repeats row " + std::to_string(*first));
    return !first;
  }

  void rowRefused(const std::string& reason) {
    tell(errors_, "row " + std::to_string(rowNumber_) + ": " + reason);
    rowsFailed_ = true;
  }

  const LoanAnswers& defaults_;
  const ExportSettings& run_;
  Shard shard_;
  OutputFile& output_;
  DateService& date_;
  std::FILE* errors_;
  std::unique_ptr<ScheduleWriter> writer_;
  int stopSignal_ = 0;
  bool headerRead_ = false;
  Columns columns_;
  long rowNumber_ = 0;
  IdRegister ids_;
  bool rowsFailed_ = false;
};

int runPortfolio(const ScheduleOptions& options, ExportSettings& run, Shard shard, std::FILE* errors) {
  const std::string loans = "--loans " + shownInMessage(*options.loans);
  InputFile input(*options.loans);
  if (input.stream == nullptr) {
    tell(errors, loans + ": cannot be read: " + strerror(input.error));
    return kExitFailed;
  }
  run.writer.documentProgram = "quorvalex";
  run.writer.scenarioColumns = asksScenario(options.loan);
  run.writer.changingColumns = asksChanges(options.loan);
  run.writer.housingColumns = asksHomeCosts(options.loan);
  run.writer.creditColumns = asksCostOfCredit(options.loan);
  Result<OutputFile, Exit> output = openOutput(options, run.writer.format, errors);
  if (!output) return output.error().status;
  FixedDate date(run.date);
  PortfolioRun portfolio(options.loan, run, shard, *output, date, errors);
  const Status read = readCsvRecords(
      input.stream, [&](CsvRecord& record) { return portfolio.onRecord(record); },
      [&] { return portfolio.stopRequested(); });
  if (portfolio.stopSignal() != 0) return interrupted(*output, portfolio.stopSignal(), errors);
  if (!portfolio.headerRefusal().empty()) {
    // Nothing was written: the output is only let go.
    output->abandon();
    tell(errors, loans + ": " + portfolio.headerRefusal());
    return kExitRefused;
  }
  if (!read.isOk()) tell(errors, loans + ": " + read.reason());
  if (int signal = DeferredStopSignals::take()) return interrupted(*output, signal, errors);
  return finished(portfolio.writer(), errors, portfolio.rowsFailed() || !read.isOk());
}

}  // namespace

std::string refusalLine(const Refusal& refusal) { return refusal.text("--"); }

std::vector<std::string> refusalLines(const Refusals& refusals) {
  std::vector<std::string> lines;
  std::string missing;
  size_t missingAt = 0;
  for (const Refusal& refusal : refusals) {
    if (refusal.reason == "required" && refusal.given.empty()) {
      if (missing.empty()) missingAt = lines.size();
      missing += " --" + refusal.field;
    } else {
      lines.push_back(refusalLine(refusal));
    }
  }
  if (!missing.empty()) lines.insert(lines.begin() + static_cast<long>(missingAt), "required:" + missing);
  return lines;
}

void tell(std::FILE* errors, std::string_view message) {
  std::fprintf(errors, "quorvalex: %.*s\n", static_cast<int>(message.size()), message.data());
}

int runScheduleCommand(const ScheduleOptions& options, std::FILE* errors) {
  Result<ExportSettings, Refusal> run = readExportSettings(options.exports, contextOf(options));
  if (!run) {
    tell(errors, refusalLine(run.error()));
    return kExitRefused;
  }
  Shard shard;
  if (options.shard) {
    const Result<Shard, std::string> given = shardOf(*options.shard);
    const std::string refused = !options.loans ? "only with --loans" : given ? "" : given.error();
    if (!refused.empty()) {
      tell(errors, "--shard " + shownInMessage(*options.shard) + ": " + refused);
      return kExitRefused;
    }
    shard = *given;
  }
  // A file over its size limit is a failed write, not the end of the run.
  signal(SIGXFSZ, SIG_IGN);
  DeferredStopSignals stopSignals;
  return options.loans ? runPortfolio(options, *run, shard, errors) : runOneLoan(options, *run, errors);
}

}  // namespace qx
