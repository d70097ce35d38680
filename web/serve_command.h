#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace qx {

struct ServeOptions {
  std::optional<std::string> listen;  // ADDRESS:PORT, [IPv6]:PORT
};

inline constexpr const char* kDefaultListen = "127.0.0.1:8080";

// Serves the pages until SIGINT or SIGTERM: prints "listening on
// http://ADDRESS:PORT/" once listening, then on the signal takes no more
// connections, lets the requests in flight finish and returns 0. A refused
// --listen returns 2, an address that cannot be listened on 1.
int runServeCommand(const ServeOptions& options, std::FILE* out, std::FILE* errors);

}  // namespace qx
