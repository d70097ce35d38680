/*
 * Runs an HTTP server on libmicrohttpd's thread pool and hands requests within the size limits to
 * one handler. A request passes requestStarted(), answer() and requestCompleted(), tied together
 * by a RequestState on the heap; answer() checks sizes, calls the handler and queues the reply.
 * Beside that, HeadDeadlines tracks the connections, and its own thread cuts off those slow to
 * send a head. The callbacks share one State by raw pointer from several threads, so it has to
 * outlive the daemon; stop() ends the daemon first and the watching thread after it.
 */
#include "web/http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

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

// Each open connection's socket and the time its request head must be in
// by; a thread cuts off those past it. shutdown(), not close(): the library
// sees the end of the stream and closes the connection itself.
class HeadDeadlines {
 public:
  explicit HeadDeadlines(unsigned seconds) : allowed_(std::chrono::seconds(seconds)) {}

  void opened(MHD_Connection* connection, int socket) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_[connection] = {socket, Clock::now() + allowed_};
  }
  void closed(MHD_Connection* connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_.erase(connection);
  }
  // The head is in: no deadline until the request is answered.
  void headIn(MHD_Connection* connection) { setDeadline(connection, Clock::time_point::max()); }
  // Starts the clock for the next head on a connection that is kept open.
  void answered(MHD_Connection* connection) { setDeadline(connection, Clock::now() + allowed_); }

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
  struct Open {
    int socket;
    Clock::time_point deadline;
  };

  // A connection not in the map, because it was closed or never entered, is left alone: entering
  // it here would give it no socket.
  void setDeadline(MHD_Connection* connection, Clock::time_point deadline) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = open_.find(connection);
    if (found != open_.end()) found->second.deadline = deadline;
  }

  void watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      // The mutex is free during this wait, which is when the callbacks get in. A deadline is
      // acted on up to about 250 ms late; waking early only brings a round forward.
      woken_.wait_for(lock, std::chrono::milliseconds(250));
      const Clock::time_point now = Clock::now();
      for (auto& [connection, open] : open_) {
        if (open.deadline > now) continue;
        shutdown(open.socket, SHUT_RDWR);
        // Keeps later rounds from shutting the same socket down again before the library reports
        // the connection closed.
        open.deadline = Clock::time_point::max();
      }
    }
  }

  const Clock::duration allowed_;
  std::mutex mutex_;
  std::condition_variable woken_;
  std::unordered_map<MHD_Connection*, Open> open_;
  bool stopping_ = false;
  std::thread watch_;
};

}  // namespace

struct HttpServer::State {
  HttpHandler handler;
  HttpServerSettings settings;
  MHD_Daemon* daemon = nullptr;
  // Raised and lowered by the pool's threads and read by the one in stop(), hence atomic.
  std::atomic<int> inFlight{0};
  std::unique_ptr<HeadDeadlines> deadlines;
};

namespace {

void connectionChanged(void* cls, MHD_Connection* connection, void** /*socketContext*/,
                       MHD_ConnectionNotificationCode code) {
  auto* state = static_cast<HttpServer::State*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info != nullptr) state->deadlines->opened(connection, info->connect_fd);
  } else {
    state->deadlines->closed(connection);
  }
}

// What the server keeps of one request from its first line on.
struct RequestState {
  size_t uriLength = 0;
  bool answering = false;  // counted in flight
};

// The library passes the result on to answer() and requestCompleted() as `*requestCls`. The length
// is taken here because `uri` still has its query and escapes, while the `url` answer() gets has
// been split and decoded.
void* requestStarted(void* /*cls*/, const char* uri, MHD_Connection* /*connection*/) {
  auto* request = new RequestState;
  request->uriLength = uri == nullptr ? 0 : std::strlen(uri);
  return request;
}

void requestCompleted(void* cls, MHD_Connection* connection, void** requestCls,
                      MHD_RequestTerminationCode /*code*/) {
  auto* state = static_cast<HttpServer::State*>(cls);
  state->deadlines->answered(connection);
  auto* request = static_cast<RequestState*>(*requestCls);
  if (request == nullptr) return;
  // A request that ended before answer() saw it never raised the count, so it must not lower it.
  if (request->answering) --state->inFlight;
  delete request;
  *requestCls = nullptr;
}

MHD_Result addField(void* cls, MHD_ValueKind /*kind*/, const char* key, const char* value) {
  static_cast<QueryFields*>(cls)->emplace_back(key == nullptr ? "" : key, value == nullptr ? "" : value);
  return MHD_YES;
}

MHD_Result countHeader(void* cls, MHD_ValueKind /*kind*/, const char* key, const char* value) {
  // "Name: value" and its line end.
  *static_cast<size_t*>(cls) += std::strlen(key) + (value == nullptr ? 0 : std::strlen(value)) + 4;
  return MHD_YES;
}

MHD_Result send(MHD_Connection* connection, const HttpReply& reply) {
  // The body is copied because the reply may be destroyed before the library has sent it.
  MHD_Response* response =
      MHD_create_response_from_buffer(reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
  if (response == nullptr) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
  for (const auto& [name, value] : kSafetyHeaders) MHD_add_response_header(response, name.c_str(), value.c_str());
  for (const auto& [name, value] : reply.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
  const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
  // Gives up this function's own reference; a queued response lives on through the library's.
  MHD_destroy_response(response);
  return queued;
}

// A refused head ends its connection: what follows it is not read.
HttpReply refusal(int status, const std::string& line) {
  return {status, "text/plain; charset=utf-8", line + "\n", {{"Connection", "close"}}};
}

// Answered at the first call, when the head is in: a body, if any, is never
// read, and the connection is closed after a refusal.
MHD_Result answer(void* cls, MHD_Connection* connection, const char* url, const char* method,
                  const char* /*version*/, const char* /*uploadData*/, size_t* /*uploadDataSize*/,
                  void** requestCls) {
  auto* state = static_cast<HttpServer::State*>(cls);
  auto* request = static_cast<RequestState*>(*requestCls);
  // MHD_NO ends the connection. Without the test a second call would count the request twice, and
  // requestCompleted() takes off only one.
  if (request == nullptr || request->answering) return MHD_NO;
  request->answering = true;
  ++state->inFlight;
  state->deadlines->headIn(connection);
  const size_t limit = state->settings.requestHeadLimit;
  // With a limit of 8192 and GET, a URI of 8178 bytes gives 8178 + 3 + 11 = 8192 and passes; one
  // byte more is refused.
  if (request->uriLength + std::strlen(method) + 11 > limit) {
    return send(connection, refusal(414, "the request line is longer than " + std::to_string(limit) + " bytes"));
  }
  size_t headBytes = 0;
  MHD_get_connection_values(connection, MHD_HEADER_KIND, countHeader, &headBytes);
  if (headBytes > limit) {
    return send(connection, refusal(431, "the headers are longer than " + std::to_string(limit) + " bytes"));
  }
  HttpRequest http{method, url, {}};
  MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, addField, &http.query);
  HttpReply reply;
  // A std::exception becomes a 500 here instead of unwinding into the library's C code. The client
  // gets a fixed line, not the exception's own words.
  try {
    reply = state->handler(http);
  } catch (const std::exception& error) {
    reply = refusal(500, "the server could not answer");
  }
  return send(connection, reply);
}

// The socket address of a numeric IPv4 or IPv6 address.
bool socketAddress(const std::string& address, uint16_t port, sockaddr_storage& storage, bool& ipv6) {
  std::memset(&storage, 0, sizeof storage);
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  // IPv4 is tried first; "::1" fails it and is taken as IPv6 below. inet_pton() looks up no names,
  // so "localhost" gives false.
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    ipv6 = false;
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    ipv6 = true;
    return true;
  }
  return false;
}

}  // namespace

HttpServer::HttpServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

// No grace: requests still in flight are not waited for. After an explicit stop() this does
// nothing, as the daemon is null by then.
HttpServer::~HttpServer() { stop(0); }

std::unique_ptr<HttpServer> HttpServer::start(const HttpServerSettings& settings, HttpHandler handler,
                                              std::string& reason) {
  auto state = std::make_unique<State>();
  state->handler = std::move(handler);
  state->settings = settings;
  // Made before the daemon, whose threads may call connectionChanged() before MHD_start_daemon()
  // returns.
  state->deadlines = std::make_unique<HeadDeadlines>(settings.headSeconds);
  sockaddr_storage address;
  bool ipv6 = false;
  if (!socketAddress(settings.address, settings.port, address, ipv6)) {
    reason = settings.address + ": not a numeric IPv4 or IPv6 address";
    return nullptr;
  }
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC | MHD_USE_ERROR_LOG;
  if (ipv6) flags |= MHD_USE_IPv6;
  // The head of a request is held in the connection's pool: with twice the
  // limit a head just over it still reaches the check that names it, and
  // one far over it is refused by the library before it grows.
  const size_t pool = 2 * settings.requestHeadLimit + 4096;
  // Cleared so that a value left by an earlier call is not reported as the cause.
  errno = 0;
  state->daemon = MHD_start_daemon(
      flags, settings.port, nullptr, nullptr, answer, state.get(), MHD_OPTION_SOCK_ADDR,
      reinterpret_cast<sockaddr*>(&address), MHD_OPTION_THREAD_POOL_SIZE, settings.threads,
      MHD_OPTION_CONNECTION_LIMIT, settings.connectionLimit, MHD_OPTION_CONNECTION_TIMEOUT, settings.idleSeconds,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, pool, MHD_OPTION_URI_LOG_CALLBACK, requestStarted, nullptr,
      MHD_OPTION_NOTIFY_COMPLETED, requestCompleted, state.get(), MHD_OPTION_NOTIFY_CONNECTION,
      connectionChanged, state.get(), MHD_OPTION_LISTENING_ADDRESS_REUSE, 1U, MHD_OPTION_END);
  if (state->daemon == nullptr) {
    reason = "cannot listen on " + settings.address + ":" + std::to_string(settings.port) +
             (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
    return nullptr;
  }
  // Only once the daemon listens, so the failure return above destroys `state` with no thread
  // running. A connection opened in between already has its deadline entered.
  state->deadlines->start();
  // Moving the pointer leaves the State where it is, so the address the callbacks hold stays good.
  return std::unique_ptr<HttpServer>(new HttpServer(std::move(state)));
}

// Asks the daemon, not the settings: a port set as 0 comes back as the one the system chose.
uint16_t HttpServer::port() const {
  const MHD_DaemonInfo* info = MHD_get_daemon_info(state_->daemon, MHD_DAEMON_INFO_BIND_PORT);
  return info == nullptr ? 0 : info->port;
}

void HttpServer::stop(unsigned graceSeconds) {
  if (state_ == nullptr || state_->daemon == nullptr) return;
  // The library hands the listening socket back to be closed here; connections already open are
  // still served during the wait.
  const MHD_socket listening = MHD_quiesce_daemon(state_->daemon);
  if (listening != MHD_INVALID_SOCKET) close(listening);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(graceSeconds);
  while (state_->inFlight.load() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Closing the connections still runs the callbacks, which use `deadlines`, so that is stopped
  // last.
  MHD_stop_daemon(state_->daemon);
  state_->daemon = nullptr;
  state_->deadlines->stop();
}

}  // namespace qx
