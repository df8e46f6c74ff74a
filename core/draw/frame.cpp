#include "core/draw/frame.h"

#include <algorithm>
#include <cmath>

#include "core/canvas/draw_status.h"
#include "core/draw/creatures/butterfly_drawing.h"
#include "core/draw/creatures/fish_drawing.h"
#include "core/draw/creatures/jellyfish_drawing.h"
#include "core/draw/creatures/kitten_drawing.h"
#include "core/draw/creatures/koi_drawing.h"
#include "core/draw/creatures/songbird_drawing.h"
#include "core/draw/decorations/decorations_drawing.h"
#include "core/draw/decorations/wire_editor_drawing.h"
#include "core/draw/mascot/mascot_drawing.h"
#include "core/draw/mascot/mascot_tint.h"
#include "core/draw/palettes/palettes.h"
#include "core/draw/rest_texts.h"
#include "core/draw/weather/weather_drawing.h"

namespace velta {

namespace {

constexpr Colour kTransparent{0, 0, 0, 0};
constexpr Rgb kVeil{0.02f, 0.03f, 0.06f};
constexpr int kBackdropBands = 24;

// Step 2: the rest-mode picture, decoded once per index; a failed index is not tried again until
// another one has been asked for.
void load_backdrop(Canvas& canvas, FrameResources& r, const FrameScene& f) noexcept {
  if (!f.rest || f.backdrop_path.empty()) return;
  if (r.backdrop && r.backdrop_index == f.backdrop_index) return;
  if (f.backdrop_index == r.failed_backdrop_index) return;
  r.failed_backdrop_index = f.backdrop_index;
  if (!r.decoder || !r.fs) return;
  try {
    const Result<std::string> bytes = r.fs->read_file(std::string(f.backdrop_path));
    if (!bytes) return;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    Result<Surface> picture = r.decoder->decode({data, bytes->size()});
    if (!picture) return;
    Result<Image> image = canvas.create_image(picture->pixels());
    if (!image) return;
    r.backdrop = std::move(*image);
    r.backdrop_index = f.backdrop_index;
  } catch (...) {
  }
}

// Step 5: the picture covering the surface under a veil, or the palette's gradient with a glow.
void draw_backdrop(Canvas& canvas, const FrameResources& r, const FrameScene& f) noexcept {
  if (!f.rest || !(f.backdrop_opacity > 0.01f) || !(f.width > 0) || !(f.height > 0)) return;
  const float m = std::fmin(f.backdrop_opacity, 1.0f);
  const float W = f.width, H = f.height;
  if (r.backdrop && r.backdrop_index == f.backdrop_index && r.backdrop.width() > 0 && r.backdrop.height() > 0) {
    const Rect source = backdrop_source_rect(float(r.backdrop.width()), float(r.backdrop.height()), W, H);
    canvas.draw_image(r.backdrop, {0, 0, W, H}, source, m);
    const float veil = std::fmin(m * (f.lock ? 0.54f : 0.44f), 0.96f);
    canvas.fill_rect({0, 0, W, H}, with_alpha(kVeil, veil));
    return;
  }
  const BackdropColours colours = backdrop_colours(*f.settings);
  for (int j = 0; j < kBackdropBands; ++j) {
    const float t = float(j) / float(kBackdropBands - 1);
    const Rgb c{colours.top.r + (colours.bottom.r - colours.top.r) * t,
                colours.top.g + (colours.bottom.g - colours.top.g) * t,
                colours.top.b + (colours.bottom.b - colours.top.b) * t};
    const float top = float(j) * H / kBackdropBands;
    const float bottom = std::fmin(float(j + 1) * H / kBackdropBands + 1, H);
    canvas.fill_rect({0, top, W, bottom}, with_alpha(c, m));
  }
  canvas.fill_ellipse({0.5f * W, 0.34f * H}, 0.36f * W, 0.28f * H, with_alpha(colours.accent, std::fmin(0.08f * m, 0.25f)));
}

}  // namespace

Status load_mascot_atlas(Canvas& canvas, FrameResources& r, std::uint8_t tint) noexcept {
  if (r.mascot_atlas && r.mascot_tint == tint) return Status::ok();
  r.mascot_atlas = {};
  r.mascot_tint = tint;
  if (!r.decoder) return draw_error(kHrFail, "mascot atlas: no decoder");
  Result<Surface> sheet = r.decoder->decode(r.mascot_sheet);
  if (!sheet) return sheet.error();
  tint_mascot_sheet(sheet->pixels(), tint);
  Result<Image> image = canvas.create_image(sheet->pixels());
  if (!image) return image.error();
  r.mascot_atlas = std::move(*image);
  return Status::ok();
}

void release_mascot_atlas(FrameResources& r) noexcept { r.mascot_atlas = {}; }

Rect backdrop_source_rect(float w, float h, float W, float H) noexcept {
  if (!(w > 0) || !(h > 0) || !(W > 0) || !(H > 0)) return {0, 0, w, h};
  const float A = W / H;
  if (w / h > A) {
    const float L = (w - A * h) / 2;
    return {L, 0, L + A * h, h};
  }
  const float T = (h - w / A) / 2;
  return {0, T, w, T + w / A};
}

Status draw_frame(Canvas& canvas, FrameResources& r, const FrameScene& f) noexcept {
  if (!f.settings) {
    canvas.set_transform(Transform::identity());
    canvas.clear(kTransparent);
    return Status::ok();
  }
  const OptionValues& settings = *f.settings;

  // 1. The mascot atlas follows the snow palette while a mascot is shown; without it the mascot is
  // left out.
  const auto snow_tint = static_cast<std::uint8_t>(settings.snow_palette);
  if (f.mascot.hat != kNoMascot && snow_tint != r.mascot_tint) (void)load_mascot_atlas(canvas, r, snow_tint);
  // 2. The rest-mode picture.
  load_backdrop(canvas, r, f);
  // 3. The sprites.
  fill_weather_sprites(r.sprites, r.particle_atlas, f.particles, settings, f.particle_opacity);

  // 4.
  canvas.set_transform(Transform::identity());
  canvas.clear(kTransparent);
  // 5.
  draw_backdrop(canvas, r, f);
  // 6. Every rain and snow particle in one batch; a failure is the frame's, but drawing goes on.
  Status held = Status::ok();
  if (!r.sprites.empty()) held = canvas.draw_sprites(r.particle_atlas.bitmap, r.sprites);
  // 7.
  if (f.lightning) draw_lightning(canvas, *f.lightning, f.lightning_brightness, f.particle_opacity);
  // 8. Creatures under the weather: koi pond, jellyfish, songbirds.
  if (f.koi && settings.animals == AnimalKind::Koi) draw_koi_pond(canvas, *f.koi, f.particle_opacity);
  if (f.jellyfish && settings.animals == AnimalKind::Jellyfish) draw_jellyfish(canvas, *f.jellyfish, f.particle_opacity);
  if (f.songbirds && settings.animals == AnimalKind::Songbirds) draw_songbirds(canvas, *f.songbirds, f.particle_opacity);
  // 9., 10.
  draw_leaves(canvas, f.particles, settings, f.particle_opacity);
  draw_shooting_stars(canvas, f.particles, settings, f.particle_opacity);
  // 11. The taskbar pile; a failure to make its paths is the frame's after a sprite failure.
  const Status pile = draw_taskbar_pile(canvas, r.pile_shape, f.pile, settings, f.particle_opacity);
  if (held && !pile) held = pile;
  // 12. Window-top and icon piles with their drips.
  if (f.ledges || f.drips)
    draw_ledges_and_drips(canvas, f.ledges ? std::span<const LedgePile>(*f.ledges) : std::span<const LedgePile>{},
                          f.drips ? std::span<const Drip>(*f.drips) : std::span<const Drip>{}, f.ledge_scale,
                          settings, f.particle_opacity);
  // 13. What the mascot's tools throw.
  if (f.debris)
    draw_debris(canvas, *f.debris, f.debris_baseline, f.debris_scale, f.debris_kind, settings, f.particle_opacity);
  // 14. Fairy lights, fireflies, glass drops, set pieces and the garland.
  if (f.decorations) draw_decorations(canvas, *f.decorations, f.width, f.particle_opacity, settings.snow_palette);
  // 15. The wire editor, on its monitor.
  if (f.wire_editor) draw_wire_editor(canvas, *f.wire_editor, f.width, f.height, f.scale);
  // 16. The neon fish school.
  if (f.fish_school && settings.animals == AnimalKind::NeonSchool)
    draw_fish_school(canvas, *f.fish_school, f.particle_opacity);
  // 17. The mascot and his hat.
  draw_mascot(canvas, r.mascot_atlas, f.mascot);
  // 18. Butterflies, the kitten and the frogs.
  if (f.butterflies && settings.animals == AnimalKind::Butterflies)
    draw_butterflies(canvas, *f.butterflies, f.particle_opacity);
  if (f.kitten && settings.animals == AnimalKind::Kitten) draw_kitten_scene(canvas, *f.kitten, f.particle_opacity);
  // 19. Sparks and snowballs.
  if (f.sparks || f.snowballs) {
    draw_pointer_effects(canvas, f.sparks ? std::span<const Spark>(*f.sparks) : std::span<const Spark>(),
                         f.snowballs ? std::span<const Snowball>(*f.snowballs) : std::span<const Snowball>(),
                         pointer_effect_colours(settings), f.particle_opacity);
  }
  // 20. Rest texts.
  draw_rest_texts(canvas, f);
  return held;
}

}  // namespace velta
