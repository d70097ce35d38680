#pragma once

#include "program/runtime.h"

namespace qx {

// The master menu: one key starts a working program or ends the run.
Transfer runQX000(Runtime& runtime);

}  // namespace qx
