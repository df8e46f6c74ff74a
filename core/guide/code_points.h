#pragma once
// Code points of UTF-8 text for the guide and web modules' character rules.
#include <string>
#include <string_view>

namespace velta {

// The code points of the text; every ill-formed sequence gives U+FFFD (as utf8_lossy does).
std::u32string code_points(std::string_view utf8);
// The code points back as UTF-8 (surrogates and values past U+10FFFF become U+FFFD).
std::string utf8_text(std::u32string_view code_points);
void append_utf8(std::string& out, char32_t c);

// Below U+0020, or U+007F..U+009F.
inline bool is_control_character(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace velta
