// The update check's answer on any bytes: update_from_response, the version reader, the top-level string
// scanner of "version.json" and the cleaning of release notes. A kept result is only ever a 2xx answer
// naming a newer version in short plain text, with a link the link rule approves (or the built-in page)
// and clean notes; the scanner agrees with a full JSON reader on documents without escapes and decodes
// every string a writer escapes back to its bytes; a version read writes and reads back the same;
// cleaning is stable.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/guide/code_points.h"
#include "core/guide/links.h"
#include "core/guide/update.h"
#include "core/text/white_space.h"
#include "fuzz/support.h"
#include "tests/support/json.h"

namespace {

using namespace velta;
using fuzzing::require;

// Site and downloads addresses as the environment may set them: built in, another host, one with a port
// and upper case, and one with a path.
constexpr std::string_view kSites[] = {kBuiltInSiteAddress, "https://meu.site.test", "https://Velta.Mirror:8443",
                                       "https://example.org/velta"};
constexpr std::string_view kDownloads[] = {kBuiltInDownloadsAddress, "https://baixar.site.test",
                                           "https://cdn.example.org/d", "https://velta.example"};
constexpr std::string_view kKeys[] = {"version", "download_url", "install_url", "notes"};

bool valid_utf8(std::string_view text) { return utf8_text(code_points(text)) == text; }

// The JSON string literal of any bytes: quote, backslash and control bytes escaped, the rest as it is.
std::string json_literal(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void check_clean(std::string_view cleaned, std::size_t limit) {
  const std::u32string cps = code_points(cleaned);
  require(cps.size() <= limit, "cleaned text within its limit");
  require(valid_utf8(cleaned), "cleaned text is UTF-8");
  for (std::size_t i = 0; i < cps.size(); ++i) {
    require(!is_control_character(cps[i]), "no control character left");
    require(!is_white_space(cps[i]) || cps[i] == U' ', "white space is a plain space");
    require(cps[i] != U' ' || (i > 0 && i + 1 < cps.size() && cps[i + 1] != U' '), "single inner spaces");
  }
  require(sanitize_text(cleaned, limit) == cleaned, "cleaning is stable");
}

void check_version(std::string_view text) {
  const std::optional<Version> v = parse_version(text);
  require(parse_version(" " + std::string(text) + "\t") == v, "white space around a version changes nothing");
  const std::u32string cps = code_points(text);
  if (cps.empty() || !is_white_space(cps[0])) require(parse_version("v" + std::string(text)) == v, "a leading v changes nothing");
  if (!v) return;
  const std::string written =
      std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->patch);
  require(parse_version(written) == v, "a version read writes and reads back the same");
}

// The scanner against a full JSON reader, on documents without any backslash (where raw keys and decoded
// keys are the same text).
void check_scanner(std::string_view body) {
  for (std::string_view key : kKeys) {
    const std::optional<std::string> field = json_string_field(body, key);
    if (field) require(json_value_after_key(body, key).has_value(), "a string value has its key");
    if (const std::optional<std::string_view> after = json_value_after_key(body, key))
      require(after->data() >= body.data() && after->data() + after->size() == body.data() + body.size(),
              "the value's text is the rest of the document");
  }
  if (body.find('\\') != std::string_view::npos) return;
  const std::optional<testing::Json> doc = testing::parse_json(body);
  if (!doc || !doc->is_object()) return;
  for (std::string_view key : kKeys) {
    const testing::Json* member = doc->find(key);
    const std::optional<std::string> expected =
        member && member->is_string() ? std::optional<std::string>(member->text) : std::nullopt;
    require(json_string_field(body, key) == expected, "the scanner reads a top-level string as JSON does");
  }
}

void check_answer(std::uint16_t status, std::string_view body, std::string_view site, std::string_view downloads) {
  const std::optional<UpdateInfo> info = update_from_response(status, body, site, downloads);
  require(update_from_response(status, body, site, downloads) == info, "the decision is repeatable");
  if (!info) return;
  require(status >= 200 && status <= 299, "only a 2xx answer is kept");
  require(!update_from_response(static_cast<std::uint16_t>(status + 100), body, site, downloads),
          "the same answer outside 2xx is dropped");

  const std::optional<std::string> published = json_string_field(body, "version");
  require(published.has_value(), "a kept answer names its version");
  require(!info->version.empty() && published->find(info->version) != std::string::npos,
          "the version is the published text");
  // Trimmed, every leading "v" or "V" removed, trimmed again: a "v" after white space can stay in front.
  std::string_view stripped = trim_white_space(*published);
  while (!stripped.empty() && (stripped.front() == 'v' || stripped.front() == 'V')) stripped.remove_prefix(1);
  require(info->version == trim_white_space(stripped), "the version is trimmed, without its leading v's");
  require(info->version.size() <= kShownVersionLimit &&
              info->version.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-+") ==
                  std::string::npos,
          "the version shown is short and plain");
  const std::optional<Version> remote = parse_version(info->version);
  require(remote && *remote > *parse_version(kProgramVersion), "only a newer version is kept");

  require(!has_rejected_link_character(info->link), "the link holds no rejected character");
  const std::string built_in = std::string(kBuiltInSiteAddress) + std::string(kInstallPagePath);
  require(approved_https_link(info->link, site, downloads) == info->link || info->link == built_in,
          "the link passes the link rule or is the built-in page");
  std::optional<std::string> candidate = json_string_field(body, "download_url");
  if (!candidate) candidate = json_string_field(body, "install_url");
  if (candidate) {
    if (const std::optional<std::string> approved = approved_https_link(*candidate, site, downloads))
      require(info->link == *approved, "an approved candidate is the link");
  }

  if (info->notes) {
    require(!info->notes->empty(), "notes are not empty");
    check_clean(*info->notes, kUpdateNotesLimit);
  }
}

}  // namespace

// The input: two bytes of HTTP status (big-endian), one byte choosing the addresses and a cleaning limit,
// then the answer's body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto status = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
  const std::string_view site = kSites[data[2] & 3];
  const std::string_view downloads = kDownloads[(data[2] >> 2) & 3];
  const std::size_t limit = data[2] >> 4;
  const std::string_view body(reinterpret_cast<const char*>(data) + 3, size - 3);

  check_answer(status, body, site, downloads);
  check_scanner(body);
  check_version(body);
  check_clean(sanitize_text(body, limit), limit);
  check_clean(sanitize_text(body, kUpdateNotesLimit), kUpdateNotesLimit);

  // Whatever a writer escapes, the scanner decodes back to the same bytes, at any depth of white space.
  const std::string document = "{ \"version\" :\t" + json_literal(body) + " }";
  require(json_string_field(document, "version") == std::string(body), "an escaped string decodes to its bytes");
  require(!json_string_field("{\"a\":{" + document.substr(1) + "}", "version"), "a nested key is not read");
  return 0;
}
