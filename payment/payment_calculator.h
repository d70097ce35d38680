#pragma once

#include "program/runtime.h"

namespace qx {

// The level payment of a loan for 1 to 12 payments a year.
Transfer runQX005(Runtime& runtime);

}  // namespace qx
