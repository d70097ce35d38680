#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "printer/printer.h"

namespace qx {

// The printer that `setting` names, the operator's QUORVALEX_PRINTER: empty
// for a new file in `folder`, "|COMMAND" for a command, anything else a file
// or device to append to. "pdf:PATH", or a path ending in ".pdf", gives the
// printout as one PDF in a new file; "pdf:" alone, or "pdf:FOLDER", a new
// PDF per run in `folder` or FOLDER, "pdf:|COMMAND" the PDF piped to a command.
std::unique_ptr<Printer> makePrinter(std::string_view setting, std::string_view programName,
                                     std::string folder = ".");

// The printer of a program run from the terminal, as QUORVALEX_PRINTER says.
std::unique_ptr<Printer> openSystemPrinter(std::string_view programName);

}  // namespace qx
