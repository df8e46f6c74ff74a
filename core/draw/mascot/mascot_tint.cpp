#include "core/draw/mascot/mascot_tint.h"

#include <algorithm>
#include <cmath>

namespace velta {

std::optional<Rgb> mascot_tint_colour(std::uint8_t tint) noexcept {
  switch (tint) {
    case 1: return snow_body(SnowPalette::Bluish);
    case 2: return snow_body(SnowPalette::Golden);
    default: return std::nullopt;
  }
}

std::uint32_t tint_mascot_pixel(std::uint32_t p, Rgb tint) noexcept {
  const int a = pixel_alpha(p);
  if (a == 0) return p;
  auto straight = [a](int c) { return a == 255 ? c : std::clamp(c * 255 / a, 0, 255); };
  const int r = straight(pixel_red(p)), g = straight(pixel_green(p)), b = straight(pixel_blue(p));
  if (!mascot_near_white(r, g, b)) return p;
  const float l = (0.299f * float(r) + 0.587f * float(g) + 0.114f * float(b)) / 255.0f;
  auto tinted = [l](float t) { return std::min(int(std::round(t * l * 255.0f)), 255); };
  int nr = tinted(tint.r), ng = tinted(tint.g), nb = tinted(tint.b);
  if (nr == r && ng == g && nb == b) return p;
  if (a < 255) {
    auto premultiply = [a](int c) { return std::clamp(c * a / 255, 0, 255); };
    nr = premultiply(nr), ng = premultiply(ng), nb = premultiply(nb);
  }
  return make_pixel(std::uint8_t(nr), std::uint8_t(ng), std::uint8_t(nb), std::uint8_t(a));
}

void tint_mascot_sheet(PixelsRef sheet, std::uint8_t tint) noexcept {
  const std::optional<Rgb> colour = mascot_tint_colour(tint);
  if (!colour || !sheet.data) return;
  for (int y = 0; y < sheet.height; ++y) {
    std::uint32_t* row = sheet.row(y);
    for (int x = 0; x < sheet.width; ++x) row[x] = tint_mascot_pixel(row[x], *colour);
  }
}

}  // namespace velta
