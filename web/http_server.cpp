#include "web/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace qx {

// send() puts these on refusals as well as on the handler's replies. The policy admits styles and
// images only from the server's own origin, so an inline style or a script in a page has no
// effect.
const std::vector<std::pair<std::string, std::string>> kSafetyHeaders = {
    {"Content-Security-Policy",
     "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; base-uri 'none'; "
     "frame-ancestors 'none'"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
    {"Cache-Control", "no-store"},
};

namespace {

using Clock = std::chrono::steady_clock;

// What the library keeps of each query field in the connection's memory
// pool: its record (seven words) rounded to the pool's alignment.
constexpr size_t kFieldRecordBytes = 64;

// A request's text for a log line: bytes outside printable ASCII, and `%`,
// as %XX (a space too, unless `spaces`), cut after `longest` bytes.
std::string shownInLog(std::string_view text, size_t longest = 256, bool spaces = false) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string shown;
  for (unsigned char c : text.substr(0, longest)) {
    if ((c > 0x20 && c < 0x7f && c != '%') || (spaces && c == ' ')) {
      shown += static_cast<char>(c);
    } else {
      shown += '%';
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    }
  }
  if (text.size() > longest) shown += "...";
  return shown.empty() ? "-" : shown;
}

}  // namespace

std::string accessLogLine(const AccessRecord& record) {
  const auto sinceEpoch = record.time.time_since_epoch();
  const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
  const long millis =
      static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char when[40];
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &utc);
  const std::string status = record.status == 0 ? "-" : std::to_string(record.status);
  char tail[96];
  std::snprintf(tail, sizeof tail, " %s %zu %.2fms%s\n", status.c_str(), record.bytes,
                static_cast<double>(record.took.count()) / 1000.0, record.complete ? "" : " incomplete");
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%s.%03ldZ ", when, millis);
  return stamp + shownInLog(record.client, 64) + " " + shownInLog(record.method, 32) + " " + shownInLog(record.path) +
         tail;
}

namespace {

// One open connection: its socket, its client, and the time its request
// head must be in by (Clock ticks; max while a request is being answered).
struct Connection {
  int socket = -1;
  std::string client;
  std::atomic<Clock::rep> headDeadline{0};
};

// Cuts off the connections whose head is late. shutdown(), not close(): the
// library sees the end of the stream and closes the connection itself.
// opened(), closed() and the deadlines are set from the server's threads;
// the watch runs on a thread of its own.
class HeadDeadlines {
 public:
  explicit HeadDeadlines(unsigned seconds) : allowed_(std::chrono::seconds(seconds)) {}

  void opened(Connection* connection) {
    answered(connection);
    std::lock_guard<std::mutex> lock(mutex_);
    open_.insert(connection);
  }
  void closed(Connection* connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_.erase(connection);
  }
  // The head is in: no deadline until the request is answered.
  static void headIn(Connection* connection) {
    connection->headDeadline = Clock::time_point::max().time_since_epoch().count();
  }
  void answered(Connection* connection) const {
    connection->headDeadline = (Clock::now() + allowed_).time_since_epoch().count();
  }

  void start() {
    watch_ = std::thread([this] { watch(); });
  }
  // The flag is set under the mutex, so the watcher cannot miss it between its test and its wait.
  // The join comes after the mutex is released, since the watcher needs it to return from the
  // wait.
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    woken_.notify_all();
    if (watch_.joinable()) watch_.join();
  }

 private:
  void watch() {
    // A quarter of the allowed time, within bounds: a short deadline is
    // kept to within a quarter of itself, a long one to a quarter second.
    const auto step =
        std::clamp<Clock::duration>(allowed_ / 4, std::chrono::milliseconds(50), std::chrono::milliseconds(250));
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      woken_.wait_for(lock, step);
      const Clock::rep now = Clock::now().time_since_epoch().count();
      for (Connection* connection : open_) {
        if (connection->headDeadline.load() > now) continue;
        shutdown(connection->socket, SHUT_RDWR);
        headIn(connection);  // once
      }
    }
  }

  const Clock::duration allowed_;
  std::mutex mutex_;
  std::condition_variable woken_;
  std::set<Connection*> open_;
  bool stopping_ = false;
  std::thread watch_;
};

// The library's own messages, on stderr: each kind (its format) at most
// once a minute, with the count of those held back since, so that a flood
// of slow clients makes a line, not hundreds. Called from the server's
// threads.
class LibraryMessages {
 public:
  void said(const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    std::lock_guard<std::mutex> lock(mutex_);
    Kind& kind = kinds_[format];
    const Clock::time_point now = Clock::now();
    if (kind.heldBack + kind.printed > 0 && now - kind.lastPrinted < std::chrono::minutes(1)) {
      ++kind.heldBack;
      kind.last = line;
      return;
    }
    print(line, kind.heldBack, "since the last such line");
    ++kind.printed;
    kind.heldBack = 0;
    kind.lastPrinted = now;
  }

  // The counts still held back, once the server has stopped.
  void flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [format, kind] : kinds_) {
      if (kind.heldBack > 0) print(kind.last, kind.heldBack, "before the server stopped");
      kind.heldBack = 0;
    }
  }

 private:
  struct Kind {
    unsigned printed = 0;
    unsigned heldBack = 0;
    Clock::time_point lastPrinted;
    std::string last;
  };

  static void print(const std::string& line, unsigned heldBack, const char* when) {
    std::string out = "quorvalex serve: libmicrohttpd: " + shownInLog(line, 400, true);
    if (heldBack > 0) out += " (and " + std::to_string(heldBack) + " more like it " + when + ")";
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
  }

  std::mutex mutex_;
  std::map<const char*, Kind> kinds_;
};

}  // namespace

struct HttpServer::State {
  HttpHandler handler;
  AccessLog log;
  HttpServerSettings settings;
  MHD_Daemon* daemon = nullptr;
  int listening = -1;
  uint16_t port = 0;
  std::atomic<int> inFlight{0};
  std::unique_ptr<HeadDeadlines> deadlines;
  LibraryMessages libraryMessages;
};

namespace {

// Every function the library calls catches whatever is thrown in it: an
// exception must not unwind through C. On a failure the connection is
// closed (MHD_NO) or the call left without effect.

std::string numericAddress(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = "-";
  if (address == nullptr) return text;
  if (address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET6) {
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &v6, text, sizeof text);
    }
  }
  return text;
}

void connectionChanged(void* cls, MHD_Connection* connection, void** socketContext,
                       MHD_ConnectionNotificationCode code) noexcept {
  auto* state = static_cast<HttpServer::State*>(cls);
  try {
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      auto open = std::make_unique<Connection>();
      if (const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)) {
        open->socket = fd->connect_fd;
      }
      if (const MHD_ConnectionInfo* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) {
        open->client = numericAddress(peer->client_addr);
      }
      state->deadlines->opened(open.get());
      *socketContext = open.release();
    } else if (*socketContext != nullptr) {
      auto* open = static_cast<Connection*>(*socketContext);
      state->deadlines->closed(open);
      delete open;
      *socketContext = nullptr;
    }
  } catch (...) {
    // Without its record a connection has no head deadline; the idle
    // timeout still ends it.
  }
}

Connection* connectionOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info == nullptr ? nullptr : static_cast<Connection*>(info->socket_context);
}

// A refused head ends its connection: what follows it is not read.
HttpReply refusal(int status, const std::string& line) {
  return {status, "text/plain; charset=utf-8", line + "\n", {{"Connection", "close"}}};
}

HttpReply lineTooLong(size_t limit) {
  return refusal(414, "the request line is longer than " + std::to_string(limit) + " bytes");
}

// What the server keeps of one request from its request line on.
struct RequestState {
  Clock::time_point started = Clock::now();
  std::chrono::system_clock::time_point when = std::chrono::system_clock::now();
  std::string method = "-";
  std::string path;  // as sent until the head is in, then decoded
  size_t uriLength = 0;
  std::optional<HttpReply> queryRefused;
  bool headIn = false;  // and counted in flight
  int status = 0;       // of the reply queued
  size_t bytes = 0;
};

// Called with the request line's target as sent, before the library
// splits its query into fields.
void* requestStarted(void* cls, const char* uri, MHD_Connection* /*connection*/) noexcept {
  try {
    const HttpServerSettings& settings = static_cast<HttpServer::State*>(cls)->settings;
    auto request = std::make_unique<RequestState>();
    if (uri == nullptr) return request.release();
    request->uriLength = std::strlen(uri);
    const char* query = std::strchr(uri, '?');
    request->path.assign(uri, query == nullptr ? request->uriLength : static_cast<size_t>(query - uri));
    if (query == nullptr) return request.release();
    const size_t fields = 1 + static_cast<size_t>(std::count(query, uri + request->uriLength, '&'));
    if (request->uriLength > settings.requestHeadLimit) {
      request->queryRefused = lineTooLong(settings.requestHeadLimit);
    } else if (fields > settings.queryFieldLimit) {
      request->queryRefused =
          refusal(414, "the query has more than " + std::to_string(settings.queryFieldLimit) + " fields");
    }
    if (request->queryRefused) {
      // The library keeps a record of each field in the connection's pool,
      // and a request whose fields fill the pool is left without any reply
      // (libmicrohttpd 0.9.75). The target is the library's own copy of the
      // request line, which it is about to split in place: a refused query
      // is ended here, at its first byte, so that no field of it is kept.
      const_cast<char*>(query)[1] = '\0';
    }
    return request.release();
  } catch (...) {
    return nullptr;  // the request is then not answered: its connection closes
  }
}

void requestCompleted(void* cls, MHD_Connection* connection, void** requestCls,
                      MHD_RequestTerminationCode code) noexcept {
  auto* state = static_cast<HttpServer::State*>(cls);
  try {
    Connection* open = connectionOf(connection);
    if (open != nullptr) state->deadlines->answered(open);
    std::unique_ptr<RequestState> request(static_cast<RequestState*>(*requestCls));
    *requestCls = nullptr;
    if (request == nullptr) return;
    if (request->headIn) --state->inFlight;
    if (!state->log) return;
    state->log(AccessRecord{
        .time = request->when,
        .client = open == nullptr ? "-" : open->client,
        .method = request->method,
        .path = request->path,
        .status = request->status,
        .bytes = request->bytes,
        .took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - request->started),
        .complete = code == MHD_REQUEST_TERMINATED_COMPLETED_OK,
    });
  } catch (...) {
    // The log line is lost; the request is done all the same.
  }
}

MHD_Result addField(void* cls, MHD_ValueKind /*kind*/, const char* key, size_t keySize, const char* value,
                    size_t valueSize) noexcept {
  try {
    static_cast<QueryFields*>(cls)->emplace_back(std::string(key == nullptr ? "" : key, keySize),
                                                 std::string(value == nullptr ? "" : value, valueSize));
    return MHD_YES;
  } catch (...) {
    return MHD_NO;
  }
}

MHD_Result countHeader(void* cls, MHD_ValueKind /*kind*/, const char* /*key*/, size_t keySize, const char* /*value*/,
                       size_t valueSize) noexcept {
  // "Name: value" and its line end.
  *static_cast<size_t*>(cls) += keySize + valueSize + 4;
  return MHD_YES;
}

void freeBody(void* body) noexcept { delete static_cast<std::string*>(body); }

MHD_Result send(MHD_Connection* connection, RequestState& request, HttpReply reply) {
  request.status = reply.status;
  request.bytes = reply.body.size();
  auto body = std::make_unique<std::string>(std::move(reply.body));
  MHD_Response* response =
      MHD_create_response_from_buffer_with_free_callback_cls(body->size(), body->data(), freeBody, body.get());
  if (response == nullptr) return MHD_NO;
  body.release();  // the response's now
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
  for (const auto& [name, value] : kSafetyHeaders) MHD_add_response_header(response, name.c_str(), value.c_str());
  for (const auto& [name, value] : reply.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
  const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
  MHD_destroy_response(response);
  return queued;
}

// The head's own refusal, before any route sees it.
std::optional<HttpReply> headRefusal(const HttpServerSettings& settings, const RequestState& request,
                                     MHD_Connection* connection) {
  const size_t limit = settings.requestHeadLimit;
  if (request.uriLength + request.method.size() + 11 > limit) return lineTooLong(limit);
  if (request.queryRefused) return request.queryRefused;
  size_t headBytes = 0;
  MHD_get_connection_values_n(connection, MHD_HEADER_KIND, countHeader, &headBytes);
  if (headBytes > limit) return refusal(431, "the headers are longer than " + std::to_string(limit) + " bytes");
  return std::nullopt;
}

bool announcesBody(MHD_Connection* connection) {
  const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
  return (length != nullptr && std::strcmp(length, "0") != 0) ||
         MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING) != nullptr;
}

// The handler's reply; whatever it throws, a 500 with one line.
HttpReply replyOf(const HttpHandler& handler, const HttpRequest& request) {
  try {
    return handler(request);
  } catch (...) {
    return {500, "text/plain; charset=utf-8", "the server could not answer\n", {}};
  }
}

// Called when the head is in, then again once the whole request is: a
// reply queued at the first call ends the connection after it (the library
// takes it for a refusal of the rest of the request), so a request without
// a body is answered at the second and its connection kept. A request
// announcing a body is answered at once, its body never read.
MHD_Result answer(void* cls, MHD_Connection* connection, const char* url, const char* method, const char* /*version*/,
                  const char* /*uploadData*/, size_t* uploadDataSize, void** requestCls) noexcept {
  auto* state = static_cast<HttpServer::State*>(cls);
  try {
    auto* request = static_cast<RequestState*>(*requestCls);
    if (request == nullptr || request->status != 0) return MHD_NO;
    if (!request->headIn) {
      request->headIn = true;
      ++state->inFlight;
      request->method = method;
      request->path = url;
      if (Connection* open = connectionOf(connection)) HeadDeadlines::headIn(open);
      if (std::optional<HttpReply> refused = headRefusal(state->settings, *request, connection)) {
        return send(connection, *request, std::move(*refused));
      }
      if (!announcesBody(connection)) return MHD_YES;
    } else if (*uploadDataSize != 0) {
      *uploadDataSize = 0;  // a body is answered before it comes; nothing of it is kept
      return MHD_YES;
    }
    HttpRequest http{method, url, {}};
    if (MHD_get_connection_values_n(connection, MHD_GET_ARGUMENT_KIND, addField, &http.query) < 0) return MHD_NO;
    return send(connection, *request, replyOf(state->handler, http));
  } catch (...) {
    return MHD_NO;
  }
}

void libraryMessage(void* cls, const char* format, va_list arguments) noexcept {
  try {
    static_cast<HttpServer::State*>(cls)->libraryMessages.said(format, arguments);
  } catch (...) {
    // A message of the library is lost.
  }
}

// The socket address of a numeric IPv4 or IPv6 address.
bool socketAddress(const std::string& address, uint16_t port, sockaddr_storage& storage, socklen_t& length) {
  std::memset(&storage, 0, sizeof storage);
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof(sockaddr_in);
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof(sockaddr_in6);
    return true;
  }
  return false;
}

std::string listenFailure(int error) {
  switch (error) {
    case EADDRINUSE:
      return "address already in use";
    case EACCES:
      return "permission denied (a port below 1024 takes root or CAP_NET_BIND_SERVICE)";
    case EADDRNOTAVAIL:
      return "no such address on this machine";
    default: {
      std::string words = std::strerror(error);
      if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
      return words;
    }
  }
}

struct Listening {
  int socket = -1;
  uint16_t port = 0;
  Status status;
};

// The listening socket, made here rather than by the library so that a
// port in use is refused and "::" takes IPv4 clients.
Listening listenOn(const std::string& address, uint16_t port) {
  sockaddr_storage storage;
  socklen_t length = 0;
  if (!socketAddress(address, port, storage, length)) {
    return {.status = Status::failure(address + ": not a numeric IPv4 or IPv6 address")};
  }
  const bool ipv6 = storage.ss_family == AF_INET6;
  const std::string where =
      "cannot listen on " + (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port) + ": ";
  const int socket = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) return {.status = Status::failure(where + listenFailure(errno))};
  // A restart finds its port free while the last run's connections wait
  // out TIME_WAIT; on Linux it never lets a second server listen on a port
  // in use (SO_REUSEPORT would, and is not set).
  const int on = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (ipv6) {
    // "::" takes IPv4 clients too, as ::ffff:a.b.c.d; any other IPv6 address is IPv6 alone.
    const int v6only = IN6_IS_ADDR_UNSPECIFIED(&reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_addr) ? 0 : 1;
    setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof v6only);
  }
  if (bind(socket, reinterpret_cast<const sockaddr*>(&storage), length) != 0 || listen(socket, SOMAXCONN) != 0) {
    const int error = errno;
    close(socket);
    return {.status = Status::failure(where + listenFailure(error))};
  }
  sockaddr_storage bound;
  socklen_t boundLength = sizeof bound;
  getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &boundLength);
  const uint16_t boundPort =
      ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port
                                        : reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
  return {.socket = socket, .port = boundPort, .status = Status::ok()};
}

}  // namespace

HttpServer::HttpServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

// No grace: requests still in flight are not waited for. After an explicit stop() this does
// nothing, as the daemon is null by then.
HttpServer::~HttpServer() { stop(0); }

HttpServer::Started HttpServer::start(const HttpServerSettings& settings, HttpHandler handler, AccessLog log) {
  auto state = std::make_unique<State>();
  state->handler = std::move(handler);
  state->log = std::move(log);
  state->settings = settings;
  state->deadlines = std::make_unique<HeadDeadlines>(settings.headSeconds);
  Listening listening = listenOn(settings.address, settings.port);
  if (!listening.status.isOk()) return {nullptr, listening.status};
  state->listening = listening.socket;
  state->port = listening.port;
  const unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC | MHD_USE_ERROR_LOG;
  // A connection's pool holds its head and a record of each query field
  // and header. The library reads into half the pool at first, so twice a
  // whole head (request line and header block each up to the limit) still
  // reaches the check that names the limit; one far over it is refused by
  // the library before it grows.
  const size_t pool = 4 * settings.requestHeadLimit + settings.queryFieldLimit * kFieldRecordBytes + 8192;
  // One thread is the library's polling thread alone, without a pool.
  const unsigned pooledThreads = settings.threads > 1 ? settings.threads : 0U;
  errno = 0;
  state->daemon = MHD_start_daemon(
      // The logger first, or the library's first messages go around it.
      flags, 0, nullptr, nullptr, answer, state.get(), MHD_OPTION_EXTERNAL_LOGGER, libraryMessage, state.get(),
      MHD_OPTION_LISTEN_SOCKET, static_cast<MHD_socket>(listening.socket), MHD_OPTION_THREAD_POOL_SIZE, pooledThreads,
      MHD_OPTION_CONNECTION_LIMIT, settings.connectionLimit, MHD_OPTION_CONNECTION_TIMEOUT, settings.idleSeconds,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, pool, MHD_OPTION_URI_LOG_CALLBACK, requestStarted, state.get(),
      MHD_OPTION_NOTIFY_COMPLETED, requestCompleted, state.get(), MHD_OPTION_NOTIFY_CONNECTION, connectionChanged,
      state.get(), MHD_OPTION_END);
  if (state->daemon == nullptr) {
    const int error = errno;
    // The library closes the socket on some of its failures, not all.
    if (fcntl(listening.socket, F_GETFD) != -1) close(listening.socket);
    return {nullptr,
            Status::failure("cannot start the server on " + settings.address + ":" + std::to_string(listening.port) +
                            (error != 0 ? ": " + listenFailure(error) : std::string()))};
  }
  state->deadlines->start();
  return {std::unique_ptr<HttpServer>(new HttpServer(std::move(state))), Status::ok()};
}

uint16_t HttpServer::port() const { return state_->port; }

void HttpServer::stop(unsigned graceSeconds) {
  if (state_ == nullptr || state_->daemon == nullptr) return;
  // New clients are refused from now on, but the socket is closed only once
  // the library's threads are gone: one that saw the socket ready before
  // the quiesce still calls accept() on it, which on a shut socket fails
  // quietly (EINVAL) and on a closed one is an error, or another file.
  const MHD_socket listening = MHD_quiesce_daemon(state_->daemon);
  if (listening != MHD_INVALID_SOCKET) shutdown(listening, SHUT_RDWR);
  const auto deadline = Clock::now() + std::chrono::seconds(graceSeconds);
  while (state_->inFlight.load() > 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  MHD_stop_daemon(state_->daemon);
  state_->daemon = nullptr;
  if (listening != MHD_INVALID_SOCKET) close(listening);
  state_->deadlines->stop();
  state_->libraryMessages.flush();
}

}  // namespace qx
