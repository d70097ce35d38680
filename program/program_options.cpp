#include "program/program_options.h"

#include <CLI/CLI.hpp>

#include <string>

#include "program/version.h"

namespace qx {
namespace {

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

std::string versionLine(std::string_view name) {
  return std::string(name) + " (QUORVALEX) " + QUORVALEX_VERSION;
}

// CLI11 starts its messages with a capital, as sentences of their own.
std::string asClause(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace

std::optional<int> handleOptions(int argc, const char* const* argv, const ProgramUsage& usage,
                                 std::ostream& out, std::ostream& error) {
  // The usual start, at every hand-over: no parser to build.
  if (argc <= 1) return std::nullopt;
  const std::string name(usage.name);
  CLI::App app(name + " (QUORVALEX): " + std::string(usage.summary) + ".", name);
  app.set_version_flag("--version", versionLine(usage.name), "Print the version and exit");
  app.footer(std::string(kFooter));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitDone;
  } catch (const CLI::CallForVersion&) {
    out << versionLine(usage.name) << "\n";
    return kExitDone;
  } catch (const CLI::ParseError& failure) {
    error << name << ": " << asClause(failure.what()) << " (see " << name << " --help)\n";
    return kExitUsage;
  }
  return std::nullopt;
}

}  // namespace qx
