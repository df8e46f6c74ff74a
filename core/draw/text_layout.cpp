#include "core/draw/text_layout.h"

namespace velta {

std::u32string utf8_to_code_points(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = cp << 6 | (static_cast<unsigned char>(s[j]) & 0x3F);
    }
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      i = ok ? j : std::max(j, i + 1);
      continue;
    }
    out.push_back(cp);
    i = j;
  }
  return out;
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
    // Greedy: grow the line word by word while it fits.
    std::size_t start = 0;
    while (start < p.size() && p[start] == ' ') ++start;
    if (start >= p.size()) lines.push_back(p.substr(p.size()));
    while (start < p.size()) {
      std::size_t end = p.find(' ', start);
      if (end == std::string_view::npos) end = p.size();
      for (;;) {
        if (end >= p.size()) break;
        std::size_t next = end;
        while (next < p.size() && p[next] == ' ') ++next;
        if (next >= p.size()) break;
        std::size_t next_end = p.find(' ', next);
        if (next_end == std::string_view::npos) next_end = p.size();
        if (width_of(p.substr(start, next_end - start)) > max_width) break;
        end = next_end;
      }
      lines.push_back(p.substr(start, end - start));
      start = end;
      while (start < p.size() && p[start] == ' ') ++start;
    }
    para = para_end + 1;
  }
  return lines;
}

}  // namespace velta
