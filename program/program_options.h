#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx {

// What --help says about one program.
struct ProgramUsage {
  std::string_view name;     // "QX002"
  std::string_view summary;  // "conventional mortgage schedule to the printer"
};

// Exit statuses of every program of the suite.
enum ExitStatus : int {
  kExitDone = 0,          // ended by X, or by a key not on the menu
  kExitInputEnded = 1,    // the keyboard input ended, or the program stopped on an error
  kExitUsage = 2,         // an unknown option or argument
  kExitCannotStart = 127  // the next program could not be started
};

// Reads the command line before anything touches the terminal. --help (-h)
// and --version append their text to `out`, a bad option or argument one
// line to `error`; each gives the status to exit with. Nothing, when the
// program is to run. --version wins over --help, and both over anything
// else typed; after "--" everything is an argument, and a program takes none.
// Read by hand rather than by an option library: those bring the C++
// streams, whose start-up would come at every hand-over.
std::optional<int> handleOptions(int argc, const char* const* argv, const ProgramUsage& usage, std::string& out,
                                 std::string& error);

}  // namespace qx
