#include "fuzz/program_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/checked_console.h"
#include "testing/memory_date.h"
#include "testing/memory_printer.h"

namespace qx {
namespace {

// Paper in memory that runs out after one copy of a 40-year schedule (1,137
// lines): a run asking for more copies takes the printer-failure path
// instead of the fuzzer's time, and that path gets fuzzed too.
class BoundedPaper : public MemoryPrinter {
 public:
  static constexpr size_t kLines = 1200;

 protected:
  Status writeLineEnd() override {
    if (lines().size() >= kLines) return Status::failure("out of paper");
    return MemoryPrinter::writeLineEnd();
  }
};

}  // namespace

void failWhen(bool fault, std::string_view what, std::string_view detail) {
  if (!fault) return;
  std::fprintf(stderr, "FAULT: %.*s: [%.*s]\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

std::string_view nonFiniteFigure(std::string_view text, const std::vector<std::string>& replies) {
  for (std::string_view word : {"NaN", "Inf"}) {
    if (text.find(word) == std::string_view::npos) continue;
    bool typed = false;
    for (const std::string& reply : replies) typed = typed || reply.find(word) != std::string::npos;
    if (!typed) return word;
  }
  return {};
}

// The suite's programs, the only ones a transfer may name.
bool isSuiteProgram(std::string_view name) {
  return name.size() == 5 && name.substr(0, 4) == "QX00" && name[4] >= '0' && name[4] <= '5';
}

void runProgramIn(Arithmetic arithmetic, Program program, const uint8_t* keys, size_t size) {
  CheckedConsole console;
  BoundedPaper printer;
  MemoryDate date;
  Runtime runtime{console, printer, date, nullptr, arithmetic};
  console.beginProgram();
  console.type(std::string_view(reinterpret_cast<const char*>(keys), size));
  try {
    Transfer next = program(runtime);
    failWhen(!next.endsRun() && !isSuiteProgram(next.program), "hand-over to no program of the suite",
             next.program);
  } catch (const InputEnded&) {
    // The keys ran out: as far as this run goes.
  }
  const std::string& screen = console.programText();
  failWhen(!nonFiniteFigure(screen, console.replies()).empty(), "non-finite figure on the screen",
           screen);
  std::string paper = printer.text();
  failWhen(!nonFiniteFigure(paper, console.replies()).empty(), "non-finite figure on paper", paper);
  failWhen(console.overlongRow().has_value(), "screen row past column 80",
           console.overlongRow().value_or(""));
}

// The same keys in both arithmetics: exact cents read every answer as typed.
void runProgramOnKeys(Program program, const uint8_t* keys, size_t size) {
  runProgramIn(Arithmetic::single, program, keys, size);
  runProgramIn(Arithmetic::exact, program, keys, size);
}

}  // namespace qx
