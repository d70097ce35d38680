#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/apr_input.h"
#include "status/result.h"

namespace qx {

// Everything `quorvalex apr` was given, as typed.
struct AprOptions {
  std::vector<std::string> advances;        // each --advance, AMOUNT@MM-DD-YYYY[*COUNT/PERIOD]
  std::vector<std::string> payments;        // each --payments, the same
  std::optional<std::string> streams;       // a CSV file of streams, "-" for standard input
  std::optional<std::string> disclosedApr;  // a percentage, 9.75 for 9.75%
  std::optional<std::string> format;        // text or json
};

// Reads the transaction (see readAprInput) and the options, and finds its
// annual percentage rate by the actuarial method; with --disclosed-apr,
// whether that is accurate within its tolerance. What the command writes
// for it, in the format asked for; or why there is none.
Result<std::string, AprCommandFailure> answerApr(const AprOptions& options);

// Writes the answer to `out`, or its one line to `errors`. The exit
// status: 0; 1 for no APR (no rate, or more than one, solves the
// transaction; the iteration did not settle), a file that cannot be read
// or an output that cannot be written; 2 for a refused option, value or row.
int runAprCommand(const AprOptions& options, std::FILE* out, std::FILE* errors);

}  // namespace qx
