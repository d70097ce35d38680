#pragma once

#include <ctime>
#include <string>

namespace qx {

// `moment` in the machine's local time, as strftime's `format` puts it.
std::string localTimeText(std::time_t moment, const char* format);

}  // namespace qx
