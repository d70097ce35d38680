/*
 * Passes the command line and the master menu's entry function to the shared programMain.
 */
#include "menu/menu.h"
#include "program/program_main.h"

int main(int argc, char** argv) {
  return qx::programMain(argc, argv,
                         {.name = "QX000",
                          .summary = "master menu of the mortgage suite",
                          .run = qx::runQX000});
}
