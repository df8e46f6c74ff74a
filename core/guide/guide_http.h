#pragma once
// The loopback guide server's decisions: its fixed values, the reading of one request, the answer it
// gets as bytes, and the address handed to the browser. The sockets and threads live in win/guide.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velta {

// The listener's address (the system picks the port), its backlog and the two thread names.
inline constexpr std::string_view kGuideBindAddress = "127.0.0.1";
inline constexpr int kGuideListenBacklog = 128;
// At most this many connections are served at a time; more are closed without an answer.
inline constexpr std::uint64_t kGuideLiveRequestLimit = 12;
// A connection's receive and send time-outs.
inline constexpr std::uint32_t kGuideSocketTimeoutMs = 800;
// A request is one receive of at most this many bytes; the rest is never read.
inline constexpr std::size_t kGuideRequestLimit = 4096;

// Paths the server answers.
inline constexpr std::string_view kGuideStatePath = "/api/estado";
inline constexpr std::string_view kGuidePagePaths[] = {"/", "/index.html", "/tutorial.html"};

// The request line's parts: the method, the target ("/" when missing) and the target up to its "?".
struct GuideRequest {
  std::string method;
  std::string target;
  std::string path;

  bool operator==(const GuideRequest&) const = default;
};

// Reads the first kGuideRequestLimit bytes: decoded as UTF-8 (invalid sequences become U+FFFD), the line
// up to the first line feed (one carriage return before it dropped), split at white space.
GuideRequest parse_guide_request(std::string_view received);

enum class GuideRoute : std::uint8_t { MethodNotAllowed, State, Page, NotFound };

struct GuideRouteChoice {
  GuideRoute route = GuideRoute::NotFound;
  bool head = false;  // a HEAD request: the headers without the body

  bool operator==(const GuideRouteChoice&) const = default;
};

// Only "GET" and "HEAD" (exact case); then the state path, the page paths, anything else.
GuideRouteChoice route_guide_request(const GuideRequest& request);

// The whole answer: status line, headers ended by CR LF, an empty line and the body (left out for HEAD,
// whose Content-Length still gives the body's length). The page also gets the content security policy.
std::string guide_response(GuideRoute route, bool head, std::string_view body);

// What the two answers with content are made of, each asked only for a request that needs it.
struct GuideBodies {
  std::function<std::string()> state_json;
  std::function<std::string()> page_html;
};

// The answer to the received bytes.
std::string answer_guide_request(std::string_view received, const GuideBodies& bodies);

// The browser address of the served guide: "http://127.0.0.1:" + port + "/?lang=" + the language code.
std::string guide_server_address(std::uint16_t port, std::uint8_t language);

// What opening the guide hands to the browser: with a server port, its address when may_open_link allows
// it; with port 0 (no server), the exported page's "file:///" address. Nothing when neither is allowed.
std::optional<std::string> guide_open_address(std::uint16_t port, std::uint8_t language,
                                              std::string_view settings_folder);

}  // namespace velta
