#include "core/draw/weather/particle_atlas.h"

#include <cmath>

#include "core/canvas/blur.h"
#include "core/canvas/draw_status.h"
#include "core/canvas/software_canvas.h"

namespace velta {

namespace {

constexpr std::array<AtlasSprite, kAtlasSpriteKinds> kRealistic = {{
    {1, 32, 0.5f, false},
    {2, 48, 1.0f, false},
    {3, 64, 1.5f, false},
    {8, 8, 0.5f, true},
    {16, 16, 1.5f, true},
    {28, 28, 4.0f, true},
    {48, 48, 8.0f, true},
}};

constexpr int kRealisticWidth = 256;
constexpr int kRealisticHeight = 128;
constexpr int kEconomySize = 64;

// Economy cells: one streak for every rain kind, one dot for every snow kind.
constexpr RectU kEconomyStreak{2, 2, 4, 34};
constexpr RectU kEconomyDot{8, 2, 24, 18};

constexpr Colour kClearWhite{1, 1, 1, 0};
constexpr Colour kWhite{1, 1, 1, 1};

// The cells packed left to right in one row at the top.
std::array<RectU, kAtlasSpriteKinds> realistic_cells() noexcept {
  std::array<RectU, kAtlasSpriteKinds> cells{};
  std::uint32_t left = 0;
  for (std::size_t k = 0; k < kAtlasSpriteKinds; ++k) {
    const AtlasSprite& s = kRealistic[k];
    const std::uint32_t pad = atlas_blur_pad(s);
    const std::uint32_t w = std::uint32_t(s.width) + 2 * pad + 2;
    const std::uint32_t h = std::uint32_t(s.height) + 2 * pad + 2;
    cells[k] = {left, 0, left + w, h};
    left += w;
  }
  return cells;
}

}  // namespace

std::span<const AtlasSprite, kAtlasSpriteKinds> realistic_sprite_table() noexcept { return kRealistic; }

std::uint32_t atlas_blur_pad(const AtlasSprite& sprite) noexcept {
  return std::uint32_t(std::ceil(3.0f * sprite.sigma));
}

ParticleAtlasLayout particle_atlas_layout(bool realistic) noexcept {
  ParticleAtlasLayout layout;
  if (realistic) {
    layout.width = kRealisticWidth;
    layout.height = kRealisticHeight;
    layout.sources = realistic_cells();
    for (std::size_t k = 0; k < kAtlasSpriteKinds; ++k) layout.nominal[k] = {kRealistic[k].width, kRealistic[k].height};
    return layout;
  }
  layout.width = kEconomySize;
  layout.height = kEconomySize;
  for (std::size_t k = 0; k < kAtlasSpriteKinds; ++k) {
    const bool rain = k <= 2;
    layout.sources[k] = rain ? kEconomyStreak : kEconomyDot;
    layout.nominal[k] = rain ? SpriteSize{2, 32} : SpriteSize{16, 16};
  }
  return layout;
}

Rect atlas_shape_rect(std::size_t kind) noexcept {
  if (kind >= kAtlasSpriteKinds) return {};
  const RectU cell = realistic_cells()[kind];
  const AtlasSprite& s = kRealistic[kind];
  const float pad = float(atlas_blur_pad(s));
  const float left = float(cell.left) + pad + 1, top = float(cell.top) + pad + 1;
  return {left, top, left + s.width, top + s.height};
}

void draw_realistic_atlas_shape(Canvas& canvas, std::size_t kind) noexcept {
  if (kind >= kAtlasSpriteKinds) return;
  const Rect r = atlas_shape_rect(kind);
  if (kRealistic[kind].glow) {
    const float radius = r.width() / 2;
    canvas.fill_ellipse({r.left + radius, r.top + radius}, radius, radius, kWhite);
    return;
  }
  static constexpr GradientStop kStreak[] = {{0.0f, {1, 1, 1, 0}}, {0.6f, {1, 1, 1, 0.45f}}, {1.0f, kWhite}};
  const float cx = (r.left + r.right) / 2;
  canvas.fill_rect(r, Paint::linear({cx, r.top}, {cx, r.bottom}, kStreak));
}

void draw_economy_atlas(Canvas& canvas) noexcept {
  static constexpr GradientStop kStreak[] = {
      {0.0f, {1, 1, 1, 0}}, {0.3f, kWhite}, {0.7f, kWhite}, {1.0f, {1, 1, 1, 0}}};
  static constexpr GradientStop kDot[] = {{0.0f, kWhite}, {0.6f, kWhite}, {1.0f, {1, 1, 1, 0}}};
  canvas.fill_rect({2, 2, 4, 34}, Paint::linear({3, 2}, {3, 34}, kStreak));
  canvas.fill_ellipse({16, 10}, 8, 8, Paint::radial({16, 10}, 8, 8, kDot));
}

Result<Surface> render_particle_atlas(bool realistic) noexcept {
  try {
    const ParticleAtlasLayout layout = particle_atlas_layout(realistic);
    Surface surface(layout.width, layout.height);
    SoftwareCanvas canvas(surface.pixels());
    canvas.clear(kClearWhite);
    if (!realistic) {
      draw_economy_atlas(canvas);
      return surface;
    }
    for (std::size_t k = 0; k < kAtlasSpriteKinds; ++k) {
      draw_realistic_atlas_shape(canvas, k);
      const RectU& c = layout.sources[k];
      const PixelsRef cell =
          surface.pixels().sub(int(c.left), int(c.top), int(c.right - c.left), int(c.bottom - c.top));
      if (Status blurred = gaussian_blur(cell, kRealistic[k].sigma); !blurred) return blurred.error();
    }
    return surface;
  } catch (...) {
    return draw_error(kHrOutOfMemory, "particle atlas");
  }
}

ParticleAtlas particle_atlas_with(Image bitmap, bool realistic) noexcept {
  const ParticleAtlasLayout layout = particle_atlas_layout(realistic);
  ParticleAtlas atlas;
  atlas.bitmap = std::move(bitmap);
  atlas.sources = layout.sources;
  atlas.nominal = layout.nominal;
  atlas.realistic = realistic;
  return atlas;
}

Result<ParticleAtlas> build_particle_atlas(Canvas& canvas, bool realistic) noexcept {
  Result<Surface> pixels = render_particle_atlas(realistic);
  if (!pixels) return pixels.error();
  Result<Image> image = canvas.create_image(pixels->pixels());
  if (!image) return image.error();
  return particle_atlas_with(std::move(*image), realistic);
}

}  // namespace velta
