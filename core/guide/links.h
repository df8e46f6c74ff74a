#pragma once
// The program's web addresses and the two rules that decide which links it may keep or hand to the
// browser. Pure text handling: nothing here touches the network.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velta {

// Built-in addresses: "https://" and a host, no trailing "/". The hosts are under the reserved
// ".example" domain until the program's own domain is chosen, so that no build ever reaches a stranger's
// server.
inline constexpr std::string_view kBuiltInSiteAddress = "https://velta.example";
inline constexpr std::string_view kBuiltInDownloadsAddress = "https://downloads.velta.example";
// The program's own hosts (lower case): the web site, the downloads site and the web service.
inline constexpr std::array<std::string_view, 3> kServiceHosts = {"velta.example", "downloads.velta.example",
                                                                  "api.velta.example"};
// The environment variables that replace the two addresses.
inline constexpr std::string_view kSiteUrlVariable = "VELTA_SITE_URL";
inline constexpr std::string_view kDownloadsUrlVariable = "VELTA_DOWNLOADS_URL";

// A variable's value as an address: trimmed of white space, then of every trailing "/"; the built-in
// address when the value is absent, not valid UTF-8 or empty after trimming.
std::string address_from_variable(const std::optional<std::string>& value, std::string_view built_in);
// The site and downloads addresses, from the environment at every call.
std::string site_address();
std::string downloads_address();

// The host of an "https://" address (empty allowed), or nothing for any other text or an authority
// that is empty or holds user information ("@").
std::optional<std::string> url_host(std::string_view text);

// Whether the text holds a character no link may hold: white space, a control character, " ' < > \ `.
bool has_rejected_link_character(std::string_view text);

// The trimmed link when it is an https link to a service host or to the host of the given site or
// downloads address (ASCII case ignored); nothing otherwise.
std::optional<std::string> approved_https_link(std::string_view text, std::string_view site,
                                               std::string_view downloads);
// The same against the current addresses.
std::optional<std::string> approved_https_link(std::string_view text);

// Whether the program may open the text in the browser: an approved link, or an address of the loopback
// guide server ("http://127.0.0.1:" and a port, then a path without "@").
bool may_open_link(std::string_view text, std::string_view site, std::string_view downloads);
bool may_open_link(std::string_view text);

}  // namespace velta
