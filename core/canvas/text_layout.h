#pragma once
// Text helpers shared by the software canvas and the font hooks: UTF-8 decoding, greedy line breaking
// (at spaces, between ideographs and kana, and inside a word too wide for its line) and the split of a
// text into runs drawn from the faces of a font chain.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velta {

// Code points of UTF-8 text; malformed bytes become U+FFFD.
std::u32string utf8_to_code_points(std::string_view utf8);

// Whether a line may break between two characters that touch (no space between them): around an
// ideograph, kana or full-width form, but never before closing punctuation, small kana or the
// prolonged sound mark ("、", "。", "」", "っ", "ー") and never after opening punctuation ("「", "（").
bool line_break_between(char32_t before, char32_t after) noexcept;

// Splits `text` into lines no wider than `max_width` by `width_of`, breaking at spaces (dropped at the
// break), where `line_break_between` allows it, and always at line feeds. A word wider than the limit
// is broken between characters where it no longer fits (a line keeps at least one character).
std::vector<std::string_view> wrap_lines(std::string_view text, float max_width,
                                         const std::function<float(std::string_view)>& width_of);

// A stretch of code points drawn from one face of a font chain; face -1: no face has them.
struct FontRun {
  std::size_t begin = 0;  // index into the code points
  std::size_t end = 0;
  int face = -1;
};

// Each character goes to the first of `faces` faces that `has` it; neighbours of one face form a run.
// A space or combining mark stays in the run before it when that face has it. Characters below U+0020
// get no face and are not counted as missing.
void split_font_runs(std::u32string_view text, std::size_t faces, const std::function<bool(std::size_t, char32_t)>& has,
                     std::vector<FontRun>& out);

// The characters of runs without a face (controls aside): those a font chain cannot draw.
std::size_t missing_in_runs(std::u32string_view text, const std::vector<FontRun>& runs) noexcept;

}  // namespace velta
