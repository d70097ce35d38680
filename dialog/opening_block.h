#pragma once

#include <string_view>

#include "console/console.h"

namespace qx {

// The block a schedule program opens with, on a cleared screen: the suite's
// name, a dash row as long as the title row under it, the title, the two
// description rows.
struct OpeningBlock {
  std::string_view titleRow;
  std::string_view firstDescriptionRow;
  int blankRowsAfterTitle = 0;
  int blankRowsAfterDescription = 0;
};

void showOpeningBlock(Console& console, const OpeningBlock& block);

}  // namespace qx
