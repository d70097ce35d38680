/*
 * Tests the HTTP server from outside, by starting it on a free loopback port and talking to it
 * over a plain TCP socket, and checks the access log's line format directly. The socket client
 * keeps one connection and a buffer of unread bytes, so successive requests also show whether the
 * server kept the connection open. Handlers and log callbacks are lambdas run on the server's
 * threads, so what they record is shared with the test's thread and locked while being written.
 */
#include "web/http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace qx {
namespace {

using namespace std::chrono;

// A client on the loopback that sends requests and reads replies whose
// bodies have a Content-Length, as the server's always do.
class Client {
 public:
  explicit Client(uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    // With this timeout a server that never answers makes recv fail after 10 seconds, so the test
    // fails instead of hanging.
    timeval wait{.tv_sec = 10, .tv_usec = 0};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A constructor cannot return the failure, so it is kept for the test to assert on before the
    // first request.
    connected_ = connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() { close(socket_); }

  bool connected() const { return connected_; }

  // The status line and the body of the reply to GET `path`; empty when
  // the connection ends first.
  std::pair<std::string, std::string> get(const std::string& path) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: test\r\n\r\n";
    // MSG_NOSIGNAL turns a write to a connection the server has closed into an error return;
    // without it SIGPIPE would end the test process. A partial send counts as a failure too.
    if (::send(socket_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
      return {};
    }
    size_t headEnd;
    // TCP may deliver the head in pieces, so the whole buffer is searched again after each read.
    // Bytes left from an earlier read are looked at before waiting for more.
    while ((headEnd = received_.find("\r\n\r\n")) == std::string::npos) {
      if (!receive()) return {};
    }
    const std::string head = received_.substr(0, headEnd);
    const size_t lengthAt = head.find("Content-Length: ");
    // 16 is the length of "Content-Length: ", and stoul stops at the carriage return after the
    // digits. Without the header the body is taken as empty.
    const size_t length = lengthAt == std::string::npos ? 0 : std::stoul(head.substr(lengthAt + 16));
    // The 4 counts the blank line's "\r\n\r\n", which headEnd points at the start of.
    while (received_.size() < headEnd + 4 + length) {
      if (!receive()) return {};
    }
    std::pair<std::string, std::string> reply{head.substr(0, head.find("\r\n")), received_.substr(headEnd + 4, length)};
    // Only this reply is removed, after its parts are copied out; anything received beyond it
    // stays for the next call.
    received_.erase(0, headEnd + 4 + length);
    return reply;
  }

 private:
  bool receive() {
    char buffer[4096];
    const ssize_t got = recv(socket_, buffer, sizeof buffer, 0);
    // Zero means the server closed the connection, a negative value an error or the timeout; both
    // end the read.
    if (got <= 0) return false;
    received_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  int socket_;
  bool connected_ = false;
  std::string received_;
};

// Has no std::exception base, so a handler for std::exception alone would not catch it.
struct NotAnException {
  int code;
};

// Whatever a handler throws, std::exception or not, is a 500 with one
// line, and the server and the connection go on: nothing crosses into the
// library, which would end the process.
TEST(HttpServer, AnythingAHandlerThrowsIsA500AndTheServerGoesOn) {
  HttpServer::Started started = HttpServer::start(HttpServerSettings{.port = 0, .threads = 2},
                                                  [](const HttpRequest& request) -> HttpReply {
                                                    if (request.path == "/int") throw 7;
                                                    if (request.path == "/struct") throw NotAnException{3};
                                                    if (request.path == "/std") throw std::runtime_error("broken");
                                                    return {200, "text/plain; charset=utf-8", "fine\n", {}};
                                                  },
                                                  {});
  ASSERT_TRUE(started.server) << started.status;
  Client client(started.server->port());
  ASSERT_TRUE(client.connected());
  for (const char* path : {"/int", "/struct", "/std"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(client.get(path), std::make_pair(std::string("HTTP/1.1 500 Internal Server Error"),
                                               std::string("the server could not answer\n")));
    // Sent on the same connection as the failed request: had the 500 closed it, get would return
    // two empty strings.
    EXPECT_EQ(client.get("/"), std::make_pair(std::string("HTTP/1.1 200 OK"), std::string("fine\n")));
  }
}

// The fields of one request, as the access log is given them.
TEST(HttpServer, TheAccessLogIsGivenThePathWithoutTheQuery) {
  // Declared before the server, and so destroyed after it, since the log callback holds references
  // to both the mutex and the records.
  std::mutex mutex;
  std::vector<AccessRecord> records;
  HttpServer::Started started = HttpServer::start(
      HttpServerSettings{.port = 0, .threads = 1},
      [](const HttpRequest&) {
        return HttpReply{404, "text/plain; charset=utf-8", "no such page\n", {}};
      },
      [&](const AccessRecord& record) {
        std::lock_guard<std::mutex> lock(mutex);
        records.push_back(record);
      });
  ASSERT_TRUE(started.server) << started.status;
  const auto before = system_clock::now();
  {
    Client client(started.server->port());
    EXPECT_EQ(client.get("/schedule.csv?name=J%20DOE&amount=1").first, "HTTP/1.1 404 Not Found");
  }
  // The records are read below without the mutex, which relies on the server having finished its
  // calls to the log by the time stop returns.
  started.server->stop(1);
  ASSERT_EQ(records.size(), 1u);
  const AccessRecord& record = records.front();
  EXPECT_EQ(record.client, "127.0.0.1");
  EXPECT_EQ(record.method, "GET");
  EXPECT_EQ(record.path, "/schedule.csv");
  EXPECT_EQ(record.status, 404);
  // "no such page" is 12 bytes and its line feed makes 13; the headers are not counted.
  EXPECT_EQ(record.bytes, 13u);
  EXPECT_TRUE(record.complete);
  EXPECT_LE(before - seconds(1), record.time);
  EXPECT_LE(record.time, system_clock::now());
}

TEST(HttpServer, AnAccessLogLine) {
  // 2027-01-03 is day 20821 of the Unix epoch: the 57 years 1970 to 2026
  // of 365 days, 14 leap days (1972 to 2024), then 2 days of January.
  const system_clock::time_point when =
      system_clock::time_point(hours(24 * 20821) + hours(16) + minutes(49) + seconds(23) + milliseconds(125));
  const AccessRecord answered{.time = when,
                              .client = "192.168.1.7",
                              .method = "GET",
                              .path = "/schedule.json",
                              .status = 200,
                              .bytes = 48213,
                              .took = microseconds(1904),
                              .complete = true};
  EXPECT_EQ(accessLogLine(answered), "2027-01-03T16:49:23.125Z 192.168.1.7 GET /schedule.json 200 48213 1.90ms\n");
  // What a request brings in cannot start a line of its own or shift the columns.
  AccessRecord hostile = answered;
  hostile.method = "G T";
  // The space becomes %20, the line feed %0A and the percent sign itself %25, so an escape in the
  // log cannot be confused with text the client sent.
  hostile.path = "/a b\nfake 200%";
  // Status 0 is printed as "-", and an incomplete reply adds a last word to the line.
  hostile.status = 0;
  hostile.bytes = 0;
  hostile.complete = false;
  EXPECT_EQ(accessLogLine(hostile),
            "2027-01-03T16:49:23.125Z 192.168.1.7 G%20T /a%20b%0Afake%20200%25 - 0 1.90ms "
            "incomplete\n");
}

TEST(HttpServer, APortInUseIsRefusedWithTheAddress) {
  HttpServer::Started first = HttpServer::start(HttpServerSettings{.port = 0, .threads = 1},
                                                [](const HttpRequest&) { return HttpReply{}; }, {});
  ASSERT_TRUE(first.server) << first.status;
  const std::string port = std::to_string(first.server->port());
  // The first server is still listening here, so asking for its actual port, not 0, forces the
  // clash.
  HttpServer::Started second = HttpServer::start(HttpServerSettings{.port = first.server->port(), .threads = 1},
                                                 [](const HttpRequest&) { return HttpReply{}; }, {});
  EXPECT_FALSE(second.server);
  EXPECT_EQ(second.status.reason(), "cannot listen on 127.0.0.1:" + port + ": address already in use");
}

}  // namespace
}  // namespace qx
