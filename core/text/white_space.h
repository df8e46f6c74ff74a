#pragma once
// Trimming of white space (the Unicode White_Space characters) from UTF-8 text.
#include <string_view>

namespace velta {

// The text without white space at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace velta
