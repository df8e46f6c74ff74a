#include "core/text/white_space.h"

#include <cstddef>

namespace velta {
namespace {

// The UTF-8 length of a White_Space character at the start (or, with at_end, the end) of text; 0 if none.
std::size_t white_space_length(std::string_view text, bool at_end) {
  if (text.empty()) return 0;
  const auto c = static_cast<unsigned char>(at_end ? text.back() : text.front());
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  // The other White_Space characters: U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F,
  // U+205F, U+3000.
  static constexpr std::string_view kOthers[] = {
      "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
      "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
      "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
      "\xE3\x80\x80",
  };
  for (std::string_view w : kOthers)
    if (at_end ? text.ends_with(w) : text.starts_with(w)) return w.size();
  return 0;
}

}  // namespace

bool is_white_space(char32_t c) {
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  while (std::size_t n = white_space_length(text, false)) text.remove_prefix(n);
  while (std::size_t n = white_space_length(text, true)) text.remove_suffix(n);
  return text;
}

}  // namespace velta
