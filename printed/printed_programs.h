#pragma once

#include "program/runtime.h"

namespace qx {

// Conventional mortgage schedule to the printer.
Transfer runQX002(Runtime& runtime);
// Balloon mortgage schedule to the printer.
Transfer runQX004(Runtime& runtime);

}  // namespace qx
