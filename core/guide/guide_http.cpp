#include "core/guide/guide_http.h"

#include <algorithm>

#include "core/guide/code_points.h"
#include "core/guide/guide_page.h"
#include "core/guide/links.h"
#include "core/guide/guide_state.h"
#include "core/settings/config_file.h"
#include "core/text/white_space.h"

namespace velta {
namespace {

constexpr std::string_view kTextPlain = "text/plain; charset=utf-8";
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self' 'unsafe-inline'; script-src 'self' 'unsafe-inline'; style-src 'self' "
    "'unsafe-inline'; connect-src 'self'; img-src 'self' data:; object-src 'none'; frame-ancestors 'none'";

// The first two tokens of the line split at white space.
std::pair<std::string, std::string> first_two_tokens(std::string_view line) {
  const std::u32string points = code_points(line);
  std::u32string tokens[2];
  std::size_t found = 0;
  std::size_t i = 0;
  while (found < 2 && i < points.size()) {
    while (i < points.size() && is_white_space(points[i])) ++i;
    if (i == points.size()) break;
    const std::size_t start = i;
    while (i < points.size() && !is_white_space(points[i])) ++i;
    tokens[found++] = points.substr(start, i - start);
  }
  return {utf8_text(tokens[0]), utf8_text(tokens[1])};
}

}  // namespace

GuideRequest parse_guide_request(std::string_view received) {
  const std::string text = utf8_lossy(received.substr(0, std::min(received.size(), kGuideRequestLimit)));
  std::string_view line = text;
  line = line.substr(0, line.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  auto [method, target] = first_two_tokens(line);
  GuideRequest request;
  request.method = std::move(method);
  request.target = target.empty() ? "/" : std::move(target);
  request.path = request.target.substr(0, request.target.find('?'));
  return request;
}

GuideRouteChoice route_guide_request(const GuideRequest& request) {
  const bool head = request.method == "HEAD";
  if (!head && request.method != "GET") return {GuideRoute::MethodNotAllowed, false};
  if (request.path == kGuideStatePath) return {GuideRoute::State, head};
  for (std::string_view page : kGuidePagePaths)
    if (request.path == page) return {GuideRoute::Page, head};
  return {GuideRoute::NotFound, head};
}

std::string guide_response(GuideRoute route, bool head, std::string_view body) {
  std::string_view status = "404 Not Found";
  std::string_view type = kTextPlain;
  switch (route) {
    case GuideRoute::MethodNotAllowed: status = "405 Method Not Allowed"; break;
    case GuideRoute::State: status = "200 OK"; type = "application/json; charset=utf-8"; break;
    case GuideRoute::Page: status = "200 OK"; type = "text/html; charset=utf-8"; break;
    case GuideRoute::NotFound: break;
  }
  std::string out;
  out.reserve(512 + (head ? 0 : body.size()));
  const auto line = [&out](std::string_view a, std::string_view b = {}) {
    out += a;
    out += b;
    out += "\r\n";
  };
  line("HTTP/1.1 ", status);
  line("Content-Type: ", type);
  line("Content-Length: ", std::to_string(body.size()));
  line("Cache-Control: no-store, max-age=0");
  line("X-Content-Type-Options: nosniff");
  line("X-Frame-Options: DENY");
  line("Referrer-Policy: no-referrer");
  if (route == GuideRoute::Page) line("Content-Security-Policy: ", kContentSecurityPolicy);
  line("Connection: close");
  line("");
  if (!head) out += body;
  return out;
}

std::string answer_guide_request(std::string_view received, const GuideBodies& bodies) {
  const GuideRouteChoice choice = route_guide_request(parse_guide_request(received));
  switch (choice.route) {
    case GuideRoute::MethodNotAllowed: return guide_response(choice.route, false, "Method not allowed");
    case GuideRoute::State: return guide_response(choice.route, choice.head, bodies.state_json());
    case GuideRoute::Page: return guide_response(choice.route, choice.head, bodies.page_html());
    case GuideRoute::NotFound: break;
  }
  return guide_response(GuideRoute::NotFound, choice.head, "Not found");
}

std::string guide_server_address(std::uint16_t port, std::uint8_t language) {
  return "http://127.0.0.1:" + std::to_string(port) + "/?lang=" + std::string(guide_language_code(language));
}

std::optional<std::string> guide_open_address(std::uint16_t port, std::uint8_t language,
                                              std::string_view settings_folder) {
  if (port == 0) return guide_file_address(settings_folder);
  std::string address = guide_server_address(port, language);
  if (!may_open_link(address)) return std::nullopt;
  return address;
}

}  // namespace velta
