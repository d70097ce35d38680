#pragma once

#include <memory>
#include <string_view>

#include "printer/printer.h"
#include "program/runtime.h"

namespace qx {

// Opens the printer of the program named.
using PrinterOpener = std::unique_ptr<Printer> (*)(std::string_view programName);

// Runs `program` on the real terminal and date, and on the printer that
// `openPrinter` gives (a program that prints nothing passes none, and gets a
// printer that refuses every line), then carries out its transfer: exec of
// the sibling executable named, or the end of the run.
int programMain(int argc, char** argv, Program program, PrinterOpener openPrinter = nullptr);

}  // namespace qx
