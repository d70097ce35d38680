// Whole runs in process: the menu hands over to a program, which hands back,
// each starting afresh on the same screen and keyboard.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "menu/menu.h"
#include "payment/payment_calculator.h"
#include "printed/printed_programs.h"
#include "testing/virtual_runtime.h"
#include "screen/screen_programs.h"

namespace qx {
namespace {

const std::map<std::string, Program> kPrograms = {
    {"QX000", runQX000},
    {"QX001", runQX001},
    {"QX002", runQX002},
    {"QX003", runQX003},
    {"QX004", runQX004},
    {"QX005", runQX005},
};

// Runs from `first` until a program ends the run; returns the programs
// started. Each program gets a printer of its own, as each process does;
// what they printed is kept in `printouts`.
std::vector<std::string> runChain(VirtualRuntime& vr, const std::string& first,
                                  std::string* printouts = nullptr) {
  std::vector<std::string> started;
  Transfer next = Transfer::handOver(first);
  while (!next.endsRun()) {
    started.push_back(next.program);
    vr.console.beginProgram();
    vr.printer = MemoryPrinter();
    next = kPrograms.at(next.program)(vr.runtime);
    if (printouts != nullptr) *printouts += vr.printer.text();
  }
  return started;
}

TEST(ProgramChain, MenuToCalculatorAndBackThenExit) {
  VirtualRuntime vr;
  vr.console.type("E100000\r.12\r30\r12\rY\r.12\r30\r12\rNx");
  EXPECT_EQ(runChain(vr, "QX000"), (std::vector<std::string>{"QX000", "QX005", "QX000"}));
  EXPECT_EQ(vr.console.row(9), ">>>> END OF QUORVALEX RUN ..... GOOD DAY!");
  EXPECT_EQ(vr.console.keysLeft(), 0u);
}

TEST(ProgramChain, ScreenSchedulesStartAfreshEachTime) {
  VirtualRuntime vr;
  // A conventional schedule ended at its summary page, then a balloon one
  // ended there too; the second run shows nothing of the first.
  vr.console.type("A0\r10000\r.12\r1\r11\r1985\rSC0\r5000\rN100\r.1\r2\r1\r1990\rSx");
  EXPECT_EQ(runChain(vr, "QX000"),
            (std::vector<std::string>{"QX000", "QX001", "QX000", "QX003", "QX000"}));
  EXPECT_EQ(vr.console.row(9), ">>>> END OF QUORVALEX RUN ..... GOOD DAY!");
  EXPECT_EQ(vr.console.keysLeft(), 0u);
}

TEST(ProgramChain, PrinterSchedulesPrintThenReturnToTheMenu) {
  VirtualRuntime vr;
  vr.console.type("B\rSMITH\r1 MAIN ST\rTOWN\r0\r10000\r.12\r1\r1\r1990\r1\r");
  vr.console.type("D\rJONES\r\r\r.22\r10000\rN200\r.1\r1\r1\r1991\r\rx");
  std::string printout;
  EXPECT_EQ(runChain(vr, "QX000", &printout),
            (std::vector<std::string>{"QX000", "QX002", "QX000", "QX004", "QX000"}));
  EXPECT_NE(printout.find("   SMITH\n"), std::string::npos);
  EXPECT_NE(printout.find("   JONES\n"), std::string::npos);
  EXPECT_EQ(vr.console.row(9), ">>>> END OF QUORVALEX RUN ..... GOOD DAY!");
  EXPECT_EQ(vr.console.keysLeft(), 0u);
}

TEST(ProgramChain, ReturningToTheMenuShowsItWholeAgain) {
  VirtualRuntime vr;
  vr.console.type("e1\r.1\r1\r1\rN");
  EXPECT_THROW(runChain(vr, "QX000"), InputEnded);
  EXPECT_EQ(vr.console.row(1), "----------------------");
  EXPECT_EQ(vr.console.row(18), "             X) Exit QUORVALEX Program");
  EXPECT_EQ(vr.console.row(20), "             Enter your Selection --->");
}

}  // namespace
}  // namespace qx
