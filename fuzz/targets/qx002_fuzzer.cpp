// QX002's whole dialog and report, one key press per input byte.
#include "fuzz/program_run.h"
#include "printed/printed_programs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::runProgramOnKeys(qx::runQX002, data, size);
  return 0;
}
