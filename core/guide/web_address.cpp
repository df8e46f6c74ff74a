#include "core/guide/web_address.h"

#include "core/guide/code_points.h"
#include "core/text/white_space.h"

namespace velta {

std::optional<WebAddress> web_address(std::string_view base, std::string_view path) {
  std::string_view rest = trim_white_space(base);
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);

  WebAddress address;
  if (rest.starts_with("https://")) {
    rest.remove_prefix(8);
  } else if (rest.starts_with("http://")) {
    address.secure = false;
    rest.remove_prefix(7);
  }

  const std::size_t slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  const std::string_view base_path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);

  if (authority.find('@') != std::string_view::npos) return std::nullopt;
  for (char32_t c : code_points(authority))
    if (is_white_space(c) || is_control_character(c)) return std::nullopt;

  const std::size_t colon = authority.find(':');
  address.host = std::string(authority.substr(0, colon));
  if (colon == std::string_view::npos) {
    address.port = address.secure ? 443 : 80;
  } else {
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
      if (value > 65535) return std::nullopt;
    }
    address.port = static_cast<std::uint16_t>(value);
  }
  if (address.host.empty()) return std::nullopt;
  address.path = std::string(base_path) + std::string(path);
  return address;
}

}  // namespace velta
