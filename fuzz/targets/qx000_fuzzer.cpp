// QX000's whole dialog and report, one key press per input byte.
#include "fuzz/program_run.h"
#include "menu/menu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qx::runProgramOnKeys(qx::runQX000, data, size);
  return 0;
}
