#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apr/period.h"
#include "apr/transaction.h"
#include "status/result.h"

namespace qx {

// The transaction `quorvalex apr` was given, and where each of its streams
// came from, for the line that refuses it: "--payments 230@02-10-1978*24/monthly"
// or "--streams loan.csv: row 3".
struct AprInput {
  Transaction transaction;
  std::vector<std::string> sources;  // one for each stream, in its order
};

// Why `quorvalex apr` gives no APR: a refused option, value or row; a file
// that cannot be read; or a transaction no rate (or more than one) solves.
// `line` is the one line that says why.
struct AprCommandFailure {
  enum class Kind { refused, unreadable, noApr };
  Kind kind = Kind::refused;
  std::string line;
};

// The transaction of the --advance and --payments values (each
// AMOUNT@MM-DD-YYYY or AMOUNT@MM-DD-YYYY*COUNT/PERIOD), then of the rows of
// the CSV file `streamsFile` ("-" for standard input) when one is given: a
// header naming the columns kind, amount and date, and count and period if
// wanted, in any order; kind is advance or payment; an empty count is 1,
// an empty period is for a count of 1. Stops at the first refusal.
Result<AprInput, AprCommandFailure> readAprInput(const std::vector<std::string>& advances,
                                          const std::vector<std::string>& payments,
                                          const std::optional<std::string>& streamsFile);

// The period a stream names: daily, weekly, biweekly, semimonthly,
// monthly, quarterly, semiannual, annual (semi-monthly, semi-annual and
// yearly too), N-weeks (1 to 52) or N-months (1 to 12).
std::optional<Period> periodNamed(std::string_view name);
// The period's name as a stream gives it: "monthly", "4-weeks".
std::string periodName(Period period);
// What one unit period of it is called: "month", "2 weeks", "255 days".
std::string unitName(Period period);

}  // namespace qx
