#include "core/guide/guide_http.h"

#include <algorithm>

#include "core/guide/code_points.h"
#include "core/guide/guide_page.h"
#include "core/guide/links.h"
#include "core/guide/guide_state.h"
#include "core/settings/config_file.h"
#include "core/text/lowercase.h"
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

std::string_view trim_spaces_and_tabs(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The value of the one Host header among the header lines that arrived whole, up to the empty line.
std::optional<std::string> host_header(std::string_view bytes) {
  std::size_t start = bytes.find('\n');
  std::optional<std::string> host;
  while (start != std::string_view::npos) {
    const std::size_t end = bytes.find('\n', start + 1);
    if (end == std::string_view::npos) break;  // a line cut off by the read limit counts for nothing
    std::string_view line = bytes.substr(start + 1, end - start - 1);
    start = end;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || ascii_lower(line.substr(0, colon)) != "host") continue;
    if (host) return std::nullopt;  // two Host lines name no one server
    host = std::string(trim_spaces_and_tabs(line.substr(colon + 1)));
  }
  return host;
}

}  // namespace

GuideRequest parse_guide_request(std::string_view received) {
  received = received.substr(0, std::min(received.size(), kGuideRequestLimit));
  const std::string text = utf8_lossy(received);
  std::string_view line = text;
  line = line.substr(0, line.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  auto [method, target] = first_two_tokens(line);
  GuideRequest request;
  request.method = std::move(method);
  request.target = target.empty() ? "/" : std::move(target);
  request.path = request.target.substr(0, request.target.find('?'));
  request.host = host_header(received);
  return request;
}

bool is_guide_host(std::string_view host, std::uint16_t port) {
  if (port == 0) return false;
  const std::string lowered = ascii_lower(host);
  const std::string port_text = ":" + std::to_string(port);
  for (std::string_view name : {"127.0.0.1", "localhost"})
    if (lowered == std::string(name) + port_text) return true;
  return false;
}

GuideRouteChoice route_guide_request(const GuideRequest& request, std::uint16_t port) {
  if (!request.host || !is_guide_host(*request.host, port)) return {GuideRoute::Misdirected, false};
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
    case GuideRoute::Misdirected: status = "421 Misdirected Request"; type = {}; break;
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
  if (!type.empty()) line("Content-Type: ", type);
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

std::string answer_guide_request(std::string_view received, std::uint16_t port, const GuideBodies& bodies) {
  const GuideRouteChoice choice = route_guide_request(parse_guide_request(received), port);
  switch (choice.route) {
    case GuideRoute::Misdirected: return guide_response(choice.route, false, {});
    case GuideRoute::MethodNotAllowed: return guide_response(choice.route, false, "Method not allowed");
    case GuideRoute::State: return guide_response(choice.route, choice.head, bodies.state_json());
    case GuideRoute::Page: return guide_response(choice.route, choice.head, bodies.page_html());
    case GuideRoute::NotFound: break;
  }
  return guide_response(GuideRoute::NotFound, choice.head, "Not found");
}

std::optional<GuideDrainStep> guide_drain_step(std::size_t drained, std::uint32_t elapsed_ms) {
  if (drained >= kGuideDrainLimit || elapsed_ms >= kGuideDrainTimeMs) return std::nullopt;
  return GuideDrainStep{kGuideDrainTimeMs - elapsed_ms, kGuideDrainLimit - drained};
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
