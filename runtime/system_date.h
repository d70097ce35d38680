#pragma once

#include <memory>

#include "runtime/date_service.h"

namespace qx {

// The machine's local date.
std::unique_ptr<DateService> openSystemDate();

}  // namespace qx
