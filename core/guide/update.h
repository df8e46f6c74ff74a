#pragma once
// The update check's decisions: reading "version.json" (a minimal scanner for top-level string values,
// not a full JSON parser), the version rules, the cleaning of release notes, and the process-wide slot
// the result is kept in. The request itself lives in win/net.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace velta {

// The program's own version.
inline constexpr std::string_view kProgramVersion = "1.0.0";
// The document asked for at the downloads address, and the page of the site the link falls back to.
inline constexpr std::string_view kVersionDocumentPath = "/version.json";
inline constexpr std::string_view kInstallPagePath = "/instalar/";
// The environment variable that turns the check off, whatever its value (an empty one included).
inline constexpr std::string_view kDisableUpdateCheckVariable = "VELTA_DISABLE_UPDATE_CHECK";
// Release notes keep at most this many characters.
inline constexpr std::size_t kUpdateNotesLimit = 200;
// The published version text the settings window shows is at most this many characters, each an ASCII
// letter or digit, ".", "-" or "+"; any other text announces no update.
inline constexpr std::size_t kShownVersionLimit = 32;

struct Version {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;

  auto operator<=>(const Version&) const = default;
};

// A version text: trimmed, leading "v"/"V" removed, cut before "-" or "+", then one to three decimal
// 32-bit numbers separated by "." (missing ones are 0, parts after the third ignored). Nothing for an
// empty text, an empty or non-decimal part, or an overflow.
std::optional<Version> parse_version(std::string_view text);

// The text right after the ":" of the first string key at the top level of the object that equals key
// (raw, escapes not decoded); nothing when no such key exists.
std::optional<std::string_view> json_value_after_key(std::string_view json, std::string_view key);
// That key's decoded string value; nothing when the key is missing, its value is not a string, or the
// string is not closed.
std::optional<std::string> json_string_field(std::string_view json, std::string_view key);

// Controls and NUL count as spaces, each run of white space becomes one space, leading and trailing white
// space go, and at most max_chars characters are kept.
std::string sanitize_text(std::string_view text, std::size_t max_chars);

// What a check that found a newer version keeps.
struct UpdateInfo {
  std::string version;                // as published, trimmed, without leading "v" or "V"; fit to be shown
  std::string link;                   // an https link that passed approved_https_link
  std::optional<std::string> notes;   // cleaned, at most kUpdateNotesLimit characters

  bool operator==(const UpdateInfo&) const = default;
};

// The decision on one answer from the downloads site, given the current site and downloads addresses: an
// UpdateInfo only for a 2xx answer whose version is readable, newer than kProgramVersion and fit to be
// shown (kShownVersionLimit).
std::optional<UpdateInfo> update_from_response(std::uint16_t status, std::string_view body,
                                               std::string_view site, std::string_view downloads);

// The process-wide result of the update check, guarded by a lock: empty until a check finds a newer
// version; a later store replaces the earlier value. The settings window reads it.
class UpdateSlot {
 public:
  std::optional<UpdateInfo> read() const;
  bool holds_value() const;
  void store(UpdateInfo info);

 private:
  mutable std::mutex mutex_;
  std::optional<UpdateInfo> value_;
};
UpdateSlot& update_slot();

}  // namespace velta
