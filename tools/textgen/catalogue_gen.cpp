// The catalogue source is a small, strict subset of TOML: comments, "[N]" tables (N = 0..255, ascending) and
// "code = "text"" lines with basic-string escapes. Each table holds either the fourteen language codes or
// "all" alone.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "core/util/utf8.h"
#include "textgen.h"

namespace textgen {
namespace {

constexpr std::array<std::string_view, 14> kCodes = {"pt", "en", "es", "ja", "de", "fr", "ko",
                                                     "zh", "it", "ru", "pl", "tr", "nl", "id"};

struct Entry {
  int id = -1;
  int line = 0;
  std::map<std::string, std::string> texts;
};

// Decodes one UTF-8 character at s[i]; 0 length when invalid.
std::size_t utf8_char(std::string_view s, std::size_t i, std::uint32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = b0 < 0x80 ? 1 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3
                                 : b0 >= 0xF0 && b0 <= 0xF4  ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  cp = len == 1 ? b0 : b0 & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// Reads a basic string starting at the opening quote; returns false with a message on error.
bool parse_string(std::string_view s, std::string& out, std::string& rest, std::string& error) {
  if (s.empty() || s[0] != '"') return error = "expected a quoted text", false;
  std::size_t i = 1;
  while (i < s.size() && s[i] != '"') {
    const char c = s[i];
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return error = "control character in a text", false;
    if (c != '\\') {
      std::uint32_t cp = 0;
      const std::size_t len = utf8_char(s, i, cp);
      if (len == 0) return error = "invalid UTF-8", false;
      out.append(s.substr(i, len));
      i += len;
      continue;
    }
    if (i + 1 >= s.size()) break;
    const char e = s[i + 1];
    i += 2;
    switch (e) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case 'u':
      case 'U': {
        const std::size_t digits = e == 'u' ? 4 : 8;
        if (i + digits > s.size()) return error = "short unicode escape", false;
        std::uint32_t cp = 0;
        for (std::size_t k = 0; k < digits; ++k) {
          const char h = s[i + k];
          int v = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
          if (v < 0) return error = "bad unicode escape", false;
          cp = cp * 16 + static_cast<std::uint32_t>(v);
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return error = "escape is not a character", false;
        velta::append_utf8(out, cp);
        i += digits;
        break;
      }
      default: return error = "unknown escape", false;
    }
  }
  if (i >= s.size()) return error = "unterminated text", false;
  rest = trim(s.substr(i + 1));
  return true;
}

// Whether a code point would be invisible or ambiguous in the generated source; those are written escaped.
bool needs_escape(std::uint32_t cp) {
  return cp == 0x00A0 || cp == 0x00AD || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200F) ||
         (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) || cp == 0x3000 || cp == 0xFEFF;
}

std::string cpp_literal(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
      ++i;
    } else if (c == '\n') {
      out += "\\n";
      ++i;
    } else if (c == '\t') {
      out += "\\t";
      ++i;
    } else {
      std::uint32_t cp = 0;
      const std::size_t len = utf8_char(text, i, cp);
      if (needs_escape(cp)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
        out += buf;
      } else {
        out.append(text.substr(i, len));
      }
      i += len;
    }
  }
  return out + "\"";
}

}  // namespace

Output generate_catalogue(std::string_view toml) {
  std::vector<Entry> entries;
  auto fail = [](int line, const std::string& what) {
    return Output{std::nullopt, "catalogue.toml:" + std::to_string(line) + ": " + what};
  };
  std::vector<std::string_view> lines;
  for (std::size_t pos = 0; pos <= toml.size();) {
    std::size_t end = toml.find('\n', pos);
    if (end == std::string_view::npos) end = toml.size();
    lines.push_back(toml.substr(pos, end - pos));
    pos = end + 1;
  }
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int line_no = static_cast<int>(n) + 1;
    std::string_view raw = lines[n];
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.back() != ']') return fail(line_no, "bad table header");
      const std::string number = line.substr(1, line.size() - 2);
      if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos)
        return fail(line_no, "the table name must be a text number");
      const int id = std::stoi(number);
      if (id > 255) return fail(line_no, "text numbers go up to 255");
      if (!entries.empty() && id <= entries.back().id) return fail(line_no, "text numbers must ascend");
      entries.push_back(Entry{id, line_no, {}});
      continue;
    }
    if (entries.empty()) return fail(line_no, "text outside a table");
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return fail(line_no, "expected code = \"text\"");
    const std::string key = trim(std::string_view(line).substr(0, eq));
    const bool known = key == "all" || std::find(kCodes.begin(), kCodes.end(), key) != kCodes.end();
    if (!known) return fail(line_no, "unknown language code \"" + key + "\"");
    std::string text, rest, error;
    if (!parse_string(trim(std::string_view(line).substr(eq + 1)), text, rest, error)) return fail(line_no, error);
    if (!rest.empty() && rest[0] != '#') return fail(line_no, "unexpected text after the string");
    if (!entries.back().texts.emplace(key, text).second) return fail(line_no, "\"" + key + "\" given twice");
  }

  std::ostringstream out;
  out << "// Generated by tools/textgen from core/text/catalogue.toml; do not edit.\n"
         "// Each row: text number, one text for every language, the texts in language order.\n";
  for (const Entry& e : entries) {
    const bool shared = e.texts.count("all") != 0;
    if (shared && e.texts.size() != 1) return fail(e.line, "\"all\" must stand alone in its table");
    if (!shared) {
      for (std::string_view code : kCodes)
        if (!e.texts.count(std::string(code)))
          return fail(e.line, "text " + std::to_string(e.id) + " has no \"" + std::string(code) + "\"");
    }
    out << "{" << e.id << ", " << (shared ? "true" : "false") << ", {\n";
    for (std::string_view code : kCodes) {
      const std::string& text = shared ? e.texts.at("all") : e.texts.at(std::string(code));
      out << "    " << cpp_literal(text) << ",  // " << code << "\n";
    }
    out << "}},\n";
  }
  return Output{out.str(), {}};
}

}  // namespace textgen
