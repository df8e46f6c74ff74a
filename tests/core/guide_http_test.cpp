// The guide server's answers: the request line read from the received bytes, the route it takes, and
// the exact bytes of each answer.
#include <gtest/gtest.h>

#include <string>

#include "core/guide/guide_http.h"

namespace velta {
namespace {

const GuideBodies kBodies{[] { return std::string("{\"lang\":\"en\"}"); },
                          [] { return std::string("<!doctype html><p>guide</p>"); }};

std::string answer(std::string_view request) { return answer_guide_request(request, kBodies); }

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
       {"GET", "/api/estado?t=1718000000000", "/api/estado"}},
      {"line feed only", "HEAD /index.html HTTP/1.0\nx", {"HEAD", "/index.html", "/index.html"}},
      {"method only", "GET", {"GET", "/", "/"}},
      {"method and CR LF", "GET\r\n", {"GET", "/", "/"}},
      {"empty", "", {"", "/", "/"}},
      {"blank line", "\r\n", {"", "/", "/"}},
      {"extra white space and tabs", " \t GET \t /a?b?c   HTTP/1.1", {"GET", "/a?b?c", "/a"}},
      {"Unicode white space splits", "GET\xE3\x80\x80/x\xC2\xA0HTTP/1.1", {"GET", "/x", "/x"}},
      {"only one carriage return dropped", "GET /x\r\r\n", {"GET", "/x", "/x"}},
      {"invalid UTF-8 replaced", "GET /\xFF HTTP/1.1", {"GET", "/\xEF\xBF\xBD", "/\xEF\xBF\xBD"}},
      {"NUL is no white space", std::string("GET /\0x HTTP/1.1", 16), {"GET", std::string("/\0x", 3), std::string("/\0x", 3)}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_guide_request(c.received), c.expected) << c.what;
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
    EXPECT_EQ(route_guide_request(parse_guide_request(c.request_line)), c.expected) << c.request_line;
}

TEST(GuideHttp, StateAnswerBytes) {
  EXPECT_EQ(answer("GET /api/estado?t=1718000000000 HTTP/1.1\r\n\r\n"),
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
  EXPECT_EQ(answer("GET / HTTP/1.1\r\n\r\n"), head + page);
  // HEAD: the same headers, the full length, no body.
  EXPECT_EQ(answer("HEAD / HTTP/1.1\r\n\r\n"), head);
}

TEST(GuideHttp, ErrorAnswers) {
  struct Case {
    const char* request;
    const char* status;
    const char* body;
  };
  const Case cases[] = {
      {"get / HTTP/1.1\r\n", "HTTP/1.1 405 Method Not Allowed", "Method not allowed"},
      {"POST /api/estado HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", "HTTP/1.1 405 Method Not Allowed",
       "Method not allowed"},
      {"\r\n", "HTTP/1.1 405 Method Not Allowed", "Method not allowed"},
      {"GET /API/ESTADO HTTP/1.1\r\n", "HTTP/1.1 404 Not Found", "Not found"},
      {"GET /tutorial.html/ HTTP/1.1\r\n", "HTTP/1.1 404 Not Found", "Not found"},
      {"GET /favicon.ico HTTP/1.1\r\n", "HTTP/1.1 404 Not Found", "Not found"},
  };
  for (const Case& c : cases) {
    const std::string r = answer(c.request);
    EXPECT_EQ(status_line(r), c.status) << c.request;
    EXPECT_EQ(body_of(r), c.body) << c.request;
    EXPECT_NE(r.find("Content-Type: text/plain; charset=utf-8\r\n"), std::string::npos) << c.request;
    EXPECT_NE(r.find("Content-Length: " + std::to_string(std::string_view(c.body).size()) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(r.find("Content-Security-Policy"), std::string::npos) << c.request;
  }
  const std::string head404 = answer("HEAD /nothing HTTP/1.1\r\n");
  EXPECT_EQ(body_of(head404), "");
  EXPECT_NE(head404.find("Content-Length: 9\r\n"), std::string::npos);
}

TEST(GuideHttp, BodiesAreMadeOnlyWhenNeeded) {
  int states = 0, pages = 0;
  const GuideBodies counting{[&] { ++states; return std::string("{}"); }, [&] { ++pages; return std::string("p"); }};
  for (const char* r : {"POST / HTTP/1.1", "GET /nope HTTP/1.1", "get /api/estado"})
    (void)answer_guide_request(r, counting);
  EXPECT_EQ(states + pages, 0);
  (void)answer_guide_request("HEAD /api/estado HTTP/1.1", counting);
  (void)answer_guide_request("HEAD /tutorial.html HTTP/1.1", counting);
  EXPECT_EQ(states, 1);
  EXPECT_EQ(pages, 1);
}

TEST(GuideHttp, OnlyTheFirst4096BytesCount) {
  // A request line that ends after the limit: the part past it is never seen.
  std::string longer = "GET /" + std::string(4096 - 5, 'a') + "/api/estado HTTP/1.1\r\n";
  EXPECT_EQ(parse_guide_request(longer).target, "/" + std::string(4091, 'a'));
  // A long request is answered from its start.
  std::string big = "GET /api/estado HTTP/1.1\r\nX-Pad: " + std::string(10000, 'x') + "\r\n\r\n";
  EXPECT_EQ(status_line(answer(big)), "HTTP/1.1 200 OK");
  // A method past the limit is not a method.
  EXPECT_EQ(parse_guide_request(std::string(4096, ' ') + "GET /").method, "");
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
