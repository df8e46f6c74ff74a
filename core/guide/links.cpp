#include "core/guide/links.h"

#include <algorithm>

#include "core/guide/code_points.h"
#include "core/platform/fs.h"
#include "core/settings/config_file.h"
#include "core/text/lowercase.h"
#include "core/text/white_space.h"

namespace velta {
namespace {

constexpr std::string_view kHttpsPrefix = "https://";
constexpr std::string_view kLoopbackPrefix = "http://127.0.0.1:";

// The lowered host of an https address; nothing for another address or an empty host, which matches no
// link.
std::optional<std::string> lowered_host(std::string_view address) {
  std::optional<std::string> host = url_host(address);
  if (!host || host->empty()) return std::nullopt;
  return ascii_lower(*host);
}

// One or more ASCII digits whose value is at most 65535 (any number of leading zeros).
bool is_port_text(std::string_view text) {
  if (text.empty()) return false;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return false;
  }
  return true;
}

}  // namespace

std::string address_from_variable(const std::optional<std::string>& value, std::string_view built_in) {
  if (!value || utf8_lossy(*value) != *value) return std::string(built_in);
  std::string_view v = trim_white_space(*value);
  while (!v.empty() && v.back() == '/') v.remove_suffix(1);
  if (v.empty()) return std::string(built_in);
  return std::string(v);
}

std::string site_address() { return address_from_variable(env_var(kSiteUrlVariable), kBuiltInSiteAddress); }

std::string downloads_address() {
  return address_from_variable(env_var(kDownloadsUrlVariable), kBuiltInDownloadsAddress);
}

std::optional<std::string> url_host(std::string_view text) {
  if (!text.starts_with(kHttpsPrefix)) return std::nullopt;
  std::string_view authority = text.substr(kHttpsPrefix.size());
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  return std::string(authority.substr(0, authority.find(':')));
}

bool has_rejected_link_character(std::string_view text) {
  for (char32_t c : code_points(text)) {
    if (is_white_space(c) || is_control_character(c)) return true;
    if (c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`') return true;
  }
  return false;
}

std::optional<std::string> approved_https_link(std::string_view text, std::string_view site,
                                               std::string_view downloads) {
  const std::string_view link = trim_white_space(text);
  if (!link.starts_with(kHttpsPrefix) || has_rejected_link_character(link)) return std::nullopt;
  const std::optional<std::string> host = lowered_host(link);
  if (!host) return std::nullopt;
  const bool service = std::find(kServiceHosts.begin(), kServiceHosts.end(), *host) != kServiceHosts.end();
  if (service || host == lowered_host(site) || host == lowered_host(downloads)) return std::string(link);
  return std::nullopt;
}

std::optional<std::string> approved_https_link(std::string_view text) {
  return approved_https_link(text, site_address(), downloads_address());
}

bool may_open_link(std::string_view text, std::string_view site, std::string_view downloads) {
  const std::string_view link = trim_white_space(text);
  if (link.empty() || has_rejected_link_character(link)) return false;
  if (approved_https_link(link, site, downloads)) return true;
  if (!link.starts_with(kLoopbackPrefix)) return false;
  const std::string_view rest = link.substr(kLoopbackPrefix.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos || !is_port_text(rest.substr(0, slash))) return false;
  return rest.find('@', slash) == std::string_view::npos;
}

bool may_open_link(std::string_view text) { return may_open_link(text, site_address(), downloads_address()); }

}  // namespace velta
