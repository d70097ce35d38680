/*
 * Decides from the command line alone whether a program runs or ends at once with a text and an
 * exit status. One pass sorts the arguments into two flags and a list of strays, and the outcome
 * is chosen after it, so that the order typed before a "--" does not decide between help, version
 * and strays. The texts go into the caller's strings; nothing is printed here.
 */
#include "program/program_options.h"

#include <string>
#include <vector>

#include "program/version.h"

namespace qx {
namespace {

// Printed as it stands, so the breaks and columns here are those on the screen; helpText adds the
// final line end. The statuses repeat ExitStatus and programMain's 128 + signal, and must change
// with them.
constexpr std::string_view kFooter = R"(Started from the master menu QX000 (or the quorvalex command), or directly.
Keys come from an 80x25 terminal, or from a pipe or a file for a scripted run.

Environment:
  QUORVALEX_PRINTER    where QX002 and QX004 print: unset for a new text file
                       here, PATH, |COMMAND, pdf:PATH, pdf:FOLDER, pdf:|COMMAND
  QUORVALEX_STATE_DIR  folder of the suite's date and printout journal
  XDG_STATE_HOME, HOME where that folder is when QUORVALEX_STATE_DIR is unset
  QUORVALEX_ARITHMETIC single (the default: as the office machine computed)
                       or exact (whole cents, as a lender computes)

Exit status:
  0      the run ended by X or by a key not on the menu
  1      the keyboard input ended, or the program stopped on an error
  2      an unknown option or argument, or an unknown QUORVALEX_ARITHMETIC
  127    a program could not be started
  128+n  ended by signal n

See quorvalex(1): man quorvalex)";

// Appended piece by piece: an operator+ chain here, once inlined, has
// GCC 12 warn of a write past the short-string buffer (-Wstringop-overflow),
// a false alarm.
std::string versionLine(std::string_view name) {
  std::string line(name);
  line.append(" (QUORVALEX) ").append(QUORVALEX_VERSION);
  return line;
}

// The options of a program: the two every program takes.
std::string helpText(const ProgramUsage& usage) {
  const std::string name(usage.name);
  return name + " (QUORVALEX): " + std::string(usage.summary) + ".\nUsage: " + name +
         " [OPTIONS]\n\n"
         "Options:\n"
         "  -h,--help                   Print this help message and exit\n"
         "  --version                   Print the version and exit\n\n" +
         std::string(kFooter) + "\n";
}

bool asksForHelp(std::string_view argument) {
  // "-h" also leads a cluster of short flags ("-hv").
  return argument == "--help" || argument.starts_with("--help=") ||
         (argument.starts_with("-h") && !argument.starts_with("--"));
}

bool asksForVersion(std::string_view argument) {
  // A value after the equals sign is ignored. Shortened names do not match: "--versio" ends up
  // among the strays.
  return argument == "--version" || argument.starts_with("--version=");
}

}  // namespace

std::optional<int> handleOptions(int argc, const char* const* argv, const ProgramUsage& usage, std::string& out,
                                 std::string& error) {
  // The usual start, at every hand-over: nothing to read.
  if (argc <= 1) return std::nullopt;
  bool help = false;
  bool version = false;
  bool optionsEnded = false;
  // Views into argv, which outlives this call.
  std::vector<std::string_view> unexpected;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // The first "--" is dropped; a second one is already an argument and is reported like a name.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && asksForVersion(argument)) {
      version = true;
    } else if (!optionsEnded && asksForHelp(argument)) {
      help = true;
    } else {
      unexpected.push_back(argument);
    }
  }
  if (version) {
    out += versionLine(usage.name) + "\n";
    return kExitDone;
  }
  if (help) {
    out += helpText(usage);
    return kExitDone;
  }
  // A lone "--" gets here with no strays, and the program runs.
  if (unexpected.empty()) return std::nullopt;
  const std::string name(usage.name);
  error += name + (unexpected.size() == 1 ? ": the following argument was not expected:"
                                          : ": the following arguments were not expected:");
  // Each name brings its own leading blank: SMITH and JONES give ": SMITH JONES (see".
  for (std::string_view argument : unexpected) {
    error += ' ';
    error += argument;
  }
  error += " (see " + name + " --help)\n";
  return kExitUsage;
}

}  // namespace qx
