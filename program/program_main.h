#pragma once

#include <memory>
#include <string_view>

#include "printer/printer.h"
#include "program/runtime.h"

namespace qx {

// Opens the printer of the program named.
using PrinterOpener = std::unique_ptr<Printer> (*)(std::string_view programName);

// What the main of one program states about it.
struct ProgramProfile {
  std::string_view name;  // "QX002"
  Program run;
  // Only the programs that print open a printer; the others get one that
  // refuses every line.
  PrinterOpener openPrinter = nullptr;
};

// Runs the program on the real terminal, date and printer, then carries out
// its transfer: exec of the sibling executable named, or the end of the run.
int programMain(int argc, char** argv, const ProgramProfile& program);

}  // namespace qx
