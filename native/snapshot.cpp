#include "native/snapshot.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "core/canvas/software_canvas.h"
#include "native/freetype_font.h"
#include "native/picture_decoder.h"

namespace velta {

Result<Snapshot> render_snapshot(const SnapshotRequest& q) {
  Result<std::unique_ptr<SnapshotScene>> scene = SnapshotScene::simulate(q);
  if (!scene) return scene.error();
  Surface pixels(q.width, q.height);
  SoftwareCanvas canvas(pixels.pixels());
  std::unique_ptr<FreeTypeFont> font;
  if (q.rest) {
    font = FreeTypeFont::open_default();
    if (!font) return SysError{ENOENT, "no font for the rest texts"};
    canvas.set_font(font.get());
  }
  NativePictureDecoder decoder;
  FrameResources resources;
  resources.decoder = &decoder;
  Result<ParticleAtlas> atlas = build_particle_atlas(canvas, (*scene)->realistic());
  if (!atlas) return atlas.error();
  resources.particle_atlas = std::move(*atlas);
  Result<Snapshot> shot = (*scene)->draw(canvas, resources);
  if (shot) shot->pixels = std::move(pixels);
  return shot;
}

void composite_over(PixelsRef backdrop, ConstPixels frame) noexcept {
  const int w = std::min(backdrop.width, frame.width), h = std::min(backdrop.height, frame.height);
  for (int y = 0; y < h; ++y) {
    std::uint32_t* out = backdrop.row(y);
    const std::uint32_t* in = frame.row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t s = in[x];
      const std::uint32_t keep = 255 - pixel_alpha(s);
      const std::uint32_t d = out[x];
      auto mix = [&](int shift) {
        const std::uint32_t v = (s >> shift & 255) + ((d >> shift & 255) * keep + 127) / 255;
        return std::min(v, 255u) << shift;
      };
      out[x] = mix(24) | mix(16) | mix(8) | mix(0);
    }
  }
}

Surface downscale(ConstPixels px, int factor) {
  if (factor <= 0 || px.width < factor || px.height < factor) return {};
  Surface out(px.width / factor, px.height / factor);
  const std::uint32_t n = std::uint32_t(factor * factor);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      std::uint32_t sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < factor; ++j) {
        const std::uint32_t* row = px.row(y * factor + j) + x * factor;
        for (int i = 0; i < factor; ++i)
          for (int c = 0; c < 4; ++c) sum[c] += row[i] >> (8 * c) & 255;
      }
      std::uint32_t p = 0;
      for (int c = 0; c < 4; ++c) p |= ((sum[c] + n / 2) / n) << (8 * c);
      out.at(x, y) = p;
    }
  return out;
}

}  // namespace velta
