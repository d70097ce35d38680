#include "cli/schedule_command.h"

#include <cstdlib>

#include <memory>
#include <unordered_map>

#include "cli/csv_records.h"
#include "cli/fixed_date.h"
#include "cli/output_file.h"
#include "cli/schedule_writers.h"
#include "date/calendar_date.h"
#include "date/stored_date.h"
#include "text/number_input.h"

namespace qx {
namespace {

// The settings of the whole run, or the refusal of one of its options.
struct RunSettings {
  ScheduleWriterSettings writer;
  CalendarDate date;
  std::string refusal;
};

void refuseOption(RunSettings& run, std::string_view option, std::string_view given, std::string_view reason) {
  if (!run.refusal.empty()) return;
  run.refusal = std::string(option);
  if (!given.empty()) run.refusal += " " + std::string(given);
  run.refusal += ": " + std::string(reason);
}

std::optional<ScheduleFormat> formatNamed(std::string_view name) {
  if (name == "text") return ScheduleFormat::text;
  if (name == "pdf") return ScheduleFormat::pdf;
  if (name == "csv") return ScheduleFormat::csv;
  if (name == "json") return ScheduleFormat::json;
  return std::nullopt;
}

RunSettings readRunSettings(const ScheduleOptions& options) {
  RunSettings run;
  if (options.format) {
    if (std::optional<ScheduleFormat> format = formatNamed(*options.format)) {
      run.writer.format = *format;
    } else {
      refuseOption(run, "--format", *options.format, "must be text, pdf, csv or json");
    }
  }
  if (options.copies) {
    if (std::optional<int16_t> copies = parseInt16Reply(*options.copies); copies && !options.copies->empty()) {
      run.writer.copies = *copies;
    } else {
      refuseOption(run, "--copies", *options.copies, "must be a whole number");
    }
  }
  if (options.date) {
    if (std::optional<CalendarDate> date = parseDateText(*options.date)) {
      run.date = *date;
    } else {
      refuseOption(run, "--date", *options.date, "must be a date as MM-DD-YYYY");
    }
  } else {
    run.date = StoredDate(stateFolder()).today();
  }
  if (options.byYear && run.writer.format != ScheduleFormat::csv) {
    refuseOption(run, "--by-year", "", "only with --format csv");
  }
  std::string arithmeticRefusal;
  if (std::optional<Arithmetic> arithmetic =
          arithmeticOfCommand(options.arithmetic, std::getenv(kArithmeticSetting.data()), arithmeticRefusal)) {
    run.writer.arithmetic = *arithmetic;
  } else if (run.refusal.empty()) {
    run.refusal = arithmeticRefusal;
  }
  run.writer.byYear = options.byYear;
  run.writer.header = !options.noHeader;
  run.writer.withId = options.loans.has_value();
  return run;
}

// The output, or nothing when it was refused (the reason is then written).
std::optional<OutputFile> openOutput(const ScheduleOptions& options, ScheduleFormat format, std::FILE* errors) {
  if (options.outputPath) {
    std::string reason;
    std::optional<OutputFile> file = OutputFile::open(*options.outputPath, options.force, reason);
    if (!file) std::fprintf(errors, "-o %s: %s\n", options.outputPath->c_str(), reason.c_str());
    return file;
  }
  std::optional<OutputFile> output(std::in_place);
  if (format == ScheduleFormat::pdf && output->isTerminal()) {
    std::fprintf(errors, "--format pdf: not written to a terminal; give -o FILE or a pipe\n");
    return std::nullopt;
  }
  return output;
}

int finished(ScheduleWriter& writer, std::FILE* errors, bool rowsFailed) {
  const Status written = writer.finish();
  if (!written.isOk()) {
    std::fprintf(errors, "quorvalex: %s\n", written.reason().c_str());
    return kExitFailed;
  }
  return rowsFailed ? kExitFailed : kExitDone;
}

int runOneLoan(const ScheduleOptions& options, RunSettings& run, std::FILE* errors) {
  const LoanReading reading = readLoan(options.loan);
  if (!reading.loan) {
    std::fprintf(errors, "%s\n", reading.refusal.text("--").c_str());
    return kExitRefused;
  }
  run.writer.documentProgram = reading.loan->program == &kQX004Profile ? "QX004" : "QX002";
  std::optional<OutputFile> output = openOutput(options, run.writer.format, errors);
  if (!output) return kExitRefused;
  FixedDate date(run.date);
  std::unique_ptr<ScheduleWriter> writer = makeScheduleWriter(run.writer, *output, date);
  writer->writeLoan(*reading.loan);
  return finished(*writer, errors, false);
}

// A portfolio's column names, each a loan field, or the reason they are not.
struct Columns {
  std::vector<LoanField> fields;
  std::string refusal;
};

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

// Reads the rows one at a time and writes each loan's schedule before the
// next row is read. A refused row is reported and the others go on.
class PortfolioRun {
 public:
  PortfolioRun(const LoanAnswers& defaults, ScheduleWriter& writer, std::FILE* errors)
      : defaults_(defaults), writer_(writer), errors_(errors) {}

  bool onRecord(CsvRecord& record) {
    if (!headerRead_) return readHeader(record);
    ++rowNumber_;
    if (!record.status.isOk()) {
      rowRefused(unreadable(record));
      return true;
    }
    std::optional<LoanAnswers> answers = answersOf(record.fields);
    if (!answers) return true;
    const LoanReading reading = readLoan(answers->over(defaults_));
    if (!reading.loan) {
      rowRefused(reading.refusal.text(""));
      return true;
    }
    if (!isFirstOfItsId(reading.loan->id)) return true;
    writer_.writeLoan(*reading.loan);
    return true;
  }

  const std::string& headerRefusal() const { return columns_.refusal; }
  bool rowsFailed() const { return rowsFailed_; }

 private:
  static std::string unreadable(const CsvRecord& record) {
    return "line " + std::to_string(record.line) + ": " + record.status.reason();
  }

  bool readHeader(CsvRecord& record) {
    headerRead_ = true;
    if (record.status.isOk()) {
      columns_ = columnsOf(record.fields);
    } else {
      columns_.refusal = unreadable(record);
    }
    return columns_.refusal.empty();
  }

  std::optional<LoanAnswers> answersOf(std::vector<std::string>& cells) {
    if (cells.size() != columns_.fields.size()) {
      rowRefused(std::to_string(cells.size()) + " cells where the header names " +
                 std::to_string(columns_.fields.size()));
      return std::nullopt;
    }
    LoanAnswers answers;
    for (size_t i = 0; i < cells.size(); ++i) answers[columns_.fields[i]] = std::move(cells[i]);
    std::optional<std::string>& id = answers[LoanField::id];
    if (!id || id->empty()) id = std::to_string(rowNumber_);
    return answers;
  }

  // An id names one loan of the output: a row repeating one is refused,
  // naming the row written under it. Only the ids are kept.
  bool isFirstOfItsId(const std::string& id) {
    const auto [first, isNew] = idRows_.try_emplace(id, rowNumber_);
    if (!isNew) rowRefused("id " + id + " repeats row " + std::to_string(first->second));
    return isNew;
  }

  void rowRefused(const std::string& reason) {
    std::fprintf(errors_, "row %ld: %s\n", rowNumber_, reason.c_str());
    rowsFailed_ = true;
  }

  const LoanAnswers& defaults_;
  ScheduleWriter& writer_;
  std::FILE* errors_;
  bool headerRead_ = false;
  Columns columns_;
  long rowNumber_ = 0;
  std::unordered_map<std::string, long> idRows_;
  bool rowsFailed_ = false;
};

// The portfolio file, or standard input for "-".
struct InputFile {
  std::FILE* stream = nullptr;
  bool owned = false;
  explicit InputFile(const std::string& path)
      : stream(path == "-" ? stdin : std::fopen(path.c_str(), "rb")), owned(path != "-") {}
  ~InputFile() {
    if (owned && stream != nullptr) std::fclose(stream);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
};

int runPortfolio(const ScheduleOptions& options, RunSettings& run, std::FILE* errors) {
  InputFile input(*options.loans);
  if (input.stream == nullptr) {
    std::fprintf(errors, "--loans %s: cannot be read\n", options.loans->c_str());
    return kExitRefused;
  }
  run.writer.documentProgram = "quorvalex";
  std::optional<OutputFile> output = openOutput(options, run.writer.format, errors);
  if (!output) return kExitRefused;
  FixedDate date(run.date);
  std::unique_ptr<ScheduleWriter> writer = makeScheduleWriter(run.writer, *output, date);
  PortfolioRun portfolio(options.loan, *writer, errors);
  const Status read = readCsvRecords(input.stream, [&](CsvRecord& record) { return portfolio.onRecord(record); });
  if (!portfolio.headerRefusal().empty()) {
    // Nothing was written: the output is only closed.
    std::fprintf(errors, "--loans %s: %s\n", options.loans->c_str(), portfolio.headerRefusal().c_str());
    return kExitRefused;
  }
  if (!read.isOk()) std::fprintf(errors, "--loans %s: %s\n", options.loans->c_str(), read.reason().c_str());
  return finished(*writer, errors, portfolio.rowsFailed() || !read.isOk());
}

}  // namespace

int runScheduleCommand(const ScheduleOptions& options, std::FILE* errors) {
  RunSettings run = readRunSettings(options);
  if (!run.refusal.empty()) {
    std::fprintf(errors, "%s\n", run.refusal.c_str());
    return kExitRefused;
  }
  return options.loans ? runPortfolio(options, run, errors) : runOneLoan(options, run, errors);
}

}  // namespace qx
