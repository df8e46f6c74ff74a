#pragma once
// One blocking outgoing web request through WinHTTP: a base address and a path, no request body; the
// status and the body as text, or a failure without detail. Nothing is kept between calls.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velta {

struct HttpResponse {
  std::uint16_t status = 0;
  std::string body;  // valid UTF-8, never empty, at most 262,144 bytes
};

// Redirects are followed except from HTTPS to plain HTTP. Fails for an address web_address refuses,
// any network failure, status 0, an empty body or a body that is not UTF-8.
std::optional<HttpResponse> http_request(std::string_view base, std::string_view path, const wchar_t* method);

}  // namespace velta
