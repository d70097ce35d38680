#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_options.h"
#include "loan/loan_fields.h"
#include "loan/refusal.h"

namespace qx {

// Everything `quorvalex schedule` was given, as typed.
struct ScheduleOptions {
  LoanAnswers loan;
  ExportOptions exports;
  std::optional<std::string> outputPath;
  bool force = false;
  std::optional<std::string> loans;  // a portfolio file, "-" for standard input
  std::optional<std::string> shard;  // K/N: every N-th row of the portfolio from row K on
};

// Exit statuses of the command.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;   // the output failed, or a portfolio row was refused
inline constexpr int kExitRefused = 2;  // an option was refused; nothing written

// The command's one line for a refusal: "--FIELD GIVEN: REASON", or the
// reason alone for the suite's setting.
std::string refusalLine(const Refusal& refusal);
// Every refusal, one line each in the order read, but the options that
// are missing, named together in one ("required: --amount --rate").
std::vector<std::string> refusalLines(const Refusals& refusals);

// One diagnostic on `errors`: "quorvalex: " and the message, as every
// message of the command begins.
void tell(std::FILE* errors, std::string_view message);

// Runs the command; refusals and failures go to `errors`, one line each.
int runScheduleCommand(const ScheduleOptions& options, std::FILE* errors);

}  // namespace qx
