#pragma once
// Text helpers shared by the software canvas and the font hooks: UTF-8 decoding and greedy line
// breaking at spaces.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velta {

// Code points of UTF-8 text; malformed bytes become U+FFFD.
std::u32string utf8_to_code_points(std::string_view utf8);

// Splits `text` into lines no wider than `max_width` by `width_of`, breaking at spaces (and always
// at line feeds). A word wider than the limit keeps a line of its own. Spaces at a break are dropped.
std::vector<std::string_view> wrap_lines(std::string_view text, float max_width,
                                         const std::function<float(std::string_view)>& width_of);

}  // namespace velta
