#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace qx {

// Everything `quorvalex merge` was given, as typed.
struct MergeOptions {
  std::vector<std::string> inputs;  // by-month CSV files, "-" for standard input
  std::optional<std::string> format;  // csv (default) or json
  std::optional<std::string> outputPath;
  bool force = false;
  bool noHeader = false;
};

// Adds up the by-month cash flows of shards of a portfolio (the CSV that
// `quorvalex schedule --by-month` writes, whose sums are exact) into the
// whole portfolio's, in the order of the months: the same bytes a single
// run over every loan writes. An input may hold several aggregates one
// after another, each under its header. Nothing is written when an input
// cannot be read or holds a row that is not a month's (exit 1, each
// reason on `errors`); refused options exit 2.
int runMergeCommand(const MergeOptions& options, std::FILE* errors);

}  // namespace qx
