#include "web/serve_command.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "exact/arithmetic_choice.h"
#include "export/export_options.h"
#include "web/routes.h"

namespace qx {
namespace {

constexpr unsigned kGraceSeconds = 10;

// "127.0.0.1:8080" or "[::1]:8080" into the numeric address and the port.
bool readListen(const std::string& text, HttpServerSettings& settings) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon + 1 == text.size()) return false;
  std::string address = text.substr(0, colon);
  if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
    address = address.substr(1, address.size() - 2);
  } else if (address.find(':') != std::string::npos) {
    return false;  // an IPv6 address goes in brackets
  }
  unsigned port = 0;
  const char* end = text.data() + text.size();
  const auto read = std::from_chars(text.data() + colon + 1, end, port);
  if (read.ec != std::errc() || read.ptr != end || port > 65535) return false;
  unsigned char numeric[16];
  if (inet_pton(AF_INET, address.c_str(), numeric) != 1 && inet_pton(AF_INET6, address.c_str(), numeric) != 1) {
    return false;  // a name would be looked up, and could stand for several addresses
  }
  settings.address = address;
  settings.port = static_cast<uint16_t>(port);
  return true;
}

// The options into `settings`; the refusal's line when one is refused.
std::optional<std::string> readOptions(const ServeOptions& options, HttpServerSettings& settings, bool& accessLog) {
  const std::string listen = options.listen.value_or(kDefaultListen);
  if (!readListen(listen, settings)) {
    return "--listen " + listen + ": must be ADDRESS:PORT, e.g. 127.0.0.1:8080 or [::1]:8080";
  }
  for (const ServeOptionRow& row : serveOptionTable()) {
    const std::optional<std::string>& text = options.*row.text;
    if (row.count == nullptr || !text) continue;
    unsigned value = 0;
    const char* end = text->data() + text->size();
    const auto read = std::from_chars(text->data(), end, value);
    if (read.ec != std::errc() || read.ptr != end || value < row.least || value > row.most) {
      return std::string(row.name) + " " + *text + ": must be a whole number from " + std::to_string(row.least) +
             " to " + std::to_string(row.most);
    }
    settings.*row.count = value;
  }
  const std::string log = options.accessLog.value_or("on");
  if (log != "on" && log != "off") return "--access-log " + log + ": must be on or off";
  accessLog = log == "on";
  return std::nullopt;
}

// Each connection is a file; the soft limit is raised to what the cap
// needs, the hard one cannot be.
std::optional<std::string> filesForConnections(const HttpServerSettings& settings) {
  // The listening socket, each thread's poll and wake-up, the standard
  // streams and the fonts of a drawing, beside the connections.
  const rlim_t needed = settings.connectionLimit + 2 * settings.threads + 64;
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur >= needed) return std::nullopt;
  if (files.rlim_max != RLIM_INFINITY && files.rlim_max < needed) {
    return std::to_string(settings.connectionLimit) + " connections need " + std::to_string(needed) +
           " open files, and at most " + std::to_string(files.rlim_max) +
           " are allowed (ulimit -Hn); give fewer --connections";
  }
  files.rlim_cur = needed;
  setrlimit(RLIMIT_NOFILE, &files);
  return std::nullopt;
}

std::string urlOf(const std::string& address, uint16_t port) {
  const bool ipv6 = address.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

// The machine's addresses a person can type for a server on every one of
// them: IPv4 first, then global IPv6 (with "::"), the loopback last. A
// link-local IPv6 address needs its interface named, so it is left out.
std::vector<std::string> machineAddresses(bool ipv6Too) {
  std::vector<std::string> outside, loopback;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return {ipv6Too ? "::1" : "127.0.0.1"};
  for (int family : {AF_INET, AF_INET6}) {
    if (family == AF_INET6 && !ipv6Too) break;
    for (const ifaddrs* at = interfaces; at != nullptr; at = at->ifa_next) {
      if (at->ifa_addr == nullptr || at->ifa_addr->sa_family != family || (at->ifa_flags & IFF_UP) == 0) continue;
      char text[INET6_ADDRSTRLEN] = "";
      if (family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(at->ifa_addr)->sin_addr, text, sizeof text);
      } else {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(at->ifa_addr)->sin6_addr;
        if (IN6_IS_ADDR_LINKLOCAL(&v6)) continue;
        inet_ntop(AF_INET6, &v6, text, sizeof text);
      }
      std::vector<std::string>& list = (at->ifa_flags & IFF_LOOPBACK) != 0 ? loopback : outside;
      if (std::find(list.begin(), list.end(), text) == list.end()) list.emplace_back(text);
    }
  }
  freeifaddrs(interfaces);
  outside.insert(outside.end(), loopback.begin(), loopback.end());
  if (outside.empty()) outside.emplace_back("127.0.0.1");
  return outside;
}

// The first line names one address, which scripts read; on every address
// of the machine, the second names the machine and the other addresses.
void printWhere(std::FILE* out, const std::string& address, uint16_t port) {
  const bool everywhere = address == "0.0.0.0" || address == "::";
  if (!everywhere) {
    std::fprintf(out, "listening on %s\n", urlOf(address, port).c_str());
    return;
  }
  const std::vector<std::string> addresses = machineAddresses(address == "::");
  std::fprintf(out, "listening on %s\n", urlOf(addresses.front(), port).c_str());
  std::string others;
  char host[256] = "";
  if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0' && std::string_view(host) != "localhost") {
    others = urlOf(host, port);
  }
  for (size_t i = 1; i < addresses.size(); ++i) others += (others.empty() ? "" : ", ") + urlOf(addresses[i], port);
  if (!others.empty()) std::fprintf(out, "also as %s\n", others.c_str());
}

}  // namespace

int runServeCommand(const ServeOptions& options, std::FILE* out, std::FILE* errors) {
  // The requests that name no arithmetic are computed in the suite's.
  if (const Result<Arithmetic> setting = arithmeticOfSetting(std::getenv(kArithmeticSetting.data()), kExportArithmetic); !setting) {
    std::fprintf(errors, "%s\n", setting.error().reason().c_str());
    return 2;
  }
  HttpServerSettings settings;
  // A thread a core, within bounds: the answers are computed, never waited on.
  settings.threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
  bool accessLog = true;
  if (std::optional<std::string> refused = readOptions(options, settings, accessLog)) {
    std::fprintf(errors, "%s\n", refused->c_str());
    return 2;
  }
  if (std::optional<std::string> tooFew = filesForConnections(settings)) {
    std::fprintf(errors, "quorvalex serve: %s\n", tooFew->c_str());
    return 1;
  }
  // The server's threads start with these blocked, so the signals reach
  // the wait below and nothing else.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  AccessLog log;
  if (accessLog) {
    // One write a line, so that lines from several threads never mix.
    log = [errors](const AccessRecord& record) {
      const std::string line = accessLogLine(record);
      std::fwrite(line.data(), 1, line.size(), errors);
    };
  }
  HttpServer::Started started = HttpServer::start(settings, answerRequest, std::move(log));
  if (!started.server) {
    std::fprintf(errors, "quorvalex serve: %s\n", started.status.reason().c_str());
    return 1;
  }
  printWhere(out, settings.address, started.server->port());
  std::fflush(out);
  int signalNumber = 0;
  sigwait(&stopSignals, &signalNumber);
  started.server->stop(kGraceSeconds);
  return 0;
}

}  // namespace qx
