/*
 * Starts QX004 through programMain, which receives the run function and the environment's printer
 * opener and supplies the exit status.
 */
#include "printed/printed_programs.h"
#include "printed/printer_setting.h"
#include "program/program_main.h"

int main(int argc, char** argv) {
  return qx::programMain(argc, argv,
                         {.name = "QX004",
                          .summary = "balloon mortgage schedule to the printer",
                          .run = qx::runQX004,
                          .openPrinter = qx::openSystemPrinter});
}
