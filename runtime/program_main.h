#pragma once

#include "runtime/runtime.h"

namespace qx {

// Runs `program` on the real terminal, printer and date, then carries out its
// transfer: exec of the sibling executable named, or the end of the run.
int programMain(int argc, char** argv, Program program);

}  // namespace qx
