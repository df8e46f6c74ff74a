#pragma once
// Trimming of white space (the Unicode White_Space characters) from UTF-8 text.
#include <string_view>

namespace velta {

// The text without white space at either end.
std::string_view trim_white_space(std::string_view text);

// Whether the character is White_Space: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_white_space(char32_t c);

}  // namespace velta
