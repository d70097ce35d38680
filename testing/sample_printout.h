#pragma once

#include <string>

#include "printer/printer.h"

namespace qx {

// A few lines, as every printout has them: a tab, a form feed, a line wider
// than the paper.
inline void printSample(Printer& out) {
  out.printLine("NAME\tAMOUNT");
  out.formFeed();
  out.printLine(std::string(100, '='));
}
// The sample as a text printout holds it.
inline const std::string kSample = "NAME    AMOUNT\n\f\n" + std::string(100, '=') + "\n";

}  // namespace qx
