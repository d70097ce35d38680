#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

// Why an answer was refused: the field, the text given (empty when none
// was) and the reason in plain words, the same on every surface (the
// command, a portfolio row, the web page).
struct Refusal {
  std::string field;
  std::string given;
  std::string reason;
  // "FIELD GIVEN: REASON", the field behind `fieldPrefix` ("--" or ""); the
  // given text cut to a message's length. A refusal of no field (the
  // suite's setting) is its reason alone.
  std::string text(std::string_view fieldPrefix) const;
  friend bool operator==(const Refusal&, const Refusal&) = default;
};

// Every refusal of one reading, in the order the answers are read.
using Refusals = std::vector<Refusal>;

}  // namespace qx
