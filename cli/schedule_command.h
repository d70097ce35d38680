#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "cli/byte_output.h"
#include "cli/loan_fields.h"
#include "cli/schedule_writers.h"
#include "date/calendar_date.h"
#include "status/status.h"

namespace qx {

// Everything `quorvalex schedule` was given, as typed.
struct ScheduleOptions {
  LoanAnswers loan;
  std::optional<std::string> date;
  std::optional<std::string> copies;
  std::optional<std::string> format;
  std::optional<std::string> arithmetic;  // single or exact; else QUORVALEX_ARITHMETIC
  std::optional<std::string> outputPath;
  bool force = false;
  bool byYear = false;
  bool byLoan = false;
  bool noHeader = false;
  std::optional<std::string> loans;  // a portfolio file, "-" for standard input
};

// Exit statuses of the command.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;   // the output failed, or a portfolio row was refused
inline constexpr int kExitRefused = 2;  // an option was refused; nothing written

// One loan's schedule as the options ask for it: the loan, how it is
// written and the date its headings show.
struct ScheduleJob {
  LoanRequest loan;
  ScheduleWriterSettings writer;
  CalendarDate date;
};

struct ScheduleJobReading {
  std::optional<ScheduleJob> job;
  // When there is no job; the field is the option's name, or empty when
  // the reason is the suite's setting and says all (see refusalLine).
  LoanRefusal refusal;
};

// Reads the options of one loan (not --loans, -o or --force) as the command
// does: the run's options first, then the loan's in the dialog's order.
ScheduleJobReading readScheduleJob(const ScheduleOptions& options);

// Writes the job to `output` and closes it: the one writer of the command
// and of the server's downloads.
Status writeScheduleJob(const ScheduleJob& job, ByteOutput& output);

// The refusal of an arithmetic: the option's value when one was given,
// else the setting's one line `settingRefusal`.
LoanRefusal arithmeticRefusal(const std::optional<std::string>& option, const std::string& settingRefusal);
// The command's one line for a refusal: "--FIELD GIVEN: REASON".
std::string refusalLine(const LoanRefusal& refusal);

// Runs the command; refusals and failures go to `errors`, one line each.
int runScheduleCommand(const ScheduleOptions& options, std::FILE* errors);

}  // namespace qx
