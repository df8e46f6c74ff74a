#include "core/sim/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velta {
namespace {

// The per-module seed bases; a few are mixed with a tag of their own.
constexpr std::uint64_t kWeatherSeed = 0x5EED2026;
constexpr std::uint64_t kPileSeed = 0x5EED240E;
constexpr std::uint64_t kSurfacesSeed = 0x5EED2BDE;
constexpr std::uint64_t kDecorationsSeed = 0x5EED33AE;
constexpr std::uint64_t kKoiSeed = 0x5EED3B7E;
constexpr std::uint64_t kJellyfishSeed = 0x5EED434E;
constexpr std::uint64_t kJellyfishMix = 0x4A454C4C5902;
constexpr std::uint64_t kBirdsSeed = 0x5EED4B1E;
constexpr std::uint64_t kBirdsMix = 0x4249524453;
constexpr std::uint64_t kButterfliesSeed = 0x5EED52EE;
constexpr std::uint64_t kButterfliesMix = 0x4255545445;
constexpr std::uint64_t kKittenSeed = 0x5EED5ABE;
constexpr std::uint64_t kFishSeed = 0x5EED628E;

// Takes the carry-over for this monitor out of the list: the one with the same handle (the last entry
// moves into its place), else for a primary monitor the first one that was primary.
std::optional<Accumulation> take_carry_over(std::vector<SceneCarryOver>& carry_overs, const MonitorInfo& m) {
  auto take = [&](std::size_t i) {
    Accumulation pile = std::move(carry_overs[i].pile);
    if (i + 1 != carry_overs.size()) carry_overs[i] = std::move(carry_overs.back());
    carry_overs.pop_back();
    return pile;
  };
  for (std::size_t i = 0; i < carry_overs.size(); ++i)
    if (carry_overs[i].monitor == m.monitor) return take(i);
  if (m.primary)
    for (std::size_t i = 0; i < carry_overs.size(); ++i)
      if (carry_overs[i].primary) return take(i);
  return std::nullopt;
}

MonitorScene build_monitor_scene(const MonitorRecord& record, std::uint64_t n, const WeatherParams& params,
                                 const OptionValues& settings, const CreaturePopulation& population,
                                 std::vector<SceneCarryOver>& carry_overs, const WireList& wires) {
  const MonitorInfo& info = record.info;
  const SceneSeeds seeds = scene_seeds(n);
  MonitorScene scene;
  scene.monitor = info.monitor;
  scene.rect = info.rect;
  scene.refresh_hz = info.refresh_hz > 1 ? info.refresh_hz : 60;
  scene.primary = info.primary;
  scene.layer.monitor = info;
  scene.taskbar_top = record.taskbar_top;

  const SceneSize size = scene_size(scene);
  const bool sized = size.width > 0 && size.height > 0;
  const float width = sized ? static_cast<float>(size.width) : 0;
  const float height = sized ? static_cast<float>(size.height) : 0;

  scene.weather = make_weather_sim(seeds.weather, width, height);
  sim_apply_weather(scene.weather, params);

  scene.scale = scale_from_dpi(record.dpi);
  std::optional<Accumulation> carried = take_carry_over(carry_overs, info);
  scene.pile = carried ? std::move(*carried) : make_pile(seeds.pile);
  fit_pile_to_monitor(scene.pile, width, scene.scale);
  scene.decorations = make_decorations(seeds.decorations, width, height, scene.scale, wires);

  // Every creature record gets its population; only the chosen one is fitted to the monitor.
  scene.creatures = make_creature_scenes(seeds);
  set_creature_populations(scene.creatures, population);
  fit_chosen_creatures(scene.creatures, settings.animals,
                       {width, height, static_cast<float>(scene.taskbar_top), scene.scale});

  scene.surface_rng = Rng(seeds.surfaces);
  scene.window_rects.reserve(32);
  return scene;
}

}  // namespace

SceneSize scene_size(const MonitorScene& scene) {
  const std::int64_t w = std::int64_t{scene.rect.right} - scene.rect.left;
  const std::int64_t h = std::int64_t{scene.rect.bottom} - scene.rect.top;
  auto fit = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, INT32_MAX));
  };
  return {fit(w), fit(h)};
}

SceneSeeds scene_seeds(std::uint64_t n) {
  SceneSeeds s;
  s.weather = n + kWeatherSeed;
  s.pile = n + kPileSeed;
  s.surfaces = n + kSurfacesSeed;
  s.decorations = n + kDecorationsSeed;
  s.koi = n + kKoiSeed;
  s.jellyfish = (n + kJellyfishSeed) ^ kJellyfishMix;
  s.birds = (n + kBirdsSeed) ^ kBirdsMix;
  s.butterflies = (n + kButterfliesSeed) ^ kButterfliesMix;
  s.kitten = n + kKittenSeed;
  s.fish = n + kFishSeed;
  return s;
}

float scale_from_dpi(std::optional<std::uint32_t> dpi) {
  if (!dpi || *dpi == 0) return 1.0f;
  return static_cast<float>(*dpi) / 96.0f;
}

std::vector<MonitorScene> build_monitor_scenes(const OptionValues& settings, bool on_battery,
                                               std::vector<SceneCarryOver> carry_overs,
                                               std::span<const MonitorRecord> monitors, const WireList& wires) {
  const WeatherParams params = weather_params(settings, on_battery);
  const CreaturePopulation population = creature_population(settings, on_battery);
  std::vector<MonitorScene> scenes;
  scenes.reserve(monitors.size());
  std::uint64_t n = 0;
  for (const MonitorRecord& record : monitors) {
    if (settings.monitors == MonitorChoice::PrimaryOnly && !record.info.primary) continue;
    scenes.push_back(build_monitor_scene(record, n, params, settings, population, carry_overs, wires));
    ++n;
  }
  return scenes;
}

void set_scene_wires(std::span<MonitorScene> scenes, const WireList& wires) {
  for (MonitorScene& scene : scenes) scene.decorations.wires = wires;
}

std::vector<SceneCarryOver> take_scene_piles(std::vector<MonitorScene>& scenes) {
  std::vector<SceneCarryOver> out;
  out.reserve(scenes.size());
  for (MonitorScene& scene : scenes) out.push_back({scene.monitor, scene.primary, std::move(scene.pile)});
  scenes.clear();
  return out;
}

std::optional<std::size_t> primary_scene_index(std::span<const MonitorScene> scenes) {
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].primary) return i;
  return std::nullopt;
}

void active_scene_windows(std::span<const MonitorScene> scenes, std::vector<std::uintptr_t>& out) {
  out.clear();
  for (const MonitorScene& scene : scenes)
    if (scene.layer.mode != LayerMode::None) out.push_back(scene.layer.window);
}

CreatureScenes make_creature_scenes(const SceneSeeds& seeds) {
  CreatureScenes c;
  c.koi = KoiPond(seeds.koi);
  c.jellyfish = JellyfishScene(seeds.jellyfish);
  c.kitten = KittenScene(seeds.kitten);
  c.fish = FishSchool(seeds.fish);
  c.songbirds = BirdFlock(seeds.birds);
  c.butterflies = ButterflyScene(seeds.butterflies);
  return c;
}

void apply_mascot_event(std::span<MonitorScene> scenes, const MascotPileEvent& event,
                        std::optional<std::size_t> primary) {
  const std::size_t main = primary.value_or(scenes.size());
  const bool has_main = main < scenes.size();
  if (event.kind == kMascotClearRange) {
    if (has_main) accumulation_clear_range(scenes[main].pile, event.lo, event.hi);
    return;
  }
  if (event.kind != kMascotLeft || event.previous_state != 1) return;
  constexpr float kEverywhere = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    Accumulation& pile = scenes[i].pile;
    if (i == main) {
      accumulation_clear_range(pile, -kEverywhere, kEverywhere);
    } else if (pile.fill > 0) {
      accumulation_start_melt(pile, kMeltMascotLeft);
    }
  }
}

}  // namespace velta
