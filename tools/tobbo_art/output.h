#pragma once
// Writing the generated pictures: PNG through libpng, the multi-size Windows icon, plain text.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// Straight (not premultiplied) RGBA, row after row.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

Image image_from_surface(cairo_surface_t* s);
std::vector<std::uint8_t> encode_png(const Image& img);
// An .ico holding one entry per image: 256-pixel entries as PNG, smaller ones as 32-bit DIBs.
std::vector<std::uint8_t> encode_ico(const std::vector<Image>& sizes);
bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool write_text(const std::string& path, const std::string& text);

}  // namespace art
