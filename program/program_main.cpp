#include "program/program_main.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "console/terminal_console.h"
#include "date/stored_date.h"
#include "printer/printout_journal.h"
#include "printer/stop_signals.h"
#include "program/hand_over.h"
#include "program/no_printer.h"
#include "program/program_options.h"

namespace qx {
namespace {

// Diagnostics go to stderr once the terminal is given back, so that they
// never land in the middle of a screen.
void tellOperator(const std::string& message) {
  std::fprintf(stderr, "QUORVALEX: %s\n", message.c_str());
}

void tellJournalFailure(const FileJournal& journal, const std::string& name) {
  if (!journal.status().isOk()) {
    tellOperator(name + ": printout not entered in the journal: " + journal.status().reason());
  }
}

}  // namespace

int programMain(int argc, char** argv, const ProgramEntry& program) {
  const std::string name(program.name);
  // Before the console: an option must leave the screen as it is.
  const ProgramUsage usage{.name = program.name, .summary = program.summary};
  std::string out;
  std::string error;
  if (std::optional<int> status = handleOptions(argc, argv, usage, out, error)) {
    std::fputs(error.c_str(), stderr);
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
      std::fprintf(stderr, "%s: standard output: cannot be written: %s\n", name.c_str(), std::strerror(errno));
      return kExitInputEnded;
    }
    return *status;
  }
  const Result<Arithmetic> arithmetic = arithmeticOfSetting(std::getenv(kArithmeticSetting.data()));
  if (!arithmetic) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), arithmetic.error().reason().c_str());
    return kExitUsage;
  }
  const std::filesystem::path self = executablePath(argc, argv);

  TerminalConsole console;
  std::unique_ptr<Printer> printer = program.openPrinter != nullptr ? program.openPrinter(name)
                                                                    : std::make_unique<NoPrinter>();
  std::unique_ptr<DateService> date = openSystemDate();
  FileJournal journal(stateFolder(), name);
  Runtime runtime{console, *printer, *date, &journal, *arithmetic};

  Transfer transfer;
  std::string stopped;
  try {
    console.confirmSize();
    console.beginProgram();
    transfer = program.run(runtime);
  } catch (const Interrupted& interrupted) {
    // The printout is closed already; the shell's prompt comes on a line of its own.
    console.normalVideo();
    console.finishLine();
    console.restore();
    return 128 + interrupted.signal;
  } catch (const InputEnded&) {
    stopped = "input ended, " + name + " stopped.";
  } catch (const std::exception& error) {
    stopped = name + " stopped: " + error.what();
  }

  // The printer programs close it themselves and report a failure on the
  // screen; this only sends out what any other program left behind.
  (void)printer->close();
  if (!stopped.empty()) {
    console.normalVideo();
    console.finishLine();
  }
  console.restore();
  tellJournalFailure(journal, name);
  if (!stopped.empty()) {
    tellOperator(stopped);
    return kExitInputEnded;
  }
  if (transfer.endsRun()) return kExitDone;
  std::string failure = handOver(self, transfer.program);
  console.finishLine();
  tellOperator(failure);
  return kExitCannotStart;
}

}  // namespace qx
