// The loopback guide server on real sockets: the answers a browser gets, the connections that get none,
// the drain after an answer, the limit of twelve at a time, and one server per process.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/guide/guide_page.h"
#include "core/guide/guide_state.h"
#include "core/platform/path.h"
#include "core/settings/config_file.h"
#include "tests/support/testing.h"
#include "win/guide/guide_server.h"

namespace velta {
namespace {

using testing::ScopedEnv;
using testing::ScratchDir;

class Client {
 public:
  explicit Client(std::uint16_t port) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(s_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    const DWORD timeout = 5000;
    setsockopt(s_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  }
  ~Client() { close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }
  void send_text(std::string_view text) { send(s_, text.data(), static_cast<int>(text.size()), 0); }
  // Everything until the server closes (or the 5 s client time-out).
  std::string read_all() {
    std::string out;
    char buffer[65536];
    for (;;) {
      const int n = recv(s_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  void close() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
    s_ = INVALID_SOCKET;
  }

 private:
  SOCKET s_ = INVALID_SOCKET;
  bool connected_ = false;
};

std::string ask(std::uint16_t port, std::string_view request) {
  Client client(port);
  EXPECT_TRUE(client.connected());
  client.send_text(request);
  return client.read_all();
}

// The request line with the Host a browser sends for this port, further header lines, and the empty line.
std::string request_to(std::uint16_t port, std::string_view line, std::string_view more_headers = {}) {
  return std::string(line) + "\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + std::string(more_headers) +
         "\r\n";
}

std::string status_line(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }
std::string body_of(const std::string& answer) {
  const std::size_t at = answer.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : answer.substr(at + 4);
}
std::string header(const std::string& answer, std::string_view name) {
  const std::string key = "\r\n" + std::string(name) + ": ";
  const std::size_t at = answer.find(key);
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size();
  return answer.substr(start, answer.find("\r\n", start) - start);
}

bool wait_for_live(std::uint64_t count, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    if (live_guide_requests() == count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return live_guide_requests() == count;
}

class GuideServer : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = ensure_guide_server();
    ASSERT_NE(port_, 0);
    ASSERT_TRUE(wait_for_live(0, 3000));
  }
  ScratchDir appdata_;
  ScopedEnv env_{"APPDATA", appdata_.path()};
  std::uint16_t port_ = 0;
};

TEST_F(GuideServer, OneServerPerProcess) {
  EXPECT_EQ(guide_port(), port_);
  EXPECT_EQ(ensure_guide_server(), port_);
  EXPECT_EQ(guide_port(), port_);
}

TEST_F(GuideServer, StateIsReadFromTheSettingsFileOnDisk) {
  // No settings file yet: the state is the defaults, and the file is written with them.
  std::string answer = ask(port_, request_to(port_, "GET /api/estado?t=1734567890123 HTTP/1.1"));
  EXPECT_EQ(status_line(answer), "HTTP/1.1 200 OK");
  EXPECT_EQ(header(answer, "Content-Type"), "application/json; charset=utf-8");
  EXPECT_EQ(header(answer, "Cache-Control"), "no-store, max-age=0");
  EXPECT_EQ(header(answer, "Connection"), "close");
  EXPECT_EQ(header(answer, "Content-Security-Policy"), "");
  const std::string body = body_of(answer);
  EXPECT_EQ(header(answer, "Content-Length"), std::to_string(body.size()));
  EXPECT_NE(body.find("\"clima\":\"light_rain\""), std::string::npos) << body;
  EXPECT_TRUE(real_fs().read_file(path_join(path_join(appdata_.path(), "Velta"), "config.toml")));

  // A change on disk shows in the next answer; nothing is cached.
  ASSERT_TRUE(real_fs().write_file(path_join(path_join(appdata_.path(), "Velta"), "config.toml"),
                                   "[clima]\ntipo = \"neve\"\n", false));
  answer = ask(port_, request_to(port_, "GET /api/estado HTTP/1.1"));
  EXPECT_NE(body_of(answer).find("\"clima\":\"snow\""), std::string::npos) << body_of(answer);
}

TEST_F(GuideServer, PageAndHead) {
  const std::string page = ask(port_, request_to(port_, "GET /tutorial.html HTTP/1.1"));
  EXPECT_EQ(status_line(page), "HTTP/1.1 200 OK");
  EXPECT_EQ(header(page, "Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(header(page, "Content-Security-Policy").find("connect-src 'self'"), std::string::npos);
  const std::string body = body_of(page);
  EXPECT_EQ(header(page, "Content-Length"), std::to_string(body.size()));
  EXPECT_NE(body.find("window.__VELTA_INIT__ = {\"lang\":"), std::string::npos);
  EXPECT_EQ(body.find("{{VELTA_ICON_URI}}"), std::string::npos);

  const std::string head = ask(port_, request_to(port_, "HEAD / HTTP/1.1"));
  EXPECT_EQ(status_line(head), "HTTP/1.1 200 OK");
  EXPECT_EQ(header(head, "Content-Length"), std::to_string(body.size()));
  EXPECT_NE(header(head, "Content-Security-Policy"), "");
  EXPECT_EQ(body_of(head), "");
}

TEST_F(GuideServer, ErrorsAndLongRequests) {
  struct Case {
    const char* request;
    const char* status;
    const char* body;
  };
  const Case cases[] = {
      {"POST /api/estado HTTP/1.1", "HTTP/1.1 405 Method Not Allowed", "Method not allowed"},
      {"get / HTTP/1.1", "HTTP/1.1 405 Method Not Allowed", "Method not allowed"},
      {"GET /API/ESTADO HTTP/1.1", "HTTP/1.1 404 Not Found", "Not found"},
      {"GET /tutorial.html/ HTTP/1.1", "HTTP/1.1 404 Not Found", "Not found"},
      {"GET /../config.toml HTTP/1.1", "HTTP/1.1 404 Not Found", "Not found"},
  };
  for (const Case& c : cases) {
    const std::string answer = ask(port_, request_to(port_, c.request));
    EXPECT_EQ(status_line(answer), c.status) << c.request;
    EXPECT_EQ(header(answer, "Content-Type"), "text/plain; charset=utf-8") << c.request;
    EXPECT_EQ(body_of(answer), c.body) << c.request;
  }
  // A Host that names another server, or none: no content.
  for (const std::string& host : {"Host: rebound.example:" + std::to_string(port_) + "\r\n", std::string()}) {
    const std::string answer = ask(port_, "GET /api/estado HTTP/1.1\r\n" + host + "\r\n");
    EXPECT_EQ(status_line(answer), "HTTP/1.1 421 Misdirected Request") << host;
    EXPECT_EQ(header(answer, "Content-Length"), "0") << host;
    EXPECT_EQ(body_of(answer), "") << host;
  }
  // Only the first 4096 bytes are read as the request: the request line still counts; the rest is
  // drained, and the whole page still arrives.
  const std::string padding = "X-Padding: " + std::string(20000, 'a') + "\r\n";
  EXPECT_EQ(status_line(ask(port_, request_to(port_, "GET /api/estado HTTP/1.1", padding))), "HTTP/1.1 200 OK");
  const std::string page = ask(port_, request_to(port_, "GET / HTTP/1.1", padding));
  EXPECT_EQ(status_line(page), "HTTP/1.1 200 OK");
  EXPECT_EQ(header(page, "Content-Length"), std::to_string(body_of(page).size()));
}

TEST_F(GuideServer, TheDrainHoldsItsSlotUntilThePeerCloses) {
  {
    Client reader(port_);
    ASSERT_TRUE(reader.connected());
    reader.send_text(request_to(port_, "GET /api/estado HTTP/1.1"));
    // The answer ends with the server's shut sending side, and the server then waits for ours.
    EXPECT_EQ(status_line(reader.read_all()), "HTTP/1.1 200 OK");
    EXPECT_EQ(live_guide_requests(), 1u);
  }
  EXPECT_TRUE(wait_for_live(0, 700));
  // A peer that never closes is let go once the drain's time is up.
  Client lingering(port_);
  ASSERT_TRUE(lingering.connected());
  lingering.send_text(request_to(port_, "GET /api/estado HTTP/1.1"));
  EXPECT_EQ(status_line(lingering.read_all()), "HTTP/1.1 200 OK");
  EXPECT_TRUE(wait_for_live(0, 3000));
}

TEST_F(GuideServer, SilentOrClosedConnectionsGetNoAnswer) {
  {
    Client silent(port_);
    ASSERT_TRUE(silent.connected());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(silent.read_all(), "");  // closed by the server's 800 ms time-out, before our 5 s one
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  }
  {
    Client gone(port_);
    ASSERT_TRUE(gone.connected());
    gone.close();
  }
  EXPECT_TRUE(wait_for_live(0, 3000));
}

TEST_F(GuideServer, TwelveAtATime) {
  // Twelve silent connections hold every request thread for the 800 ms receive time-out.
  std::vector<std::unique_ptr<Client>> holders;
  for (int i = 0; i < 12; ++i) {
    holders.push_back(std::make_unique<Client>(port_));
    ASSERT_TRUE(holders.back()->connected());
  }
  ASSERT_TRUE(wait_for_live(12, 700));
  // The thirteenth is closed at once without an answer, however good its request.
  EXPECT_EQ(ask(port_, request_to(port_, "GET /api/estado HTTP/1.1")), "");
  // Once they are done the next one is served.
  ASSERT_TRUE(wait_for_live(0, 3000));
  EXPECT_EQ(status_line(ask(port_, request_to(port_, "GET /api/estado HTTP/1.1"))), "HTTP/1.1 200 OK");
}

}  // namespace
}  // namespace velta
