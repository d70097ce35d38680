/*
 * Keeps the serve options as data: one row supplies both the help text and the bounds that
 * readOptions checks and quotes when it refuses a value. The member pointers in a row tie the
 * option's text in ServeOptions to the setting it fills, so a new whole-number option needs its
 * fields and a row, but no parsing code.
 */
#include "web/serve_command.h"

namespace qx {
namespace {

// Rows without .count are skipped by the number loop in readOptions, which reads --listen and
// --access-log by hand. .byDefault is wording for the help and sets nothing: keep it in step with
// kDefaultListen and the 2 to 8 clamp in runServeCommand.
constexpr ServeOptionRow kServeOptions[] = {
    {.name = "--listen",
     .valueName = "ADDRESS:PORT",
     .description = "where to listen; [::]:PORT takes IPv4 clients too",
     .byDefault = "127.0.0.1:8080",
     .text = &ServeOptions::listen},
    {.name = "--threads",
     .valueName = "N",
     .description = "requests answered at once",
     .byDefault = "one a core, 2 to 8",
     .text = &ServeOptions::threads,
     .count = &HttpServerSettings::threads,
     .least = 1,
     .most = 64},
    {.name = "--connections",
     .valueName = "N",
     .description = "connections held at once",
     .byDefault = "512",
     .text = &ServeOptions::connections,
     .count = &HttpServerSettings::connectionLimit,
     .least = 1,
     .most = 20000},
    {.name = "--idle-timeout",
     .valueName = "SECONDS",
     .description = "a connection silent this long is closed",
     .byDefault = "10",
     .text = &ServeOptions::idleTimeout,
     .count = &HttpServerSettings::idleSeconds,
     .least = 1,
     .most = 3600},
    {.name = "--head-timeout",
     .valueName = "SECONDS",
     .description = "a request's head must be in within this",
     .byDefault = "10",
     .text = &ServeOptions::headTimeout,
     .count = &HttpServerSettings::headSeconds,
     .least = 1,
     .most = 3600},
    {.name = "--access-log",
     .valueName = "on|off",
     .description = "a line a request on stderr",
     .byDefault = "on",
     .text = &ServeOptions::accessLog},
};

}  // namespace

std::span<const ServeOptionRow> serveOptionTable() { return kServeOptions; }

// For --threads this gives "requests answered at once, 1 to 64", then "(default one a core, 2 to
// 8)" on a second line.
std::string serveOptionHelp(const ServeOptionRow& row) {
  std::string line(row.description);
  // Without a count both bounds are 0, and the help would read "0 to 0".
  if (row.count != nullptr) line += ", " + std::to_string(row.least) + " to " + std::to_string(row.most);
  return line + "\n(default " + std::string(row.byDefault) + ")";
}

// The header's extern declaration gives this const external linkage. The raw string ends at the
// first parenthesis followed directly by a quote, so the text must not contain that pair.
const std::string_view kServeHelpFooter = R"(Port 0 takes a free port. Once listening it writes "listening on
http://ADDRESS:PORT/"; on 0.0.0.0 or [::] with an address of this machine,
and its name and other addresses on a second line. Each request is a line
on stderr: the time (UTC), the client, the method, the path without its
query, the status, the body's bytes and milliseconds. SIGINT or SIGTERM: no
new connection, the requests in flight are finished, then exit 0.

The page shows money as $1,896.20, every refused answer at once, and dates
an empty date today; GET and HEAD are answered.

Exit status:
  0      stopped by SIGINT or SIGTERM
  1      cannot listen (the address in use, not on this machine, a port
         below 1024 without the right) or too few open files allowed
  2      a refused option or QUORVALEX_ARITHMETIC; nothing served

Environment:
  QUORVALEX_ARITHMETIC  single or exact: how a request that names none is
                        computed (default exact, in whole cents)
  QUORVALEX_STATE_DIR   the suite's state folder: its date offset dates a
                        printout that names no date

See man quorvalex.)";

}  // namespace qx
