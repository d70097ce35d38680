#include "cli/schedule_command.h"

#include <algorithm>
#include <cstdlib>

#include <memory>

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
  ArithmeticChoice arithmetic;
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
    run.arithmetic = {*arithmetic, options.arithmetic.has_value()};
  } else if (run.refusal.empty()) {
    run.refusal = arithmeticRefusal;
  }
  if (options.byLoan && run.writer.format != ScheduleFormat::csv) {
    refuseOption(run, "--by-loan", "", "only with --format csv");
  }
  if (options.byLoan && options.byYear) refuseOption(run, "--by-loan", "", "not with --by-year");
  run.writer.byYear = options.byYear;
  run.writer.byLoan = options.byLoan;
  run.writer.scenarioColumns = asksScenario(options.loan);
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
  const LoanReading reading = readLoan(options.loan, run.arithmetic);
  if (!reading.loan) {
    std::fprintf(errors, "%s\n", reading.refusal.text("--").c_str());
    return kExitRefused;
  }
  run.writer.documentProgram = reading.loan->program == &kQX004Profile ? "QX004" : "QX002";
  run.writer.scenarioColumns = reading.loan->terms.scenario.given();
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
  bool hasId = false;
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
    columns.hasId = columns.hasId || *field == LoanField::id;
  }
  return columns;
}

// Whether a portfolio's columns may give a loan a scenario.
bool namesScenario(const Columns& columns) {
  return std::ranges::any_of(columns.fields, [](LoanField field) {
    return field == LoanField::extra || field == LoanField::extraFrom || field == LoanField::lump;
  });
}

// Reads the rows one at a time and writes each loan's schedule before the
// next row is read. A refused row is reported and the others go on. The
// writer is made once the header is read, which says whether the output
// has a scenario's columns.
class PortfolioRun {
 public:
  PortfolioRun(const LoanAnswers& defaults, const RunSettings& run, OutputFile& output, DateService& date,
               std::FILE* errors)
      : defaults_(defaults), run_(run), output_(output), date_(date), errors_(errors) {}

  bool onRecord(std::vector<std::string>& cells) {
    if (!headerRead_) {
      headerRead_ = true;
      columns_ = columnsOf(cells);
      return columns_.refusal.empty();
    }
    ++rowNumber_;
    std::optional<LoanAnswers> answers = answersOf(cells);
    if (!answers) return true;
    const LoanReading reading = readLoan(answers->over(defaults_), run_.arithmetic);
    if (!reading.loan) {
      rowRefused(reading.refusal.text(""));
      return true;
    }
    writer().writeLoan(*reading.loan);
    return true;
  }

  const std::string& headerRefusal() const { return columns_.refusal; }
  bool rowsFailed() const { return rowsFailed_; }

  ScheduleWriter& writer() {
    if (!writer_) {
      ScheduleWriterSettings settings = run_.writer;
      settings.scenarioColumns = settings.scenarioColumns || namesScenario(columns_);
      writer_ = makeScheduleWriter(settings, output_, date_);
    }
    return *writer_;
  }

 private:
  std::optional<LoanAnswers> answersOf(std::vector<std::string>& cells) {
    if (cells.size() != columns_.fields.size()) {
      rowRefused(std::to_string(cells.size()) + " cells where the header names " +
                 std::to_string(columns_.fields.size()));
      return std::nullopt;
    }
    LoanAnswers answers;
    for (size_t i = 0; i < cells.size(); ++i) answers[columns_.fields[i]] = std::move(cells[i]);
    if (!columns_.hasId) answers[LoanField::id] = std::to_string(rowNumber_);
    return answers;
  }

  void rowRefused(const std::string& reason) {
    std::fprintf(errors_, "row %ld: %s\n", rowNumber_, reason.c_str());
    rowsFailed_ = true;
  }

  const LoanAnswers& defaults_;
  const RunSettings& run_;
  OutputFile& output_;
  DateService& date_;
  std::FILE* errors_;
  std::unique_ptr<ScheduleWriter> writer_;
  bool headerRead_ = false;
  Columns columns_;
  long rowNumber_ = 0;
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
  PortfolioRun portfolio(options.loan, run, *output, date, errors);
  const Status read = readCsvRecords(input.stream, [&](std::vector<std::string>& cells) {
    return portfolio.onRecord(cells);
  });
  if (!portfolio.headerRefusal().empty()) {
    // Nothing was written: the output is only closed.
    std::fprintf(errors, "--loans %s: %s\n", options.loans->c_str(), portfolio.headerRefusal().c_str());
    return kExitRefused;
  }
  if (!read.isOk()) std::fprintf(errors, "--loans %s: %s\n", options.loans->c_str(), read.reason().c_str());
  return finished(portfolio.writer(), errors, portfolio.rowsFailed() || !read.isOk());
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
