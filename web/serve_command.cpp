#include "web/serve_command.h"

#include <arpa/inet.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <thread>

#include "exact/arithmetic_choice.h"
#include "web/http_server.h"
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

}  // namespace

int runServeCommand(const ServeOptions& options, std::FILE* out, std::FILE* errors) {
  // The requests that name no arithmetic are computed in the suite's.
  if (const Result<Arithmetic> setting = arithmeticOfSetting(std::getenv(kArithmeticSetting.data())); !setting) {
    std::fprintf(errors, "%s\n", setting.error().reason().c_str());
    return 2;
  }
  const std::string listen = options.listen.value_or(kDefaultListen);
  HttpServerSettings settings;
  if (!readListen(listen, settings)) {
    std::fprintf(errors, "--listen %s: must be ADDRESS:PORT, e.g. 127.0.0.1:8080 or [::1]:8080\n", listen.c_str());
    return 2;
  }
  // The server's threads start with these blocked, so the signals reach
  // the wait below and nothing else.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // A thread a core, within bounds: the answers are computed, never waited on.
  settings.threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
  std::string reason;
  std::unique_ptr<HttpServer> server = HttpServer::start(settings, answerRequest, reason);
  if (!server) {
    std::fprintf(errors, "quorvalex serve: %s\n", reason.c_str());
    return 1;
  }
  const bool ipv6 = settings.address.find(':') != std::string::npos;
  std::fprintf(out, "listening on http://%s%s%s:%u/\n", ipv6 ? "[" : "", settings.address.c_str(), ipv6 ? "]" : "",
               static_cast<unsigned>(server->port()));
  std::fflush(out);
  int signalNumber = 0;
  sigwait(&stopSignals, &signalNumber);
  server->stop(kGraceSeconds);
  return 0;
}

}  // namespace qx
