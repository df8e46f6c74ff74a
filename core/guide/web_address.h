#pragma once
// How the HTTPS request helper reads a base address and a path: whether the request is secure, the host,
// the port and the request path, or a refusal before any network access.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velta {

struct WebAddress {
  bool secure = true;
  std::string host;
  std::uint16_t port = 443;
  std::string path;  // the base's path followed by the given path

  bool operator==(const WebAddress&) const = default;
};

// The base trimmed of white space and of every trailing "/"; "https://" (secure) or "http://" (not
// secure) removed, a base with neither taken whole as secure; the authority up to the first "/". Nothing
// when the authority holds "@", white space or a control character, its port is not a decimal 16-bit
// number, or its host is empty. Without a port: 443 when secure, 80 otherwise.
std::optional<WebAddress> web_address(std::string_view base, std::string_view path);

// The helper's fixed values.
inline constexpr std::string_view kWebUserAgent = "Velta/1.0";
inline constexpr std::uint32_t kWebResolveTimeoutMs = 4000;
inline constexpr std::uint32_t kWebConnectTimeoutMs = 4000;
inline constexpr std::uint32_t kWebSendTimeoutMs = 6000;
inline constexpr std::uint32_t kWebReceiveTimeoutMs = 8000;
inline constexpr std::size_t kWebReadChunk = 65536;
inline constexpr std::size_t kWebBodyLimit = 262144;

// Whether a chunk that was read still fits the body limit; one that does not ends the reading and is
// dropped.
inline bool web_chunk_fits(std::size_t body_size, std::size_t chunk_size) {
  return chunk_size <= kWebBodyLimit && body_size <= kWebBodyLimit - chunk_size;
}

}  // namespace velta
