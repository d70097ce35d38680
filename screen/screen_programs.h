#pragma once

#include "program/runtime.h"

namespace qx {

// A conventional mortgage's schedule, paged on the screen.
Transfer runQX001(Runtime& runtime);
// A balloon mortgage's schedule, paged on the screen.
Transfer runQX003(Runtime& runtime);

}  // namespace qx
