#include "program/program_main.h"

#include "program/hand_over.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "date/stored_date.h"
#include "program/no_printer.h"
#include "console/terminal_console.h"

namespace qx {
namespace {

int stop(TerminalConsole& console, const std::string& message) {
  console.normalVideo();
  console.finishLine();
  console.printLine(message);
  console.restore();
  return 1;
}

}  // namespace

int programMain(int argc, char** argv, const ProgramProfile& program) {
  const std::filesystem::path self = executablePath(argc, argv);
  const std::string name(program.name);

  TerminalConsole console;
  std::unique_ptr<Printer> printer = program.openPrinter != nullptr ? program.openPrinter(name)
                                                                    : std::make_unique<NoPrinter>();
  std::unique_ptr<DateService> date = openSystemDate();
  Runtime runtime{console, *printer, *date};

  Transfer transfer;
  try {
    console.confirmSize();
    console.beginProgram();
    transfer = program.run(runtime);
  } catch (const InputEnded&) {
    (void)printer->close();
    return stop(console, "QUORVALEX: input ended, " + name + " stopped.");
  } catch (const std::exception& error) {
    (void)printer->close();
    return stop(console, "QUORVALEX: " + name + " stopped: " + error.what());
  }

  // The printer programs close it themselves and report a failure on the
  // screen; this only sends out what any other program left behind.
  (void)printer->close();
  console.restore();
  if (transfer.endsRun()) return 0;
  std::string failure = handOver(self, transfer.program);
  console.finishLine();
  std::fprintf(stderr, "QUORVALEX: %s\n", failure.c_str());
  return 127;
}

}  // namespace qx
