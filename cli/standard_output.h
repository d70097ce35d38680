#pragma once

#include <cstdio>
#include <string_view>

namespace qx {

// Writes a command's whole answer to `out` and flushes it. The exit status:
// kExitDone, or kExitFailed when it could not be written, with the
// system's reason in one line on `errors`.
int writeAnswer(std::string_view answer, std::FILE* out, std::FILE* errors);

}  // namespace qx
