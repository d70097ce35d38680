// QX005's whole dialog and report, one key press per input byte.
#include "fuzz/program_run.h"
#include "payment/payment_calculator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::runProgramOnKeys(qx::runQX005, data, size);
  return 0;
}
