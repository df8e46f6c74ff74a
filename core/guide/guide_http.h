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
// A request is one receive of at most this many bytes; the rest is never read as a request.
inline constexpr std::size_t kGuideRequestLimit = 4096;
// After the answer the connection's sending side is shut and whatever the peer still sends is read and
// dropped until it closes, for at most this long and this many bytes: closing with unread bytes would
// reset the connection and could cut the answer short in the browser.
inline constexpr std::uint32_t kGuideDrainTimeMs = 800;
inline constexpr std::size_t kGuideDrainLimit = 64 * 1024;

// Paths the server answers.
inline constexpr std::string_view kGuideStatePath = "/api/estado";
inline constexpr std::string_view kGuidePagePaths[] = {"/", "/index.html", "/tutorial.html"};

// The request line's parts: the method, the target ("/" when missing) and the target up to its "?";
// and the value of its one Host header.
struct GuideRequest {
  std::string method;
  std::string target;
  std::string path;
  std::optional<std::string> host;

  bool operator==(const GuideRequest&) const = default;
};

// Reads the first kGuideRequestLimit bytes: decoded as UTF-8 (invalid sequences become U+FFFD), the line
// up to the first line feed (one carriage return before it dropped), split at white space. The host is
// the value of the header named "Host" (ASCII case ignored), without the spaces and tabs around it, among
// the complete lines before the first empty one; nothing when there is no such line or more than one.
GuideRequest parse_guide_request(std::string_view received);

// Whether a Host value names this server: "127.0.0.1:" or "localhost:" (ASCII case ignored) and the port
// in decimal, exactly; port 0 is no server's. A page whose own host name leads to the loopback address
// (DNS rebinding) sends that name and is refused.
bool is_guide_host(std::string_view host, std::uint16_t port);

enum class GuideRoute : std::uint8_t { Misdirected, MethodNotAllowed, State, Page, NotFound };

struct GuideRouteChoice {
  GuideRoute route = GuideRoute::NotFound;
  bool head = false;  // a HEAD request: the headers without the body

  bool operator==(const GuideRouteChoice&) const = default;
};

// A Host that does not name this server (on its port) first; then only "GET" and "HEAD" (exact case);
// then the state path, the page paths, anything else.
GuideRouteChoice route_guide_request(const GuideRequest& request, std::uint16_t port);

// The whole answer: status line, headers ended by CR LF, an empty line and the body (left out for HEAD,
// whose Content-Length still gives the body's length). The page also gets the content security policy;
// the misdirected answer has no body and so no content type.
std::string guide_response(GuideRoute route, bool head, std::string_view body);

// What the two answers with content are made of, each asked only for a request that needs it.
struct GuideBodies {
  std::function<std::string()> state_json;
  std::function<std::string()> page_html;
};

// The answer to the bytes received by the server listening on this port.
std::string answer_guide_request(std::string_view received, std::uint16_t port, const GuideBodies& bodies);

// One step of the drain after the answer, given the bytes dropped and the milliseconds spent so far: how
// long to wait for more and how many bytes to take at most; nothing once either limit is reached.
struct GuideDrainStep {
  std::uint32_t wait_ms = 0;
  std::size_t max_bytes = 0;

  bool operator==(const GuideDrainStep&) const = default;
};
std::optional<GuideDrainStep> guide_drain_step(std::size_t drained, std::uint32_t elapsed_ms);

// The browser address of the served guide: "http://127.0.0.1:" + port + "/?lang=" + the language code.
std::string guide_server_address(std::uint16_t port, std::uint8_t language);

// What opening the guide hands to the browser: with a server port, its address when may_open_link allows
// it; with port 0 (no server), the exported page's "file:///" address. Nothing when neither is allowed.
std::optional<std::string> guide_open_address(std::uint16_t port, std::uint8_t language,
                                              std::string_view settings_folder);

}  // namespace velta
