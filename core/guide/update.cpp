#include "core/guide/update.h"

#include "core/guide/code_points.h"
#include "core/guide/links.h"
#include "core/text/white_space.h"

namespace velta {
namespace {

std::string_view without_leading_v(std::string_view text) {
  text = trim_white_space(text);
  while (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  return trim_white_space(text);
}

// A decimal unsigned 32-bit number with an optional leading "+".
std::optional<std::uint32_t> parse_u32(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// A version text the settings window may show as it came: no line break, no direction override, nothing
// long.
bool is_shown_version(std::string_view text) {
  if (text.size() > kShownVersionLimit) return false;
  for (char c : text) {
    const bool letter_or_digit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter_or_digit && c != '.' && c != '-' && c != '+') return false;
  }
  return true;
}

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skip_space(std::string_view text, std::size_t i) {
  while (i < text.size() && is_json_space(text[i])) ++i;
  return i;
}

// The index of the quote that closes the string opened at text[open]; npos when it is not closed.
std::size_t closing_quote(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      return i;
    }
  }
  return std::string_view::npos;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The decoded string that starts at the opening quote text[0]; nothing when it is not closed.
std::optional<std::string> decode_json_string(std::string_view text) {
  std::string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') return out;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (const char e = text[i]) {
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        char32_t value = 0;
        bool four = i + 4 < text.size();
        for (std::size_t k = 1; four && k <= 4; ++k) {
          const int d = hex_digit(text[i + k]);
          if (d < 0)
            four = false;
          else
            value = value * 16 + static_cast<char32_t>(d);
        }
        if (!four) {
          out += 'u';  // not an escape of a character: the letter itself
          break;
        }
        i += 4;
        if (value < 0xD800 || value > 0xDFFF) append_utf8(out, value);  // surrogates are dropped
        break;
      }
      default: out += e;  // \" \/ \\ and any other character give that character
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  text = without_leading_v(text);
  if (text.empty()) return std::nullopt;
  text = text.substr(0, text.find_first_of("-+"));
  std::uint32_t parts[3] = {0, 0, 0};
  for (std::size_t n = 0; n < 3; ++n) {
    const std::size_t dot = text.find('.');
    const std::optional<std::uint32_t> value = parse_u32(text.substr(0, dot));
    if (!value) return std::nullopt;
    parts[n] = *value;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return Version{parts[0], parts[1], parts[2]};
}

std::optional<std::string_view> json_value_after_key(std::string_view json, std::string_view key) {
  std::size_t depth = 0;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth > 0) --depth;
    } else if (c == '"') {
      const std::size_t close = closing_quote(json, i);
      if (close == std::string_view::npos) return std::nullopt;
      if (depth == 1 && json.substr(i + 1, close - i - 1) == key) {
        const std::size_t colon = skip_space(json, close + 1);
        if (colon < json.size() && json[colon] == ':') return json.substr(colon + 1);
      }
      i = close;
    }
  }
  return std::nullopt;
}

std::optional<std::string> json_string_field(std::string_view json, std::string_view key) {
  const std::optional<std::string_view> after = json_value_after_key(json, key);
  if (!after) return std::nullopt;
  const std::string_view value = after->substr(skip_space(*after, 0));
  if (!value.starts_with('"')) return std::nullopt;
  return decode_json_string(value);
}

std::string sanitize_text(std::string_view text, std::size_t max_chars) {
  std::u32string out;
  bool space_pending = false;
  for (char32_t c : code_points(text)) {
    if (out.size() >= max_chars) break;
    if (is_control_character(c)) c = ' ';
    if (is_white_space(c)) {
      space_pending = !out.empty();
      continue;
    }
    if (space_pending) {
      out.push_back(' ');
      space_pending = false;
      if (out.size() >= max_chars) break;
    }
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return utf8_text(out);
}

std::optional<UpdateInfo> update_from_response(std::uint16_t status, std::string_view body,
                                               std::string_view site, std::string_view downloads) {
  if (status < 200 || status > 299) return std::nullopt;
  const std::optional<std::string> published = json_string_field(body, "version");
  if (!published) return std::nullopt;
  const std::string version(without_leading_v(*published));
  if (!is_shown_version(version)) return std::nullopt;
  const std::optional<Version> remote = parse_version(version);
  if (!remote) return std::nullopt;

  std::optional<std::string> candidate = json_string_field(body, "download_url");
  if (!candidate) candidate = json_string_field(body, "install_url");
  std::optional<std::string> link;
  if (candidate) link = approved_https_link(*candidate, site, downloads);
  if (!link) link = approved_https_link(std::string(site) + std::string(kInstallPagePath), site, downloads);
  if (!link) link = std::string(kBuiltInSiteAddress) + std::string(kInstallPagePath);

  std::optional<std::string> notes;
  if (const std::optional<std::string> raw = json_string_field(body, "notes")) {
    std::string cleaned = sanitize_text(*raw, kUpdateNotesLimit);
    if (!cleaned.empty()) notes = std::move(cleaned);
  }

  if (!(*remote > *parse_version(kProgramVersion))) return std::nullopt;
  return UpdateInfo{version, std::move(*link), std::move(notes)};
}

std::optional<UpdateInfo> UpdateSlot::read() const {
  std::lock_guard lock(mutex_);
  return value_;
}

bool UpdateSlot::holds_value() const {
  std::lock_guard lock(mutex_);
  return value_.has_value();
}

void UpdateSlot::store(UpdateInfo info) {
  std::lock_guard lock(mutex_);
  value_ = std::move(info);
}

// Never freed: the update thread may still store into it while the process ends.
UpdateSlot& update_slot() {
  static UpdateSlot* slot = new UpdateSlot;
  return *slot;
}

}  // namespace velta
