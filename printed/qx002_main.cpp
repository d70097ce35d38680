/*
 * Runs QX002 as its own program, passing programMain the opener rather than an open printer and
 * returning its exit status.
 */
#include "printed/printed_programs.h"
#include "printed/printer_setting.h"
#include "program/program_main.h"

int main(int argc, char** argv) {
  return qx::programMain(argc, argv,
                         {.name = "QX002",
                          .summary = "conventional mortgage schedule to the printer",
                          .run = qx::runQX002,
                          .openPrinter = qx::openSystemPrinter});
}
