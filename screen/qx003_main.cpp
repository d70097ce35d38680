/*
 * Starts the balloon schedule program: hands its name, summary and run function to programMain.
 */
#include "program/program_main.h"
#include "screen/screen_programs.h"

int main(int argc, char** argv) {
  return qx::programMain(argc, argv,
                         {.name = "QX003",
                          .summary = "balloon mortgage schedule on the screen",
                          .run = qx::runQX003});
}
