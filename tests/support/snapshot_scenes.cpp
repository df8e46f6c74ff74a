#include "tests/support/snapshot_scenes.h"

#include <gtest/gtest.h>

#include "core/settings/config.h"

namespace velta::testing {

namespace {

NamedSnapshot named(std::string name, SnapshotRequest request) { return {std::move(name), std::move(request)}; }

}  // namespace

std::vector<NamedSnapshot> weather_snapshots() {
  const struct {
    WeatherKind weather;
    const char* word;
  } kinds[] = {
      {WeatherKind::Off, "desligado"},          {WeatherKind::LightRain, "chuva-leve"},
      {WeatherKind::HeavyRain, "chuva-pesada"}, {WeatherKind::Storm, "tempestade"},
      {WeatherKind::Snow, "neve"},              {WeatherKind::Autumn, "outono"},
      {WeatherKind::Starfall, "chuva-de-estrelas"},
  };
  std::vector<NamedSnapshot> out;
  for (const auto& kind : kinds)
    for (bool realistic : {false, true}) {
      SnapshotRequest r;
      r.settings.weather = kind.weather;
      r.settings.style = realistic ? VisualStyle::Realistic : VisualStyle::Economy;
      r.settings.intensity = 100;
      r.seed = 20;
      r.frames = 90;
      r.strike = true;
      out.push_back(named(std::string(kind.word) + (realistic ? "-realista" : "-economia"), r));
    }
  return out;
}

std::vector<NamedSnapshot> pile_snapshots() {
  // The windows' tops all lie on y 500, the icon's too.
  const std::vector<WindowRect> windows = {
      {1, 400, 300, 300, 250, 0},  // above the next one, covering the middle of its top
      {2, 200, 500, 700, 400, 0},
      {3, 1000, 500, 500, 300, 0},
      {4, 1650, 500, 76, 70, 1},  // a desktop icon
  };
  const struct {
    const char* name;
    WeatherKind weather;
    VisualStyle style;
    bool windows;  // ledges on windows; otherwise a full taskbar pile
    int frames;
  } cases[] = {
      {"pile-neve-realista", WeatherKind::Snow, VisualStyle::Realistic, false, 30},
      {"pile-neve-economia", WeatherKind::Snow, VisualStyle::Economy, false, 30},
      {"pile-agua", WeatherKind::HeavyRain, VisualStyle::Realistic, false, 30},
      {"pile-folhas", WeatherKind::Autumn, VisualStyle::Realistic, false, 30},
      {"ledges-neve", WeatherKind::Snow, VisualStyle::Realistic, true, 60 * 20},
      {"ledges-folhas", WeatherKind::Autumn, VisualStyle::Realistic, true, 60 * 30},
      {"ledges-chuva", WeatherKind::HeavyRain, VisualStyle::Realistic, true, 120},
  };
  std::vector<NamedSnapshot> out;
  for (const auto& c : cases) {
    SnapshotRequest r;
    r.settings.weather = c.weather;
    r.settings.style = c.style;
    r.settings.intensity = 100;
    r.seed = 20;
    r.frames = c.frames;
    if (c.windows) r.windows = windows;
    else r.pile_fill = 1;
    out.push_back(named(c.name, r));
  }
  return out;
}

std::vector<NamedSnapshot> mascot_snapshots() {
  const struct {
    AnimationKind kind;
    WeatherKind weather;  // the weather that brings him out in it
  } costumes[] = {
      {AnimationKind::Shovel, WeatherKind::Snow},         {AnimationKind::Sled, WeatherKind::Snow},
      {AnimationKind::Squeegee, WeatherKind::HeavyRain},  {AnimationKind::FloatRing, WeatherKind::HeavyRain},
      {AnimationKind::Umbrella, WeatherKind::LightRain},  {AnimationKind::UmbrellaInsideOut, WeatherKind::Storm},
      {AnimationKind::Cold, WeatherKind::Snow},           {AnimationKind::RakingLeaves, WeatherKind::Autumn},
      {AnimationKind::AutumnStroll, WeatherKind::Autumn}, {AnimationKind::Wand, WeatherKind::Starfall},
  };
  std::vector<NamedSnapshot> out;
  for (const auto& c : costumes) {
    SnapshotRequest r;
    r.settings.weather = c.weather;
    r.settings.opacity = 0;  // the weather is there but not seen
    r.width = 384;
    r.height = 160;
    r.frames = 25;  // 2.5 cells into his cycle
    r.mascot = c.kind;
    out.push_back(named("tobbo-" + std::string(animation_name(c.kind)), r));
  }
  return out;
}

std::vector<NamedSnapshot> creature_snapshots() {
  const struct {
    AnimalKind kind;
    const char* word;  // as animais.tipo is written
  } scenes[] = {
      {AnimalKind::Koi, "carpas"},         {AnimalKind::Jellyfish, "aguas-vivas"},
      {AnimalKind::NeonSchool, "cardume"}, {AnimalKind::Songbirds, "passaros"},
      {AnimalKind::Butterflies, "borboletas"}, {AnimalKind::Kitten, "gatinho"},
  };
  // Two overlapping windows whose tops the perching creatures use.
  const std::vector<WindowRect> windows = {{1, 160, 220, 520, 360, 0}, {2, 560, 140, 560, 420, 0}};
  std::vector<NamedSnapshot> out;
  for (const auto& scene : scenes)
    for (VisualStyle style : {VisualStyle::Realistic, VisualStyle::Economy}) {
      SnapshotRequest r;
      r.settings.weather = WeatherKind::Off;
      r.settings.animals = scene.kind;
      r.settings.animal_count = 9;
      r.settings.style = style;
      r.width = 1280;
      r.height = 720;
      r.frames = 8 * 60;
      r.clicks = {{180, 420, 300}, {440, 880, 420}};
      if (scene.kind == AnimalKind::Songbirds || scene.kind == AnimalKind::Butterflies) {
        r.settings.layer = ScreenLayer::AboveAll;
        r.windows = windows;
        r.clicks = {{180, 420, 200}, {400, 880, 120}};
      }
      out.push_back(named(std::string(scene.word) + (style == VisualStyle::Realistic ? "-realista" : "-economia"), r));
    }
  return out;
}

std::vector<NamedSnapshot> decoration_snapshots() {
  const WireList strands = {{{0.04f, 0.12f}, {0.3f, 0.3f}, {0.62f, 0.1f}, {0.96f, 0.26f}}, {{0.1f, 0.62f}, {0.55f, 0.78f}}};
  auto base = [] {
    SnapshotRequest r;
    r.settings = default_options();
    r.settings.weather = WeatherKind::Off;
    r.settings.intensity = 100;
    r.width = 960;
    r.height = 540;
    r.seed = 20;
    r.frames = 60;
    r.decorations = true;
    return r;
  };
  std::vector<NamedSnapshot> out;
  SnapshotRequest r = base();
  r.settings.fairy_lights = FairyLights::WarmWhite;
  r.settings.fairy_lights_position = FairyLightsPosition::Top;
  out.push_back(named("decor-luzes-topo-quente", r));
  r = base();
  r.settings.weather = WeatherKind::HeavyRain;
  r.settings.fairy_lights = FairyLights::Colorful;
  r.settings.fairy_lights_position = FairyLightsPosition::Taskbar;
  r.pile_fill = 1;
  out.push_back(named("decor-luzes-barra-colorido", r));
  r = base();
  r.settings.layer = ScreenLayer::AboveAll;
  r.settings.fairy_lights = FairyLights::WarmWhite;
  r.settings.fairy_lights_position = FairyLightsPosition::Custom;
  r.wires = strands;
  r.windows = {{1, 380, 40, 240, 200, 0}};
  out.push_back(named("decor-fios-janela", r));
  r = base();
  r.wires = strands;
  r.wire_editor = true;
  r.pointer_x = 700;
  r.pointer_y = 440;
  out.push_back(named("decor-editor", r));
  r = base();
  r.settings.weather = WeatherKind::Snow;
  r.settings.garland = true;
  r.pile_fill = 1;
  r.frames = 150;
  out.push_back(named("decor-neve", r));
  r = base();
  r.settings.weather = WeatherKind::Autumn;
  r.settings.garland = true;
  r.settings.fireflies = true;
  r.pile_fill = 1;
  r.frames = 90;
  out.push_back(named("decor-outono", r));
  r = base();
  r.settings.weather = WeatherKind::Storm;
  r.settings.glass_drops = true;
  r.settings.fireflies = true;
  r.settings.fairy_lights = FairyLights::Colorful;
  r.frames = 300;
  out.push_back(named("decor-tempestade", r));
  return out;
}

std::vector<NamedSnapshot> rest_snapshots() {
  auto rest = [](bool lock) {
    SnapshotRequest r;
    r.settings.weather = WeatherKind::Off;
    r.settings.wallpaper = WallpaperChoice::System;  // the palette's gradient: small references
    r.settings.sound_on = true;
    r.settings.sound_mode = SoundMode::Lofi;
    r.settings.lofi_track = LofiTrack::Lofi2;
    r.width = 1920;
    r.height = 1080;
    r.frames = 1;
    r.rest = RestSnapshot{};
    r.rest->lock = lock;
    return r;
  };
  SnapshotRequest pictured = rest(false);
  pictured.width = 960;
  pictured.height = 540;
  pictured.settings.wallpaper = WallpaperChoice::NeonRain;
  return {named("rest-relogio", rest(false)), named("rest-bloqueio", rest(true)), named("rest-chuva-neon", pictured)};
}

std::vector<NamedSnapshot> frame_snapshots() {
  std::vector<NamedSnapshot> all;
  for (auto list : {weather_snapshots, pile_snapshots, mascot_snapshots, creature_snapshots, decoration_snapshots,
                    rest_snapshots})
    for (NamedSnapshot& s : list()) all.push_back(std::move(s));
  return all;
}

SnapshotRequest frame_snapshot(std::string_view name) {
  for (NamedSnapshot& s : frame_snapshots())
    if (s.name == name) return std::move(s.request);
  ADD_FAILURE() << "no snapshot scene " << name;
  return {};
}

std::span<const TourShot> tour_snapshots() {
  static constexpr TourShot kShots[] = {
      {0, "languages", {OnboardingActionKind::Language, 4}},
      {1, "welcome", {OnboardingActionKind::Next, 0}},
      {2, "snow", {}},
      {3, "rain", {}},
      {4, "sakura", {}},
      {5, "autumn", {}},
      {6, "fireflies", {}},
      {7, "starfall", {OnboardingActionKind::Close, 0}},
      {8, "mascot", {}},
      {9, "creatures", {OnboardingActionKind::Creature, 4}},
      {10, "backdrops", {OnboardingActionKind::Backdrop, 5}},
      {11, "sound", {OnboardingActionKind::Sound, 3}},
      {12, "position", {OnboardingActionKind::Next, 0}},
      // Pages in the languages without spaces between words: their lines break inside the boxes.
      {1, "welcome-ja", {}, Language::Ja},
      {12, "position-ja", {}, Language::Ja},
      {12, "position-ko", {}, Language::Ko},
      {12, "position-zh", {}, Language::Zh},
  };
  return kShots;
}

TourPaintInput tour_snapshot_input(const TourShot& shot, const AtlasDescription* atlas) {
  TourPaintInput input;
  input.choices.page = shot.page;
  input.choices.language = std::uint8_t(shot.language);
  input.choices.creature = 2;
  input.choices.wallpaper = 4;
  input.choices.sound = 1;
  input.choices.start_with_system = true;
  input.hovered = shot.hovered;
  input.tick = 4;
  input.atlas = atlas;
  return input;
}

}  // namespace velta::testing
