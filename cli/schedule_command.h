#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "cli/loan_fields.h"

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

// Runs the command; refusals and failures go to `errors`, one line each.
int runScheduleCommand(const ScheduleOptions& options, std::FILE* errors);

}  // namespace qx
