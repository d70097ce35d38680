#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "status/status.h"

namespace qx {

using QueryFields = std::vector<std::pair<std::string, std::string>>;

// A request as the routes see it, after libmicrohttpd has parsed it.
struct HttpRequest {
  std::string method;
  std::string path;
  // Decoded, in the order given, each name and value whole with any NUL or
  // control character it holds; a name without "=" has an empty value.
  QueryFields query;
};

struct HttpReply {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides the ones every reply has
};

// Called on the server's threads, several at once: it must be safe to call
// concurrently. Whatever it throws, std::exception or not, becomes a 500.
using HttpHandler = std::function<HttpReply(const HttpRequest&)>;

// One request as the access log keeps it. Never its query: the query holds
// a borrower's name and address.
struct AccessRecord {
  std::chrono::system_clock::time_point time;  // when its head was in
  std::string client;                          // the numeric address, IPv4 clients of "::" as IPv4
  std::string method;
  std::string path;                   // decoded, without the query
  int status = 0;                     // 0: none of ours was sent (the connection ended first)
  size_t bytes = 0;                   // of the reply's body
  std::chrono::microseconds took{0};  // from the head in to the reply handed to the socket
  bool complete = true;               // false: the connection ended before the whole reply was sent
};

// "2027-01-03T16:49:23.125Z 192.168.1.7 GET /schedule.json 200 48213 1.9ms", one
// line with its line feed; a byte of the method or path outside printable
// ASCII shown as %XX, so no request can start a line of its own in the log.
std::string accessLogLine(const AccessRecord& record);

// Called once a request is done, on the server's threads, several at once.
using AccessLog = std::function<void(const AccessRecord&)>;

// What a server facing a network needs bounded.
struct HttpServerSettings {
  // Numeric IPv4 or IPv6. "::" takes IPv4 clients too; "0.0.0.0" IPv4 alone.
  std::string address = "127.0.0.1";
  uint16_t port = 8080;  // 0: a free port
  unsigned threads = 4;  // requests answered at once, each thread with its share of the connections
  unsigned connectionLimit = 512;
  unsigned idleSeconds = 10;  // a connection with nothing received for this long is closed
  // A request's head still not all in this long after the connection
  // opened, or after its previous request, is cut off: a client sending a
  // byte now and then is slow, not idle, and holds no place for long.
  unsigned headSeconds = 10;
  // The request line or the header block over this is refused (414, 431)
  // before any body is read.
  size_t requestHeadLimit = 8192;
  // A query with more fields than this is refused (414). The library keeps
  // a record of each field in the connection's own memory, sized for this.
  size_t queryFieldLimit = 200;
};

// An HTTP/1.1 server on libmicrohttpd: a pool of threads polling with
// epoll, every connection with its own timeout and memory bound, kept open
// between requests (HTTP/1.1, or HTTP/1.0 asking for keep-alive) and
// answering pipelined requests in order. Each reply carries the headers
// that keep a browser from running or sniffing anything in it. The
// library's own messages go to stderr, each kind at most once a minute.
class HttpServer {
 public:
  // Listening once made, or nothing and why ("cannot listen on
  // 127.0.0.1:8080: address already in use"). `log` may be empty.
  struct Started;
  static Started start(const HttpServerSettings& settings, HttpHandler handler, AccessLog log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // The port listened on, the one chosen for port 0.
  uint16_t port() const;
  // Takes no more connections, lets the requests in flight finish (at most
  // `graceSeconds`), then closes every connection. Called from one thread,
  // not from a handler.
  void stop(unsigned graceSeconds);

  struct State;

 private:
  explicit HttpServer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

struct HttpServer::Started {
  std::unique_ptr<HttpServer> server;  // null when not listening
  Status status;
};

// The headers every reply has.
extern const std::vector<std::pair<std::string, std::string>> kSafetyHeaders;

}  // namespace qx
