#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "web/http_server.h"

namespace qx {

// The options of `quorvalex serve` as given, each read and bounded by
// runServeCommand.
struct ServeOptions {
  std::optional<std::string> listen;  // ADDRESS:PORT, [IPv6]:PORT
  std::optional<std::string> threads;
  std::optional<std::string> connections;
  std::optional<std::string> idleTimeout;  // seconds
  std::optional<std::string> headTimeout;  // seconds
  std::optional<std::string> accessLog;    // on, off
};

inline constexpr const char* kDefaultListen = "127.0.0.1:8080";

// One option of the command: its help, where its text lands and, for a
// whole number, the setting it gives and its bounds.
struct ServeOptionRow {
  std::string_view name;  // "--threads"
  std::string_view valueName;
  std::string_view description;
  std::string_view byDefault;
  std::optional<std::string> ServeOptions::*text;
  unsigned HttpServerSettings::*count = nullptr;
  unsigned least = 0;
  unsigned most = 0;
};
std::span<const ServeOptionRow> serveOptionTable();
// The help's lines of `row`: its description, its bounds and its default.
std::string serveOptionHelp(const ServeOptionRow& row);

// After the options on `quorvalex serve --help`: what it writes, its exit
// statuses and its environment.
extern const std::string_view kServeHelpFooter;

// Serves the pages until SIGINT or SIGTERM: once listening prints
// "listening on http://ADDRESS:PORT/" (for 0.0.0.0 or [::] an address of
// the machine, and the others on a second line), writes a line a request
// on `errors` unless --access-log off, then on the signal takes no more
// connections, lets the requests in flight finish and returns 0. A refused
// option or setting returns 2, an address that cannot be listened on 1.
int runServeCommand(const ServeOptions& options, std::FILE* out, std::FILE* errors);

}  // namespace qx
