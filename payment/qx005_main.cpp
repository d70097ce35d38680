/*
 * Passes the command line and the payment calculator's entry function to the shared programMain.
 */
#include "payment/payment_calculator.h"
#include "program/program_main.h"

int main(int argc, char** argv) {
  return qx::programMain(argc, argv,
                         {.name = "QX005",
                          .summary = "mortgage payment calculation",
                          .run = qx::runQX005});
}
