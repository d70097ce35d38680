#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qx {

using QueryFields = std::vector<std::pair<std::string, std::string>>;

// A request as the routes see it, after libmicrohttpd has parsed it.
struct HttpRequest {
  std::string method;
  std::string path;
  QueryFields query;  // decoded, in the order given; a name without "=" has an empty value
};

struct HttpReply {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides the ones every reply has
};

using HttpHandler = std::function<HttpReply(const HttpRequest&)>;

// What a server facing a network needs bounded.
struct HttpServerSettings {
  std::string address = "127.0.0.1";  // numeric IPv4 or IPv6
  uint16_t port = 8080;                // 0: a free port
  unsigned threads = 4;                // requests answered at once
  unsigned connectionLimit = 512;
  unsigned idleSeconds = 10;  // a connection with nothing received for this long is closed
  // A request's head still not all in this long after the connection
  // opened, or after its previous request, is cut off: a client sending a
  // byte now and then is slow, not idle, and holds no place for long.
  unsigned headSeconds = 10;
  // The request line or the header block over this is refused (414, 431)
  // before any body is read.
  size_t requestHeadLimit = 8192;
};

// An HTTP/1.1 server on libmicrohttpd: a pool of threads polling with
// epoll, every connection with its own timeout and memory bound. Each reply
// carries the headers that keep a browser from running or sniffing
// anything in it.
class HttpServer {
 public:
  // Listening once made; else nothing and the reason.
  static std::unique_ptr<HttpServer> start(const HttpServerSettings& settings, HttpHandler handler,
                                           std::string& reason);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  uint16_t port() const;
  // Takes no more connections, lets the requests in flight finish (at most
  // `graceSeconds`), then closes every connection.
  void stop(unsigned graceSeconds);

  struct State;

 private:
  explicit HttpServer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The headers every reply has.
extern const std::vector<std::pair<std::string, std::string>> kSafetyHeaders;

}  // namespace qx
