// The guide server's answers: the request line and the Host read from the received bytes, the route
// they take, the exact bytes of each answer, and the drain after it.
#include <gtest/gtest.h>

#include <string>

#include "core/guide/guide_http.h"

namespace velta {
namespace {

constexpr std::uint16_t kPort = 50123;
const std::string kHostLine = "Host: 127.0.0.1:50123\r\n";

const GuideBodies kBodies{[] { return std::string("{\"lang\":\"en\"}"); },
                          [] { return std::string("<!doctype html><p>guide</p>"); }};

// The request line, this server's Host, and the rest of the header lines.
std::string request(std::string_view line, std::string_view more_headers = {}) {
  return std::string(line) + "\r\n" + kHostLine + std::string(more_headers) + "\r\n";
}

std::string answer(std::string_view received) { return answer_guide_request(received, kPort, kBodies); }

std::string status_line(const std::string& response) { return response.substr(0, response.find("\r\n")); }

std::string body_of(const std::string& response) {
  const std::size_t end = response.find("\r\n\r\n");
  return end == std::string::npos ? "<no header end>" : response.substr(end + 4);
}

TEST(GuideHttp, ParseRequestLine) {
  struct Case {
    const char* what;
    std::string received;
    GuideRequest expected;
  };
  const Case cases[] = {
      {"plain", "GET /api/estado?t=1718000000000 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
       {"GET", "/api/estado?t=1718000000000", "/api/estado", "127.0.0.1"}},
      {"line feed only", "HEAD /index.html HTTP/1.0\nx", {"HEAD", "/index.html", "/index.html", std::nullopt}},
      {"method only", "GET", {"GET", "/", "/", std::nullopt}},
      {"method and CR LF", "GET\r\n", {"GET", "/", "/", std::nullopt}},
      {"empty", "", {"", "/", "/", std::nullopt}},
      {"blank line", "\r\n", {"", "/", "/", std::nullopt}},
      {"extra white space and tabs", " \t GET \t /a?b?c   HTTP/1.1", {"GET", "/a?b?c", "/a", std::nullopt}},
      {"Unicode white space splits", "GET\xE3\x80\x80/x\xC2\xA0HTTP/1.1", {"GET", "/x", "/x", std::nullopt}},
      {"only one carriage return dropped", "GET /x\r\r\n", {"GET", "/x", "/x", std::nullopt}},
      {"invalid UTF-8 replaced", "GET /\xFF HTTP/1.1", {"GET", "/\xEF\xBF\xBD", "/\xEF\xBF\xBD", std::nullopt}},
      {"NUL is no white space", std::string("GET /\0x HTTP/1.1", 16),
       {"GET", std::string("/\0x", 3), std::string("/\0x", 3), std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_guide_request(c.received), c.expected) << c.what;
}

TEST(GuideHttp, HostHeader) {
  struct Case {
    const char* what;
    std::string received;
    std::optional<std::string> host;
  };
  const std::string line = "GET / HTTP/1.1\r\n";
  const Case cases[] = {
      {"first header", line + "Host: 127.0.0.1:50123\r\nAccept: */*\r\n\r\n", "127.0.0.1:50123"},
      {"after other headers", line + "Accept: */*\r\nUser-Agent: x\r\nHost: localhost:1\r\n\r\n", "localhost:1"},
      {"name in any case, no space", line + "hOsT:a:1\r\n\r\n", "a:1"},
      {"spaces and tabs around the value", line + "Host: \t 127.0.0.1:9 \t\r\n\r\n", "127.0.0.1:9"},
      {"line feeds only", "GET /\nHost: h:2\n\n", "h:2"},
      {"empty value", line + "Host:\r\n\r\n", ""},
      {"no headers", line + "\r\n", std::nullopt},
      {"no Host header", line + "Accept: */*\r\n\r\n", std::nullopt},
      {"two Host headers", line + "Host: 127.0.0.1:9\r\nHost: evil.example:9\r\n\r\n", std::nullopt},
      {"two, same value", line + "Host: h:9\r\nHost: h:9\r\n\r\n", std::nullopt},
      {"after the empty line it is body", line + "Accept: */*\r\n\r\nHost: h:9\r\n", std::nullopt},
      {"on the request line", "GET / HTTP/1.1 Host: h:9\r\n\r\n", std::nullopt},
      {"a line cut off is not whole", line + "Host: 127.0.0.1:50123", std::nullopt},
      {"space before the colon", line + "Host : h:9\r\n\r\n", std::nullopt},
      {"folded line is no header", line + " Host: h:9\r\n\r\n", std::nullopt},
      {"a longer name", line + "X-Host: h:9\r\nHostname: g:9\r\n\r\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_guide_request(c.received).host, c.host) << c.what;

  // Only the first 4096 bytes are read: a Host line past them, or cut by the limit, is not there.
  const std::string cookies = "Cookie: " + std::string(5000, 'c') + "\r\n";
  EXPECT_EQ(parse_guide_request(line + kHostLine + cookies + "\r\n").host, "127.0.0.1:50123");
  EXPECT_EQ(parse_guide_request(line + cookies + kHostLine + "\r\n").host, std::nullopt);
  // A Host line whose line feed is the 4096th byte counts; one byte more and it is cut off.
  const std::string filler = "X: " + std::string(4096 - line.size() - kHostLine.size() - 5, 'x') + "\r\n";
  EXPECT_EQ(parse_guide_request(line + filler + kHostLine + "\r\n").host, "127.0.0.1:50123");
  EXPECT_EQ(parse_guide_request(line + "x" + filler + kHostLine + "\r\n").host, std::nullopt);
}

TEST(GuideHttp, HostsThatNameThisServer) {
  struct Case {
    const char* host;
    bool ours;
  };
  const Case cases[] = {
      {"127.0.0.1:50123", true},
      {"localhost:50123", true},
      {"LOCALHOST:50123", true},
      {"LocalHost:50123", true},
      {"127.0.0.1:50124", false},
      {"127.0.0.1:5012", false},
      {"127.0.0.1:501230", false},
      {"127.0.0.1:050123", false},
      {"127.0.0.1:+50123", false},
      {"127.0.0.1", false},
      {"localhost", false},
      {"127.0.0.1:", false},
      {"", false},
      {"rebound.example:50123", false},
      {"localhost.:50123", false},
      {"sub.localhost:50123", false},
      {"127.0.0.2:50123", false},
      {"127.1:50123", false},
      {"0.0.0.0:50123", false},
      {"[::1]:50123", false},
      {"127.0.0.1:50123@evil.example", false},
      {"127.0.0.1:50123 ", false},
      {"127.0.0.1 :50123", false},
      {"user@127.0.0.1:50123", false},
      {"localhost:50123/", false},
      {"locaLHOST\xE2\x84\xAA:50123", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_guide_host(c.host, kPort), c.ours) << c.host;
  EXPECT_TRUE(is_guide_host("127.0.0.1:1", 1));
  EXPECT_TRUE(is_guide_host("localhost:65535", 65535));
  EXPECT_FALSE(is_guide_host("127.0.0.1:0", 0));
}

TEST(GuideHttp, Routes) {
  struct Case {
    const char* request_line;
    GuideRouteChoice expected;
  };
  const Case cases[] = {
      {"GET /api/estado?t=1718000000000 HTTP/1.1", {GuideRoute::State, false}},
      {"GET /api/estado HTTP/1.1", {GuideRoute::State, false}},
      {"HEAD /api/estado HTTP/1.1", {GuideRoute::State, true}},
      {"GET / HTTP/1.1", {GuideRoute::Page, false}},
      {"GET /?lang=en HTTP/1.1", {GuideRoute::Page, false}},
      {"GET /index.html HTTP/1.1", {GuideRoute::Page, false}},
      {"GET /tutorial.html HTTP/1.1", {GuideRoute::Page, false}},
      {"HEAD / HTTP/1.1", {GuideRoute::Page, true}},
      {"GET", {GuideRoute::Page, false}},
      {"HEAD", {GuideRoute::Page, true}},
      {"get / HTTP/1.1", {GuideRoute::MethodNotAllowed, false}},
      {"Get / HTTP/1.1", {GuideRoute::MethodNotAllowed, false}},
      {"POST /api/estado HTTP/1.1", {GuideRoute::MethodNotAllowed, false}},
      {"OPTIONS * HTTP/1.1", {GuideRoute::MethodNotAllowed, false}},
      {"", {GuideRoute::MethodNotAllowed, false}},
      {"GET /API/ESTADO HTTP/1.1", {GuideRoute::NotFound, false}},
      {"GET /api/estado/ HTTP/1.1", {GuideRoute::NotFound, false}},
      {"GET /tutorial.html/ HTTP/1.1", {GuideRoute::NotFound, false}},
      {"GET /velta-state.js HTTP/1.1", {GuideRoute::NotFound, false}},
      {"GET /../config.toml HTTP/1.1", {GuideRoute::NotFound, false}},
      {"GET http://127.0.0.1/ HTTP/1.1", {GuideRoute::NotFound, false}},
      {"GET //index.html HTTP/1.1", {GuideRoute::NotFound, false}},
      {"HEAD /missing HTTP/1.1", {GuideRoute::NotFound, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(route_guide_request(parse_guide_request(request(c.request_line)), kPort), c.expected)
        << c.request_line;
}

TEST(GuideHttp, RequestsNotForThisServerAreMisdirected) {
  const GuideRouteChoice misdirected{GuideRoute::Misdirected, false};
  const char* lines[] = {"GET / HTTP/1.1", "HEAD / HTTP/1.1", "GET /api/estado HTTP/1.1", "POST / HTTP/1.1",
                         "GET /nope HTTP/1.1", "GET"};
  for (const char* line : lines) {
    for (const std::string headers : {"", "Host: rebound.example:50123\r\n", "Host: 127.0.0.1:50124\r\n",
                                      "Host: 127.0.0.1:50123\r\nHost: 127.0.0.1:50123\r\n"}) {
      const std::string received = std::string(line) + "\r\n" + headers + "\r\n";
      EXPECT_EQ(route_guide_request(parse_guide_request(received), kPort), misdirected) << line << " " << headers;
    }
    // The right Host on another server's port is not ours either.
    EXPECT_EQ(route_guide_request(parse_guide_request(request(line)), 50124), misdirected) << line;
  }
  // A request line without any header, the shortest a client can send, is not answered with content.
  EXPECT_EQ(route_guide_request(parse_guide_request("GET"), kPort), misdirected);
}

TEST(GuideHttp, StateAnswerBytes) {
  EXPECT_EQ(answer(request("GET /api/estado?t=1718000000000 HTTP/1.1")),
            "HTTP/1.1 200 OK\r\n"
            "Content-Type: application/json; charset=utf-8\r\n"
            "Content-Length: 13\r\n"
            "Cache-Control: no-store, max-age=0\r\n"
            "X-Content-Type-Options: nosniff\r\n"
            "X-Frame-Options: DENY\r\n"
            "Referrer-Policy: no-referrer\r\n"
            "Connection: close\r\n"
            "\r\n"
            "{\"lang\":\"en\"}");
}

TEST(GuideHttp, PageAnswerHasTheContentSecurityPolicy) {
  const std::string page = "<!doctype html><p>guide</p>";
  const std::string head =
      "HTTP/1.1 200 OK\r\n"
      "Content-Type: text/html; charset=utf-8\r\n"
      "Content-Length: " + std::to_string(page.size()) + "\r\n"
      "Cache-Control: no-store, max-age=0\r\n"
      "X-Content-Type-Options: nosniff\r\n"
      "X-Frame-Options: DENY\r\n"
      "Referrer-Policy: no-referrer\r\n"
      "Content-Security-Policy: default-src 'self' 'unsafe-inline'; script-src 'self' 'unsafe-inline'; "
      "style-src 'self' 'unsafe-inline'; connect-src 'self'; img-src 'self' data:; object-src 'none'; "
      "frame-ancestors 'none'\r\n"
      "Connection: close\r\n"
      "\r\n";
  EXPECT_EQ(answer(request("GET / HTTP/1.1")), head + page);
  EXPECT_EQ(answer("GET / HTTP/1.1\r\nHOST: LocalHost:50123\r\n\r\n"), head + page);
  // HEAD: the same headers, the full length, no body.
  EXPECT_EQ(answer(request("HEAD / HTTP/1.1")), head);
}

TEST(GuideHttp, MisdirectedAnswerBytes) {
  const std::string misdirected =
      "HTTP/1.1 421 Misdirected Request\r\n"
      "Content-Length: 0\r\n"
      "Cache-Control: no-store, max-age=0\r\n"
      "X-Content-Type-Options: nosniff\r\n"
      "X-Frame-Options: DENY\r\n"
      "Referrer-Policy: no-referrer\r\n"
      "Connection: close\r\n"
      "\r\n";
  for (const std::string& received :
       {std::string("GET / HTTP/1.1\r\nHost: rebound.example:50123\r\n\r\n"), std::string("GET / HTTP/1.1\r\n\r\n"),
        std::string("GET"), std::string("HEAD /api/estado HTTP/1.1\r\nHost: localhost\r\n\r\n"),
        std::string("POST /api/estado HTTP/1.1\r\nHost: [::1]:50123\r\n\r\nabc")})
    EXPECT_EQ(answer(received), misdirected) << received;
}

TEST(GuideHttp, ErrorAnswers) {
  struct Case {
    const char* request;
    const char* status;
    const char* body;
  };
  const Case cases[] = {
      {"get / HTTP/1.1", "HTTP/1.1 405 Method Not Allowed", "Method not allowed"},
      {"POST /api/estado HTTP/1.1", "HTTP/1.1 405 Method Not Allowed", "Method not allowed"},
      {"", "HTTP/1.1 405 Method Not Allowed", "Method not allowed"},
      {"GET /API/ESTADO HTTP/1.1", "HTTP/1.1 404 Not Found", "Not found"},
      {"GET /tutorial.html/ HTTP/1.1", "HTTP/1.1 404 Not Found", "Not found"},
      {"GET /favicon.ico HTTP/1.1", "HTTP/1.1 404 Not Found", "Not found"},
  };
  for (const Case& c : cases) {
    const std::string r = answer(request(c.request));
    EXPECT_EQ(status_line(r), c.status) << c.request;
    EXPECT_EQ(body_of(r), c.body) << c.request;
    EXPECT_NE(r.find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos) << c.request;
    EXPECT_NE(r.find("Content-Length: " + std::to_string(std::string_view(c.body).size()) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(r.find("Content-Security-Policy"), std::string::npos) << c.request;
  }
  const std::string head404 = answer(request("HEAD /nothing HTTP/1.1"));
  EXPECT_EQ(body_of(head404), "");
  EXPECT_NE(head404.find("Content-Length: 9\r\n"), std::string::npos);
}

TEST(GuideHttp, BodiesAreMadeOnlyWhenNeeded) {
  int states = 0, pages = 0;
  const GuideBodies counting{[&] { ++states; return std::string("{}"); }, [&] { ++pages; return std::string("p"); }};
  for (const char* r : {"POST / HTTP/1.1", "GET /nope HTTP/1.1", "get /api/estado"})
    (void)answer_guide_request(request(r), kPort, counting);
  for (const char* r : {"GET / HTTP/1.1\r\n\r\n", "GET /api/estado HTTP/1.1\r\nHost: rebound.example:50123\r\n\r\n"})
    (void)answer_guide_request(r, kPort, counting);
  EXPECT_EQ(states + pages, 0);
  (void)answer_guide_request(request("HEAD /api/estado HTTP/1.1"), kPort, counting);
  (void)answer_guide_request(request("HEAD /tutorial.html HTTP/1.1"), kPort, counting);
  EXPECT_EQ(states, 1);
  EXPECT_EQ(pages, 1);
}

TEST(GuideHttp, OnlyTheFirst4096BytesCount) {
  // A request line that ends after the limit: the part past it is never seen.
  std::string longer = "GET /" + std::string(4096 - 5, 'a') + "/api/estado HTTP/1.1\r\n";
  EXPECT_EQ(parse_guide_request(longer).target, "/" + std::string(4091, 'a'));
  // A long request is answered from its start.
  std::string big = request("GET /api/estado HTTP/1.1", "Cookie: " + std::string(20000, 'x') + "\r\n");
  EXPECT_EQ(status_line(answer(big)), "HTTP/1.1 200 OK");
  // A method past the limit is not a method.
  EXPECT_EQ(parse_guide_request(std::string(4096, ' ') + "GET /").method, "");
}

TEST(GuideHttp, DrainSteps) {
  struct Case {
    std::size_t drained;
    std::uint32_t elapsed_ms;
    std::optional<GuideDrainStep> expected;
  };
  const Case cases[] = {
      {0, 0, GuideDrainStep{800, 65536}},
      {4096, 120, GuideDrainStep{680, 61440}},
      {65535, 799, GuideDrainStep{1, 1}},
      {65536, 0, std::nullopt},
      {100000, 0, std::nullopt},
      {0, 800, std::nullopt},
      {0, 5000, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(guide_drain_step(c.drained, c.elapsed_ms), c.expected) << c.drained << " bytes, " << c.elapsed_ms << " ms";
}

TEST(GuideHttp, OpenAddress) {
  EXPECT_EQ(guide_open_address(50123, 2, "C:\\Velta"), "http://127.0.0.1:50123/?lang=es");
  // No server: the exported page instead.
  EXPECT_EQ(guide_open_address(0, 2, "C:\\Users\\Ana\\Velta"), "file:///C:/Users/Ana/Velta/tutorial/tutorial.html");
  EXPECT_EQ(guide_open_address(0, 2, ""), std::nullopt);
}

TEST(GuideHttp, ServerAddress) {
  EXPECT_EQ(guide_server_address(50123, 1), "http://127.0.0.1:50123/?lang=en");
  EXPECT_EQ(guide_server_address(1, 13), "http://127.0.0.1:1/?lang=id");
  EXPECT_EQ(guide_server_address(65535, 99), "http://127.0.0.1:65535/?lang=pt");
}

}  // namespace
}  // namespace velta
