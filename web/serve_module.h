#pragma once

#include <cstdio>

#include "web/serve_command.h"

namespace qx {

// `quorvalex serve` as the command runs it: the server, its pages and the
// libmicrohttpd they link, in quorvalex-serve.so beside the programs,
// loaded only when a run serves, so that every other command starts
// without them. runServeCommand of the library; a library that cannot be
// loaded is said on `errors`, and the run fails (1).
int runLoadedServeCommand(const ServeOptions& options, std::FILE* out, std::FILE* errors);

// The library's one entry point: runServeCommand, under this name.
using ServeEntry = int (*)(const ServeOptions& options, std::FILE* out, std::FILE* errors);
inline constexpr char kServeEntry[] = "quorvalex_serve";
inline constexpr char kServeLibraryFile[] = "quorvalex-serve.so";

}  // namespace qx
