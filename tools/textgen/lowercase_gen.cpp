// Lower-case tables from the Unicode Character Database: the full lower-case mapping (SpecialCasing.txt's
// unconditional entries over UnicodeData.txt's simple mappings) and the Cased and Case_Ignorable properties
// that the Final_Sigma rule needs. The conditional and language-specific entries are left out.
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

#include "textgen.h"

namespace textgen {
namespace {

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = s.find(sep, pos);
    out.push_back(s.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) return out;
    pos = end + 1;
  }
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The data part of a line (before "#"), or empty.
std::string_view data_of(std::string_view line) {
  const std::size_t hash = line.find('#');
  return trim(hash == std::string_view::npos ? line : line.substr(0, hash));
}

bool parse_hex(std::string_view s, std::uint32_t& out) {
  s = trim(s);
  if (s.empty() || s.size() > 6) return false;
  out = 0;
  for (char c : s) {
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) return false;
    out = out * 16 + static_cast<std::uint32_t>(v);
  }
  return true;
}

bool parse_hex_list(std::string_view s, std::vector<std::uint32_t>& out) {
  out.clear();
  for (std::string_view part : split(trim(s), ' ')) {
    if (trim(part).empty()) continue;
    std::uint32_t cp = 0;
    if (!parse_hex(part, cp)) return false;
    out.push_back(cp);
  }
  return true;
}

using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Reads "XXXX[..YYYY] ; Property" lines for one property, merging adjacent ranges.
bool property_ranges(std::string_view text, std::string_view property, Ranges& out, std::string& error) {
  std::map<std::uint32_t, std::uint32_t> ranges;
  for (std::string_view line : split(text, '\n')) {
    const std::string_view data = data_of(line);
    if (data.empty()) continue;
    const auto fields = split(data, ';');
    if (fields.size() < 2 || trim(fields[1]) != property) continue;
    const std::string_view span = trim(fields[0]);
    const std::size_t dots = span.find("..");
    std::uint32_t first = 0, last = 0;
    if (!parse_hex(span.substr(0, dots), first) ||
        !parse_hex(dots == std::string_view::npos ? span : span.substr(dots + 2), last) || last < first) {
      error = "bad range in DerivedCoreProperties.txt: " + std::string(span);
      return false;
    }
    ranges[first] = last;
  }
  out.clear();
  for (const auto& [first, last] : ranges) {
    if (!out.empty() && first <= out.back().second + 1) {
      out.back().second = std::max(out.back().second, last);
    } else {
      out.emplace_back(first, last);
    }
  }
  if (out.empty()) {
    error = "no " + std::string(property) + " ranges in DerivedCoreProperties.txt";
    return false;
  }
  return true;
}

std::string hex(std::uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(cp));
  return buf;
}

void write_ranges(std::ostringstream& out, const char* name, const Ranges& ranges) {
  out << "constexpr CodeRange " << name << "[] = {\n";
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    out << (i % 6 == 0 ? "    " : " ") << "{" << hex(ranges[i].first) << ", " << hex(ranges[i].second) << "},";
    if (i % 6 == 5 || i + 1 == ranges.size()) out << "\n";
  }
  out << "};\n";
}

}  // namespace

std::string unicode_version_of(std::string_view text) {
  // "# DerivedCoreProperties-15.0.0.txt" or "kUnicodeVersion = "15.0.0"".
  for (std::string_view marker : {std::string_view("DerivedCoreProperties-"), std::string_view("kUnicodeVersion = \"")}) {
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) continue;
    std::size_t b = at + marker.size(), e = b;
    while (e < text.size() && ((text[e] >= '0' && text[e] <= '9') || text[e] == '.')) ++e;
    std::string v(text.substr(b, e - b));
    while (!v.empty() && v.back() == '.') v.pop_back();  // the "." before "txt"
    if (!v.empty()) return v;
  }
  return {};
}

Output generate_lowercase(std::string_view unicode_data, std::string_view special_casing,
                          std::string_view derived_core_properties) {
  const std::string version = unicode_version_of(derived_core_properties);
  if (version.empty()) return {std::nullopt, "no version in DerivedCoreProperties.txt"};

  std::map<std::uint32_t, std::vector<std::uint32_t>> lower;
  for (std::string_view line : split(unicode_data, '\n')) {
    if (trim(line).empty()) continue;
    const auto fields = split(line, ';');
    std::uint32_t cp = 0, to = 0;
    if (fields.size() < 15 || !parse_hex(fields[0], cp)) return {std::nullopt, "bad UnicodeData.txt line"};
    if (trim(fields[13]).empty()) continue;
    if (!parse_hex(fields[13], to)) return {std::nullopt, "bad lower-case mapping in UnicodeData.txt"};
    lower[cp] = {to};
  }
  if (lower.empty()) return {std::nullopt, "no mappings in UnicodeData.txt"};

  // "code; lower; title; upper; (condition;)? # comment": only entries without a condition apply.
  for (std::string_view line : split(special_casing, '\n')) {
    const std::string_view data = data_of(line);
    if (data.empty()) continue;
    const auto fields = split(data, ';');
    if (fields.size() < 4) return {std::nullopt, "bad SpecialCasing.txt line"};
    if (fields.size() >= 5 && !trim(fields[4]).empty()) continue;
    std::uint32_t cp = 0;
    std::vector<std::uint32_t> to;
    if (!parse_hex(fields[0], cp) || !parse_hex_list(fields[1], to) || to.empty() || to.size() > 3)
      return {std::nullopt, "bad SpecialCasing.txt mapping"};
    if (to.size() == 1 && to[0] == cp) {
      lower.erase(cp);
    } else {
      lower[cp] = to;
    }
  }

  Ranges cased, ignorable;
  std::string error;
  if (!property_ranges(derived_core_properties, "Cased", cased, error) ||
      !property_ranges(derived_core_properties, "Case_Ignorable", ignorable, error))
    return {std::nullopt, error};

  std::ostringstream out;
  out << "// Generated by tools/textgen from the Unicode Character Database " << version
      << " (UnicodeData.txt,\n// SpecialCasing.txt, DerivedCoreProperties.txt); do not edit.\n";
  out << "constexpr std::string_view kUnicodeVersion = \"" << version << "\";\n";
  out << "// Code points whose lower case is one other code point, ascending.\n";
  out << "constexpr LowerPair kLowerSingle[] = {\n";
  std::size_t n = 0;
  std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> multi;
  std::size_t singles = 0;
  for (const auto& [cp, to] : lower) singles += to.size() == 1;
  for (const auto& [cp, to] : lower) {
    if (to.size() != 1) {
      multi.emplace_back(cp, to);
      continue;
    }
    out << (n % 6 == 0 ? "    " : " ") << "{" << hex(cp) << ", " << hex(to[0]) << "},";
    ++n;
    if (n % 6 == 0 || n == singles) out << "\n";
  }
  out << "};\n";
  out << "// Code points whose lower case is several code points.\n";
  out << "constexpr LowerMulti kLowerMulti[] = {\n";
  for (const auto& [cp, to] : multi) {
    out << "    {" << hex(cp) << ", {";
    for (std::size_t i = 0; i < 3; ++i) out << (i ? ", " : "") << hex(i < to.size() ? to[i] : 0);
    out << "}},\n";
  }
  out << "};\n";
  out << "// The Cased property.\n";
  write_ranges(out, "kCased", cased);
  out << "// The Case_Ignorable property.\n";
  write_ranges(out, "kCaseIgnorable", ignorable);
  return {out.str(), {}};
}

}  // namespace textgen
