#pragma once
// The user's fairy-light wires and their line format (the content of "fios.toml" and of a setup's
// fios_custom string): a comment line, then one line per wire, its points written "x,y" with four
// decimals and separated by "; ".
#include <string>
#include <string_view>
#include <vector>

namespace velta {

// A point of a wire as fractions 0..1 of the drawing surface's width and height.
struct WirePoint {
  float x = 0;
  float y = 0;
  bool operator==(const WirePoint&) const = default;
};
using Wire = std::vector<WirePoint>;
using WireList = std::vector<Wire>;

// The file text. Coordinates are limited to 0..1 (a NaN becomes 0) and written with four decimals in
// every locale; wires without points give no line.
std::string fios_toml_text(const WireList& wires);

// Reads the line format leniently: comment and empty lines, pieces that are no "x,y" pair of finite
// numbers and lines without a point are skipped. Coordinates are limited to 0..1.
WireList parse_light_wires(std::string_view text);

}  // namespace velta
