#include "core/app/mascot_step.h"

#include <cmath>

#include "core/canvas/draw_status.h"
#include "core/util/clamp.h"

namespace velta {
namespace {

constexpr float kReleaseSheetAfter = 30;  // seconds hidden

float positive_seconds(double raw_dt) {
  return raw_dt > 0 && std::isfinite(raw_dt) ? static_cast<float>(raw_dt) : 0.0f;
}

// The pile's mean column height over the height of a full pile, 0..1.
float pile_fill_ratio(const Accumulation& pile, std::uint8_t kind) {
  const float full = pile_lift(kind) * pile.scale;
  if (!(full > 0) || pile.heights.empty()) return 0;
  double sum = 0;
  for (float h : pile.heights) sum += h;
  const float mean = static_cast<float>(sum / static_cast<double>(pile.heights.size()));
  return clamp_unit(mean / full);
}

}  // namespace

std::uint8_t visible_pile_kind(const Accumulation& pile) { return pile.fill > 0 ? pile.kind : std::uint8_t{kPileNone}; }

MascotContext mascot_context(const AppState& app, const MonitorScene& primary, const OptionValues& settings) {
  MascotContext c;
  c.width = static_cast<float>(primary.rect.right - primary.rect.left);
  c.scale = primary.scale;
  c.weather = settings.weather;
  c.animals = settings.animals;
  c.pile_kind = visible_pile_kind(primary.pile);
  c.pile_fill = pile_fill_ratio(primary.pile, c.pile_kind);
  c.pile_full = primary.pile.fill >= 1 && !primary.pile.melting;
  c.can_show = primary.renderer != nullptr && primary.active && !app.mascot_images_failed;
  return c;
}

MascotPileEvent step_mascot(AppState& app, AppHost& host, std::optional<std::size_t> primary,
                            const OptionValues& settings, float dt, double raw_dt, bool dt_valid) {
  if (!primary) return {};
  MonitorScene& scene = app.scenes[*primary];
  TobboWalk& walk = app.walk;
  const MascotPileEvent event =
      step_tobbo_walk(walk, app.mascot_request, mascot_context(app, scene, settings), dt, raw_dt, dt_valid);

  if (walk.state == kMascotHidden) {
    app.mascot_hidden_seconds += positive_seconds(raw_dt);
    if (app.mascot_hidden_seconds >= kReleaseSheetAfter && scene.renderer && host.mascot_atlas_loaded(scene))
      host.release_mascot_atlas(scene);
    return event;
  }
  app.mascot_hidden_seconds = 0;
  if (app.mascot_images_failed || (scene.renderer && host.mascot_atlas_loaded(scene))) return event;
  // About to show without his sheet. He has not been seen yet, so hiding him leaves the pile alone.
  if (!scene.renderer) {
    walk.state = kMascotHidden;
    return event;
  }
  const Status loaded = host.load_mascot_atlas(scene);
  if (!loaded) {
    walk.state = kMascotHidden;
    if (!is_device_lost(loaded.error())) {
      app.mascot_images_failed = true;
      host.show_mascot_images_failure();
    }
  }
  return event;
}

void step_spray(AppState& app, std::optional<std::size_t> primary, const OptionValues& settings, float dt,
                bool dt_valid) {
  if (!dt_valid) return;
  const std::uint8_t kind = primary ? visible_pile_kind(app.scenes[*primary].pile) : std::uint8_t{kPileNone};
  step_mascot_spray(app.mascot_spray, app.walk, kind, settings.style == VisualStyle::Economy, dt);
}

std::optional<PointerReadout> handle_pointer(AppState& app, AppHost& host, MonitorScene& primary,
                                            const OptionValues& settings, double raw_dt, bool frozen) {
  if (frozen) {
    app.pointer.button_was_down = false;
    return std::nullopt;
  }
  const PointerReading reading = host.read_pointer();
  PointerInput input;
  input.left_down = reading.left_down;
  input.x = static_cast<float>(reading.x - primary.rect.left);
  input.y = static_cast<float>(reading.y - primary.rect.top);
  PointerScene scene;
  scene.taskbar_top = static_cast<float>(primary.taskbar_top);
  scene.scale = primary.scale;
  scene.weather = settings.weather;
  const PointerPress press = handle_mascot_pointer(app.pointer, app.sparks, app.walk, primary.pile, scene, input,
                                                   raw_dt, settings.mascot_interactive);
  return PointerReadout{input, press};
}

void apply_mascot_settings(AppState& app, const OptionValues& settings) {
  TobboWalk& walk = app.walk;
  if (walk.pace != settings.mascot_pace) walk.next_action_armed = false;
  walk.pace = settings.mascot_pace;
  walk.animations_on = settings.mascot_animations;
}

void reset_mascot(AppState& app) {
  app.mascot_spray.particles.clear();
  app.mascot_spray.accumulator = 0;
  for (MonitorScene& scene : app.scenes) accumulation_set_footprint(scene.pile, SweepFootprint{});
  const std::uint8_t previous = app.walk.state;
  app.walk.state = kMascotHidden;
  if (previous != kMascotHidden)
    apply_mascot_event(app.scenes, {kMascotLeft, previous, 0, 0}, primary_scene_index(app.scenes));
}

bool catch_autumn_leaf(TobboWalk& walk, WeatherSim& weather, SparkList& sparks, float taskbar_top) {
  const float s = walk.scale;
  if (walk.state == kMascotHidden || !(walk.height > 10 * s)) return false;
  const float hx = walk.x;
  const float hy = taskbar_top - 36 * s - walk.height;
  const float reach = 46 * s;
  std::vector<ParticleSprite>& sprites = weather.sprites;
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const ParticleSprite& p = sprites[i];
    if (p.kind < kSpriteLeaves || p.kind > kSpriteLeaves + 3) continue;
    const float dx = p.x - hx;
    const float dy = p.y - hy;
    if (dx * dx + dy * dy > reach * reach) continue;
    const float x = p.x;
    const float y = p.y;
    // The last particle takes its place.
    sprites[i] = sprites.back();
    sprites.pop_back();
    if (i < weather.motions.size()) {
      weather.motions[i] = weather.motions.back();
      weather.motions.pop_back();
    }
    spark_burst(sparks, x, y, kSparkGold, 4, s);
    spark_burst(sparks, x, y, kSparkLeaf, 3, s);
    return true;
  }
  return false;
}

void step_pointer_and_catch(AppState& app, MonitorScene& primary, const OptionValues& settings, float dt,
                            SoundEventSet& sounds) {
  PointerFrame frame;
  frame.dt = dt;
  frame.scale = primary.scale;
  frame.taskbar_top = static_cast<float>(primary.taskbar_top);
  const SceneSize size = scene_size(primary);
  frame.width = static_cast<float>(size.width);
  frame.height = static_cast<float>(size.height);
  const PointerSounds s = step_pointer_effects(app.pointer, app.sparks, app.walk, frame);
  if (s.scooped) sounds.raise(SoundEvent::SnowScooped);
  if (s.hit) sounds.raise(SoundEvent::SnowballHitMascot);
  if (s.burst) sounds.raise(SoundEvent::SnowballBurst);
  if (s.poked) sounds.raise(SoundEvent::MascotPoked);
  if (settings.weather == WeatherKind::Autumn &&
      catch_autumn_leaf(app.walk, primary.weather, app.sparks, frame.taskbar_top))
    sounds.raise(SoundEvent::LeafCaught);
}

}  // namespace velta
