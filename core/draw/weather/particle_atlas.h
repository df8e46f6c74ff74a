#pragma once
// The particle atlas: one small bitmap holding the sprites that rain and snow are drawn from. The
// realistic style has seven soft sprites (three rain streaks, four snow glows, each blurred by its own
// sigma), the economy style two hard-edged shapes shared by every layer. It is drawn once per surface and
// style, never per frame.
//
// Two ways to make it, giving the same pixels: on the software canvas with our own blur
// (`render_particle_atlas`, uploaded to any canvas by `build_particle_atlas`), or on Windows through the
// Direct2D blur effect (win/draw/d2d_particle_atlas.h), which falls back to the first where the effect or
// command lists are missing.
#include <array>
#include <cstdint>
#include <span>

#include "core/canvas/canvas.h"
#include "core/canvas/pixels.h"
#include "core/util/result.h"

namespace velta {

// Sprite kinds 0..2 are the rain layers, 3..6 the snow layers.
inline constexpr std::size_t kAtlasSpriteKinds = 7;

struct SpriteSize {
  float width = 0;
  float height = 0;

  friend bool operator==(const SpriteSize&, const SpriteSize&) = default;
};

// One row of the realistic sprite table: the shape's size before blurring and its blur.
struct AtlasSprite {
  float width = 0;
  float height = 0;
  float sigma = 0;
  bool glow = false;  // a disc; otherwise a streak fading in from the top
};
std::span<const AtlasSprite, kAtlasSpriteKinds> realistic_sprite_table() noexcept;

// Where each kind lies in the bitmap. The source rectangle includes the blur margin; the nominal size is
// the shape's before blurring, and the drawing scales a sprite's destination by source / nominal.
struct ParticleAtlasLayout {
  int width = 0;  // the bitmap: 256 x 128 realistic, 64 x 64 economy
  int height = 0;
  std::array<RectU, kAtlasSpriteKinds> sources{};
  std::array<SpriteSize, kAtlasSpriteKinds> nominal{};
};
ParticleAtlasLayout particle_atlas_layout(bool realistic) noexcept;

// The blur margin of a realistic kind: ceil(3 sigma).
std::uint32_t atlas_blur_pad(const AtlasSprite& sprite) noexcept;
// The rectangle of a realistic kind's unblurred shape: inside its cell, pad + 1 from the cell's corner.
Rect atlas_shape_rect(std::size_t kind) noexcept;

// The unblurred shape of a realistic kind at its place, on any canvas (identity transform).
void draw_realistic_atlas_shape(Canvas& canvas, std::size_t kind) noexcept;
// Both economy shapes at their places (they are not blurred).
void draw_economy_atlas(Canvas& canvas) noexcept;

// The atlas's premultiplied pixels, drawn on the software canvas; the realistic cells blurred one by one.
[[nodiscard]] Result<Surface> render_particle_atlas(bool realistic) noexcept;

struct ParticleAtlas {
  Image bitmap;
  std::array<RectU, kAtlasSpriteKinds> sources{};
  std::array<SpriteSize, kAtlasSpriteKinds> nominal{};
  bool realistic = false;
};

// The layout with a bitmap.
ParticleAtlas particle_atlas_with(Image bitmap, bool realistic) noexcept;

// Renders the atlas on the software canvas and makes it an image of `canvas`.
[[nodiscard]] Result<ParticleAtlas> build_particle_atlas(Canvas& canvas, bool realistic) noexcept;

}  // namespace velta
