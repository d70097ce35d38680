#pragma once

#include <string>

#include "status/result.h"

namespace qx {

// A library of the suite's own that a run loads when it needs it, so that
// the code linking large libraries (cairo, Pango, libmicrohttpd and the
// twenty or forty libraries each brings) is mapped only by the runs that
// use it: `file` in the folder of the running program (found through
// /proc/self/exe, so a symbolic link to the program finds its real folder),
// loaded once and kept for the rest of the run, as the libraries it links
// keep caches beyond any one use.
//
// The address of its entry point `entry`, or why there is none (the
// loader's own words: the file is missing, a library it needs is). Safe
// from any thread; each call looks the entry up again, so callers keep it.
Result<void*, std::string> moduleEntry(const char* file, const char* entry);

}  // namespace qx
