#include "core/canvas/text_layout.h"

#include <algorithm>

namespace velta {

namespace {

// The code point at byte i and the number of bytes it takes; malformed bytes give U+FFFD.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t& length) noexcept {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  length = 1;
  if (c < 0x80) return c;
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07, min = 0x10000;
  } else {
    return 0xFFFD;
  }
  std::size_t j = i + 1;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
      length = std::max<std::size_t>(j - i, 1);
      return 0xFFFD;
    }
    cp = cp << 6 | (static_cast<unsigned char>(s[j]) & 0x3F);
  }
  length = j - i;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

}  // namespace

std::u32string utf8_to_code_points(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0, length = 1; i < s.size(); i += length) out.push_back(decode_at(s, i, length));
  return out;
}

namespace {

bool in(char32_t c, char32_t lo, char32_t hi) noexcept { return c >= lo && c <= hi; }

// Ideographs, kana, bopomofo, CJK symbols and full-width forms: lines may break on either side of them.
// Hangul is left out: Korean wraps at its spaces.
bool breaks_around(char32_t c) noexcept {
  return in(c, 0x2E80, 0x2FFF) || in(c, 0x3000, 0x312F) || in(c, 0x3190, 0x4DBF) || in(c, 0x4E00, 0x9FFF) ||
         in(c, 0xF900, 0xFAFF) || in(c, 0xFE30, 0xFE4F) || in(c, 0xFF00, 0xFF60) || in(c, 0xFFE0, 0xFFE6) ||
         in(c, 0x20000, 0x3FFFF);
}

// Characters that never start a line: closing brackets and quotes, stops and commas, small kana, the
// prolonged sound mark and the iteration marks.
constexpr std::u32string_view kNoBreakBefore =
    U")]}>,.:;!?%\u2019\u201D\u00BB\u203A\u2025\u2026\u2010\u2013\u301C\u30FB\u30FC\u30A0\u309B\u309C\u309D"
    U"\u309E\u30FD\u30FE\u3005\u303B\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301F"
    U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u3095\u3096"
    U"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6"
    U"\uFF01\uFF05\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF5E\uFF60\uFF61\uFF63\uFF64\uFF65\uFF70";
// Characters that never end a line: opening brackets and quotes.
constexpr std::u32string_view kNoBreakAfter =
    U"([{<\u2018\u201C\u00AB\u2039\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301D\uFF08\uFF3B\uFF5B\uFF5F\uFF62";

bool joins_previous_run(char32_t c) noexcept {
  return c == U' ' || in(c, 0x0300, 0x036F) || in(c, 0x1AB0, 0x1AFF) || in(c, 0x1DC0, 0x1DFF) ||
         in(c, 0x20D0, 0x20FF) || in(c, 0xFE00, 0xFE0F) || in(c, 0xFE20, 0xFE2F);
}

// One paragraph (no line feed) into lines.
void wrap_paragraph(std::string_view p, float max_width, const std::function<float(std::string_view)>& width_of,
                    std::vector<std::string_view>& lines) {
  // The code points with the byte offset of each; offset[n] is the paragraph's end.
  std::u32string cps;
  std::vector<std::size_t> offset;
  for (std::size_t i = 0, length = 1; i < p.size(); i += length) {
    offset.push_back(i);
    cps.push_back(decode_at(p, i, length));
  }
  const std::size_t n = cps.size();
  offset.push_back(p.size());
  auto width = [&](std::size_t from, std::size_t to) { return width_of(p.substr(offset[from], offset[to] - offset[from])); };
  auto skip_spaces = [&](std::size_t i) {
    while (i < n && cps[i] == U' ') ++i;
    return i;
  };
  auto trim_back = [&](std::size_t from, std::size_t to) {
    while (to > from && cps[to - 1] == U' ') --to;
    return to;
  };
  std::size_t start = skip_spaces(0);
  if (start >= n) {
    lines.push_back(p.substr(p.size()));
    return;
  }
  while (start < n) {
    // Candidates in order: (line end, next start); the paragraph's end comes last.
    std::size_t fit_end = 0, fit_next = 0;
    bool fitted = false;
    std::size_t first_end = n;
    for (std::size_t k = start + 1; k <= n; ++k) {
      std::size_t end = 0, next = 0;
      if (k == n) {
        end = trim_back(start, n), next = n;
      } else if (cps[k - 1] == U' ' && cps[k] != U' ') {
        end = trim_back(start, k), next = k;
      } else if (cps[k - 1] != U' ' && cps[k] != U' ' && line_break_between(cps[k - 1], cps[k])) {
        end = k, next = k;
      } else {
        continue;
      }
      if (!fitted) first_end = end;
      if (width(start, end) > max_width) break;
      fit_end = end, fit_next = next, fitted = true;
      if (next >= n) break;
    }
    if (!fitted) {
      // Even the first piece is too wide: cut it where it stops fitting, keeping one character at least.
      std::size_t cut = start + 1;
      while (cut < first_end && width(start, cut + 1) <= max_width) ++cut;
      fit_end = cut, fit_next = cut;
    }
    lines.push_back(p.substr(offset[start], offset[fit_end] - offset[start]));
    start = skip_spaces(fit_next);
  }
}

}  // namespace

bool line_break_between(char32_t before, char32_t after) noexcept {
  if (kNoBreakBefore.find(after) != std::u32string_view::npos) return false;
  if (kNoBreakAfter.find(before) != std::u32string_view::npos) return false;
  return breaks_around(before) || breaks_around(after);
}

std::vector<std::string_view> wrap_lines(std::string_view text, float max_width,
                                         const std::function<float(std::string_view)>& width_of) {
  std::vector<std::string_view> lines;
  std::size_t para = 0;
  while (para <= text.size()) {
    std::size_t para_end = text.find('\n', para);
    if (para_end == std::string_view::npos) para_end = text.size();
    std::string_view p = text.substr(para, para_end - para);
    if (!p.empty() && p.back() == '\r') p.remove_suffix(1);
    wrap_paragraph(p, max_width, width_of, lines);
    para = para_end + 1;
  }
  return lines;
}

void split_font_runs(std::u32string_view text, std::size_t faces, const std::function<bool(std::size_t, char32_t)>& has,
                     std::vector<FontRun>& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    int face = -1;
    if (c >= 0x20) {
      if (!out.empty() && out.back().face >= 0 && joins_previous_run(c) && has(std::size_t(out.back().face), c)) {
        face = out.back().face;
      } else {
        for (std::size_t f = 0; f < faces; ++f)
          if (has(f, c)) {
            face = int(f);
            break;
          }
      }
    }
    if (!out.empty() && out.back().face == face) out.back().end = i + 1;
    else out.push_back({i, i + 1, face});
  }
}

std::size_t missing_in_runs(std::u32string_view text, const std::vector<FontRun>& runs) noexcept {
  std::size_t missing = 0;
  for (const FontRun& r : runs)
    if (r.face < 0)
      for (std::size_t i = r.begin; i < r.end && i < text.size(); ++i) missing += text[i] >= 0x20;
  return missing;
}

}  // namespace velta
