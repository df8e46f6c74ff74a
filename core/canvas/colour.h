#pragma once
// Colours of the drawing layer: straight (not premultiplied) RGBA, each channel 0..1.

namespace velta {

struct Colour {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  friend bool operator==(const Colour&, const Colour&) = default;
};

// The same colour with its alpha multiplied by `k`.
constexpr Colour with_alpha_scaled(Colour c, float k) noexcept { return {c.r, c.g, c.b, c.a * k}; }

}  // namespace velta
