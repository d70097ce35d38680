#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/output_file.h"
#include "status/result.h"
#include "status/status.h"

namespace qx {

// The status a run that could not go on ends with, its reason told.
struct Exit {
  int status;
};

// What is written to -o: its format's name, whether its bytes are no
// terminal's, and whether the drawing it needs can be made here (its fonts).
struct OutputKind {
  std::string_view formatName;
  bool binary = false;
  std::function<Status()> drawable = [] { return Status::ok(); };
};

// The command's -o (standard output without it), opened; or, when it was
// refused or failed to open, when binary bytes would go to a terminal or
// the drawing cannot be made, the reason told on `errors` after
// "quorvalex: " and the status to end with. A signal to stop while a FIFO
// is awaited ends with 128 + the signal. Nothing is written.
Result<OutputFile, Exit> openCommandOutput(const std::optional<std::string>& path, bool force, const OutputKind& kind,
                                           std::FILE* errors);

}  // namespace qx
