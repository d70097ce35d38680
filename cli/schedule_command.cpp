#include "cli/schedule_command.h"

#include <signal.h>
#include <string.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "cli/csv_records.h"
#include "cli/drawing_fonts.h"
#include "cli/fixed_date.h"
#include "cli/output_file.h"
#include "cli/schedule_formats.h"
#include "cli/schedule_writers.h"
#include "date/calendar_date.h"
#include "date/stored_date.h"
#include "printer/stop_signals.h"
#include "text/number_input.h"
#include "text/utf8.h"

namespace qx {
namespace {

// The settings of the whole run, or the refusal of one of its options.
struct RunSettings {
  ScheduleWriterSettings writer;
  ArithmeticChoice arithmetic;
  CalendarDate date;
  std::optional<LoanRefusal> refusal;
};

// `option` without its dashes: the command writes them, a form names its
// field by it.
void refuseOption(RunSettings& run, std::string_view option, std::string_view given, std::string_view reason) {
  if (!run.refusal) run.refusal = LoanRefusal{std::string(option), std::string(given), std::string(reason)};
}

void readFormat(const ScheduleOptions& options, RunSettings& run) {
  std::optional<ScheduleFormat> named;
  if (options.outputPath) named = formatOfName(*options.outputPath);
  if (!options.format) {
    if (named) run.writer.format = *named;
    return;
  }
  if (std::optional<ScheduleFormat> format = formatNamed(*options.format)) {
    run.writer.format = *format;
    if (options.outputPath && !nameFits(*format, *options.outputPath)) {
      refuseOption(run, "format", *options.format,
                   "contradicts the name of -o " + shownInMessage(*options.outputPath));
    }
  } else {
    refuseOption(run, "format", *options.format, "must be " + formatNames());
  }
}

void readCopies(const std::string& text, RunSettings& run) {
  if (!parseSingleReply(text) || text.find_first_not_of(' ') == std::string::npos) {
    refuseOption(run, "copies", text, "must be a whole number");
    return;
  }
  std::optional<int16_t> copies = parseInt16Reply(text);
  if (!copies || *copies < 0) {
    refuseOption(run, "copies", text, "must be from 0 to 32767");
    return;
  }
  run.writer.copies = *copies;
}

RunSettings readRunSettings(const ScheduleOptions& options) {
  RunSettings run;
  readFormat(options, run);
  if (options.copies) readCopies(*options.copies, run);
  if (options.date) {
    if (std::optional<CalendarDate> date = parseDateText(*options.date)) {
      run.date = *date;
    } else {
      refuseOption(run, "date", *options.date, "must be a date as MM-DD-YYYY");
    }
  } else {
    run.date = StoredDate(stateFolder()).today();
  }
  const ScheduleFormatRow& format = formatRow(run.writer.format);
  const std::string onlyCsv = "only with --format " + formatNames(&ScheduleFormatRow::csvShape);
  if (options.byYear && !format.csvShape) refuseOption(run, "by-year", "", onlyCsv);
  if (options.noHeader && !format.csvShape) refuseOption(run, "no-header", "", onlyCsv);
  if (options.copies && !format.copies) {
    refuseOption(run, "copies", "", "only with --format " + formatNames(&ScheduleFormatRow::copies));
  }
  std::string setting;
  if (std::optional<Arithmetic> arithmetic =
          arithmeticOfCommand(options.arithmetic, std::getenv(kArithmeticSetting.data()), setting)) {
    run.arithmetic = {*arithmetic, options.arithmetic.has_value()};
  } else if (!run.refusal) {
    run.refusal = arithmeticRefusal(options.arithmetic, setting);
  }
  if (options.byLoan && !format.csvShape) refuseOption(run, "by-loan", "", onlyCsv);
  if (options.byLoan && options.byYear) refuseOption(run, "by-loan", "", "not with --by-year");
  if (options.loans && format.oneLoan) refuseOption(run, "format", *options.format, "one loan at a time, not with --loans");
  run.writer.byYear = options.byYear;
  run.writer.byLoan = options.byLoan;
  run.writer.scenarioColumns = asksScenario(options.loan);
  run.writer.header = !options.noHeader;
  run.writer.withId = options.loans.has_value();
  return run;
}

// The output, or nothing when it was refused or failed to open; then the
// reason is written and `status` says which.
std::optional<OutputFile> openOutput(const ScheduleOptions& options, ScheduleFormat format, std::FILE* errors,
                                     int& status) {
  OutputFile::Refusal refusal;
  std::optional<OutputFile> output =
      OutputFile::open(options.outputPath.value_or("-"), options.force, refusal, &DeferredStopSignals::take);
  if (!output) {
    const std::string subject = refusal.signal != 0 ? "quorvalex" : "-o " + shownInMessage(*options.outputPath);
    std::fprintf(errors, "%s: %s\n", subject.c_str(), refusal.reason.c_str());
    status = refusal.signal != 0 ? 128 + refusal.signal : refusal.refused ? kExitRefused : kExitFailed;
    return std::nullopt;
  }
  if (formatRow(format).binary && output->isTerminal()) {
    std::fprintf(errors, "--format %s: not written to a terminal; give -o FILE or a pipe\n",
                 std::string(formatRow(format).name).c_str());
    status = kExitRefused;
    return std::nullopt;
  }
  // Once the output is open, with the descriptors the drawing will have.
  if (const Status fonts = fontsUsableFor(format); !fonts.isOk()) {
    output->abandon();
    std::fprintf(errors, "quorvalex: --format %s: %s\n", std::string(formatRow(format).name).c_str(),
                 fonts.reason().c_str());
    status = kExitFailed;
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

// A signal to stop: a file is left as it was, standard output ends after
// the row or line under way.
int interrupted(OutputFile& output, int signal, std::FILE* errors) {
  const bool file = output.replacesAtClose();
  output.abandon();
  const char* abbreviation = sigabbrev_np(signal);
  std::fprintf(errors, "quorvalex: interrupted by SIG%s%s\n", abbreviation != nullptr ? abbreviation : "?",
               file ? ("; " + output.name() + " is as it was").c_str() : "");
  return 128 + signal;
}

// A job read: its writer, which the command and the server alike use.
ScheduleJob jobOf(LoanRequest loan, RunSettings run) {
  run.writer.documentProgram = loan.program == &kQX004Profile ? "QX004" : "QX002";
  run.writer.scenarioColumns = loan.terms.scenario.given();
  return ScheduleJob{std::move(loan), run.writer, run.date};
}

int runOneLoan(const ScheduleOptions& options, RunSettings& run, std::FILE* errors) {
  LoanReading reading = readLoan(options.loan, run.arithmetic);
  if (!reading.loan) {
    std::fprintf(errors, "%s\n", reading.refusal.text("--").c_str());
    return kExitRefused;
  }
  const ScheduleJob job = jobOf(std::move(*reading.loan), run);
  int status = kExitDone;
  std::optional<OutputFile> output = openOutput(options, job.writer.format, errors, status);
  if (!output) return status;
  FixedDate date(job.date);
  std::unique_ptr<ScheduleWriter> writer = makeScheduleWriter(job.writer, *output, date);
  try {
    writer->writeLoan(job.loan);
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

  // False once the reading is to stop: a refused header, a signal to stop,
  // an output that failed.
  bool onRecord(CsvRecord& record) {
    if (!headerRead_) return readHeader(record);
    ++rowNumber_;
    if (!record.status.isOk()) {
      rowRefused(unreadable(record));
      return true;
    }
    std::optional<LoanAnswers> answers = answersOf(record.fields);
    if (!answers) return true;
    const LoanReading reading = readLoan(answers->over(defaults_), run_.arithmetic);
    if (!reading.loan) {
      rowRefused(reading.refusal.text(""));
      return true;
    }
    if (!isFirstOfItsId(reading.loan->id)) return true;
    // No exception may cross the CSV reader.
    try {
      writer().writeLoan(*reading.loan);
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
      writer_ = makeScheduleWriter(settings, output_, date_);
    }
    return *writer_;
  }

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
  const RunSettings& run_;
  OutputFile& output_;
  DateService& date_;
  std::FILE* errors_;
  std::unique_ptr<ScheduleWriter> writer_;
  int stopSignal_ = 0;
  bool headerRead_ = false;
  Columns columns_;
  long rowNumber_ = 0;
  std::unordered_map<std::string, long> idRows_;
  bool rowsFailed_ = false;
};

// The portfolio file, or standard input for "-"; the system's reason when
// it cannot be opened.
struct InputFile {
  std::FILE* stream = nullptr;
  bool owned = false;
  int error = 0;
  explicit InputFile(const std::string& path)
      : stream(path == "-" ? stdin : std::fopen(path.c_str(), "rb")), owned(path != "-"), error(errno) {}
  ~InputFile() {
    if (owned && stream != nullptr) std::fclose(stream);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
};

int runPortfolio(const ScheduleOptions& options, RunSettings& run, std::FILE* errors) {
  const std::string loans = "--loans " + shownInMessage(*options.loans);
  InputFile input(*options.loans);
  if (input.stream == nullptr) {
    std::fprintf(errors, "%s: cannot be read: %s\n", loans.c_str(), strerror(input.error));
    return kExitFailed;
  }
  run.writer.documentProgram = "quorvalex";
  int status = kExitDone;
  std::optional<OutputFile> output = openOutput(options, run.writer.format, errors, status);
  if (!output) return status;
  FixedDate date(run.date);
  PortfolioRun portfolio(options.loan, run, *output, date, errors);
  const Status read = readCsvRecords(
      input.stream, [&](CsvRecord& record) { return portfolio.onRecord(record); },
      [&] { return portfolio.stopRequested(); });
  if (portfolio.stopSignal() != 0) return interrupted(*output, portfolio.stopSignal(), errors);
  if (!portfolio.headerRefusal().empty()) {
    // Nothing was written: the output is only let go.
    output->abandon();
    std::fprintf(errors, "%s: %s\n", loans.c_str(), portfolio.headerRefusal().c_str());
    return kExitRefused;
  }
  if (!read.isOk()) std::fprintf(errors, "%s: %s\n", loans.c_str(), read.reason().c_str());
  if (int signal = DeferredStopSignals::take()) return interrupted(*output, signal, errors);
  return finished(portfolio.writer(), errors, portfolio.rowsFailed() || !read.isOk());
}

}  // namespace

LoanRefusal arithmeticRefusal(const std::optional<std::string>& option, const std::string& settingRefusal) {
  if (option) return {"arithmetic", *option, "must be single or exact"};
  return {"", "", settingRefusal};
}

std::string refusalLine(const LoanRefusal& refusal) {
  return refusal.field.empty() ? refusal.reason : refusal.text("--");
}

ScheduleJobReading readScheduleJob(const ScheduleOptions& options) {
  RunSettings run = readRunSettings(options);
  if (run.refusal) return {std::nullopt, *run.refusal};
  LoanReading reading = readLoan(options.loan, run.arithmetic);
  if (!reading.loan) return {std::nullopt, reading.refusal};
  return {jobOf(std::move(*reading.loan), run), {}};
}

Status writeScheduleJob(const ScheduleJob& job, ByteOutput& output) {
  FixedDate date(job.date);
  std::unique_ptr<ScheduleWriter> writer = makeScheduleWriter(job.writer, output, date);
  writer->writeLoan(job.loan);
  return writer->finish();
}

int runScheduleCommand(const ScheduleOptions& options, std::FILE* errors) {
  RunSettings run = readRunSettings(options);
  if (run.refusal) {
    std::fprintf(errors, "%s\n", refusalLine(*run.refusal).c_str());
    return kExitRefused;
  }
  // A file over its size limit is a failed write, not the end of the run.
  signal(SIGXFSZ, SIG_IGN);
  DeferredStopSignals stopSignals;
  return options.loans ? runPortfolio(options, run, errors) : runOneLoan(options, run, errors);
}

}  // namespace qx
