#include "core/canvas/blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/canvas/draw_status.h"

namespace velta {

Status gaussian_blur(PixelsRef region, float sigma) noexcept {
  if (!(sigma > 0) || !region.data || region.width <= 0 || region.height <= 0) return Status::ok();
  if (sigma > 256) return draw_error(kHrInvalidArg, "blur");
  const int radius = int(std::ceil(3 * sigma));
  const int w = region.width, h = region.height;
  try {
    std::vector<float> kernel(std::size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
      const double v = std::exp(-0.5 * double(i) * i / (double(sigma) * sigma));
      kernel[std::size_t(i + radius)] = float(v);
      sum += v;
    }
    for (float& k : kernel) k = float(k / sum);
    // Horizontal pass into floats, four channels per pixel (B, G, R, A order of the word's bytes).
    std::vector<float> tmp(std::size_t(w) * std::size_t(h) * 4, 0.0f);
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* row = region.row(y);
      float* out = tmp.data() + std::size_t(y) * std::size_t(w) * 4;
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = row[x];
        if (!p) continue;
        const float c[4] = {float(p & 255), float(p >> 8 & 255), float(p >> 16 & 255), float(p >> 24)};
        const int lo = std::max(x - radius, 0), hi = std::min(x + radius, w - 1);
        for (int t = lo; t <= hi; ++t) {
          const float k = kernel[std::size_t(t - x + radius)];
          float* o = out + std::size_t(t) * 4;
          o[0] += c[0] * k, o[1] += c[1] * k, o[2] += c[2] * k, o[3] += c[3] * k;
        }
      }
    }
    // Vertical pass back into the pixels.
    std::vector<float> col(std::size_t(h) * 4);
    for (int x = 0; x < w; ++x) {
      std::fill(col.begin(), col.end(), 0.0f);
      for (int y = 0; y < h; ++y) {
        const float* c = tmp.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
        if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0) continue;
        const int lo = std::max(y - radius, 0), hi = std::min(y + radius, h - 1);
        for (int t = lo; t <= hi; ++t) {
          const float k = kernel[std::size_t(t - y + radius)];
          float* o = col.data() + std::size_t(t) * 4;
          o[0] += c[0] * k, o[1] += c[1] * k, o[2] += c[2] * k, o[3] += c[3] * k;
        }
      }
      for (int y = 0; y < h; ++y) {
        const float* c = col.data() + std::size_t(y) * 4;
        auto q = [](float v) { return std::uint32_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
        const std::uint32_t a = q(c[3]);
        // Rounding must not leave a colour channel above alpha (invalid premultiplied).
        region.row(y)[x] = a << 24 | std::min(q(c[2]), a) << 16 | std::min(q(c[1]), a) << 8 | std::min(q(c[0]), a);
      }
    }
  } catch (...) {
    return draw_error(kHrOutOfMemory, "blur");
  }
  return Status::ok();
}

}  // namespace velta
