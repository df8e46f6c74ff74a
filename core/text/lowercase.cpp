#include "core/text/lowercase.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/util/utf8.h"

namespace velta {
namespace {

// A code point whose lower case is one other code point.
struct LowerPair {
  char32_t from;
  char32_t to;
};
// A code point whose lower case is several code points (zero-terminated).
struct LowerMulti {
  char32_t from;
  char32_t to[3];
};
// An inclusive range of code points with a property.
struct CodeRange {
  char32_t first;
  char32_t last;
};

#include "core/text/lowercase_table.inc"

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kFinalSigma = 0x03C2;

bool in_ranges(const CodeRange* begin, const CodeRange* end, char32_t c) {
  const CodeRange* it = std::upper_bound(begin, end, c, [](char32_t v, const CodeRange& r) { return v < r.first; });
  return it != begin && c <= (it - 1)->last;
}

template <std::size_t N>
bool in_ranges(const CodeRange (&table)[N], char32_t c) {
  return in_ranges(table, table + N, c);
}

bool is_cased(char32_t c) { return in_ranges(kCased, c); }
bool is_case_ignorable(char32_t c) { return in_ranges(kCaseIgnorable, c); }

// Decodes UTF-8; each maximal invalid subsequence becomes one U+FFFD.
std::vector<char32_t> decode_utf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int len = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3, cp = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
      if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4, cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j < static_cast<std::size_t>(len) && i + j < s.size(); ++j) {
      const auto b = static_cast<unsigned char>(s[i + j]);
      const unsigned char min = j == 1 ? lo : 0x80, max = j == 1 ? hi : 0xBF;
      if (b < min || b > max) break;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (j == static_cast<std::size_t>(len)) {
      out.push_back(cp);
    } else {
      out.push_back(kReplacement);
    }
    i += j;
  }
  return out;
}

// The Final_Sigma condition: a cased letter before (skipping case-ignorable characters) and none after.
bool is_final_sigma(const std::vector<char32_t>& text, std::size_t at) {
  bool cased_before = false;
  for (std::size_t i = at; i-- > 0;) {
    if (is_cased(text[i])) {
      cased_before = true;
      break;
    }
    if (!is_case_ignorable(text[i])) break;
  }
  if (!cased_before) return false;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (is_cased(text[i])) return false;
    if (!is_case_ignorable(text[i])) break;
  }
  return true;
}

void append_lower(std::string& out, char32_t c) {
  const auto* multi = std::lower_bound(std::begin(kLowerMulti), std::end(kLowerMulti), c,
                                       [](const LowerMulti& m, char32_t v) { return m.from < v; });
  if (multi != std::end(kLowerMulti) && multi->from == c) {
    for (char32_t t : multi->to)
      if (t != 0) append_utf8(out, t);
    return;
  }
  const auto* pair = std::lower_bound(std::begin(kLowerSingle), std::end(kLowerSingle), c,
                                      [](const LowerPair& p, char32_t v) { return p.from < v; });
  append_utf8(out, pair != std::end(kLowerSingle) && pair->from == c ? pair->to : c);
}

}  // namespace

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

std::string unicode_to_lower(std::string_view utf8) {
  // Plain ASCII needs no table.
  if (std::all_of(utf8.begin(), utf8.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
    return ascii_lower(utf8);
  std::string out;
  out.reserve(utf8.size());
  const std::vector<char32_t> text = decode_utf8(utf8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kCapitalSigma) {
      append_utf8(out, is_final_sigma(text, i) ? kFinalSigma : kSmallSigma);
    } else {
      append_lower(out, text[i]);
    }
  }
  return out;
}

std::string_view unicode_tables_version() { return kUnicodeVersion; }

}  // namespace velta
