#pragma once

#include <memory>
#include <string_view>

#include "printer/printer.h"
#include "program/runtime.h"

namespace qx {

// Opens the printer of the program named.
using PrinterOpener = std::unique_ptr<Printer> (*)(std::string_view programName);

// What the main of one program hands over: its name, its help line, its run
// and how it opens its printer.
struct ProgramEntry {
  std::string_view name;     // "QX002"
  std::string_view summary;  // for --help: "conventional mortgage schedule to the printer"
  Program run;
  // Only the programs that print open a printer; the others get one that
  // refuses every line.
  PrinterOpener openPrinter = nullptr;
};

// Reads the options (--help, --version), then runs the program on the real
// terminal, date and printer and carries out its transfer: exec of the
// sibling executable named, or the end of the run. Gives the exit status
// (program/program_options.h) when there is no hand-over.
int programMain(int argc, char** argv, const ProgramEntry& program);

}  // namespace qx
