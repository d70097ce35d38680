/*
 * Clears the screen and prints a program's title block; the dash row takes its length from the
 * title row, and the last description row is the same for each caller.
 */
#include "dialog/opening_block.h"

#include <string>

namespace qx {

void showOpeningBlock(Console& console, const OpeningBlock& block) {
  console.clear();
  console.printLine("QUORVALEX");
  console.printLine(std::string(block.titleRow.size(), '-'));
  console.printLine(block.titleRow);
  for (int i = 0; i < block.blankRowsAfterTitle; ++i) console.printLine();
  console.printLine(block.firstDescriptionRow);
  console.printLine("TAX BENEFIT PROJECTIONS FOR EACH YEAR OF THE LOAN.");
  for (int i = 0; i < block.blankRowsAfterDescription; ++i) console.printLine();
}

}  // namespace qx
