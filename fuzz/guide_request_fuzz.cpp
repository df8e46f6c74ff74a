// Any bytes a browser or another local program may send the guide server: reading never fails, only the
// first 4096 bytes count, the path is the target up to its "?", only a request whose Host names the
// server is answered with content, and every answer is a well-formed HTTP/1.1 answer whose
// Content-Length is its body's length (or, for HEAD, the body it left out).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/guide/guide_http.h"

namespace {

constexpr std::string_view kState = "{\"lang\":\"pt\"}";
constexpr std::string_view kPage = "<!doctype html><title>guide</title>";
constexpr std::uint16_t kPort = 49152;

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view received(reinterpret_cast<const char*>(data), size);
  const velta::GuideRequest request = velta::parse_guide_request(received);
  check(!request.target.empty());
  check(request.target.compare(0, request.path.size(), request.path) == 0);
  check(request.path.find('?') == std::string::npos);
  check(request.method.find_first_of(" \t\r\n") == std::string::npos);
  if (size > velta::kGuideRequestLimit)
    check(velta::parse_guide_request(received.substr(0, velta::kGuideRequestLimit)) == request);

  const velta::GuideRouteChoice route = velta::route_guide_request(request, kPort);
  const bool ours = request.host && velta::is_guide_host(*request.host, kPort);
  check((route.route == velta::GuideRoute::Misdirected) == !ours);
  const velta::GuideBodies bodies{[] { return std::string(kState); }, [] { return std::string(kPage); }};
  const std::string answer = velta::answer_guide_request(received, kPort, bodies);
  check(answer.starts_with("HTTP/1.1 "));
  const std::size_t end = answer.find("\r\n\r\n");
  check(end != std::string::npos);
  const std::string_view head(answer.data(), end + 2);
  const std::string_view body = std::string_view(answer).substr(end + 4);
  const std::size_t length_at = head.find("\r\nContent-Length: ");
  check(length_at != std::string_view::npos);
  const std::size_t digits = length_at + 18;
  const std::size_t length = std::stoul(std::string(head.substr(digits, head.find("\r\n", digits) - digits)));
  std::size_t expected = 0;
  switch (route.route) {
    case velta::GuideRoute::Misdirected: break;
    case velta::GuideRoute::MethodNotAllowed: expected = std::string_view("Method not allowed").size(); break;
    case velta::GuideRoute::State: expected = kState.size(); break;
    case velta::GuideRoute::Page: expected = kPage.size(); break;
    case velta::GuideRoute::NotFound: expected = std::string_view("Not found").size(); break;
  }
  check(length == expected);
  check(body.size() == (route.head ? 0 : expected));
  check((head.find("Content-Security-Policy") != std::string_view::npos) == (route.route == velta::GuideRoute::Page));
  check((head.find("\r\nContent-Type: ") != std::string_view::npos) == (route.route != velta::GuideRoute::Misdirected));
  // Nothing a request holds reaches the headers.
  check(head.find('\0') == std::string_view::npos);
  return 0;
}
