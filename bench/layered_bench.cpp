// Velta's own share of a frame shown without composition, on a 1920 x 1080 monitor: the weather drawn on
// the software canvas into the tiles it touches (the transparent clear empties only what the last frame
// drew) and the window's pixels brought up to date where they may have changed, for both ways a window
// system shows them. What Wine and the X server do with the update is measured by tools/wine-cost.
// Budget: 1 ms a frame for realistic snow at 150 (the storm at 200 is shown beside it); steady state allocates
// nothing.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "core/canvas/software_canvas.h"
#include "core/draw/frame.h"
#include "core/render/layered_frame.h"
#include "core/settings/config.h"
#include "core/sim/weather/lightning.h"
#include "core/sim/weather/weather.h"

namespace velta {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

OptionValues weather_settings(WeatherKind kind, std::uint16_t intensity) {
  OptionValues o = default_options();
  o.weather = kind;
  o.style = VisualStyle::Realistic;
  o.intensity = intensity;
  o.lightning = true;
  return o;
}

// Arguments: weather kind, intensity, look (0 blended, 1 shape).
void BM_LayeredFrameShare1080p(benchmark::State& state) {
  const OptionValues settings = weather_settings(static_cast<WeatherKind>(state.range(0)),
                                                 static_cast<std::uint16_t>(state.range(1)));
  const auto look = state.range(2) ? LayeredLook::Shape : LayeredLook::Blended;
  WeatherSim sim = make_weather_sim(7, kWidth, kHeight);
  sim_apply_weather(sim, weather_params(settings, false));
  for (int i = 0; i < 120; ++i) step_precipitation(sim, 1.0f / 60);

  Surface drawn(kWidth, kHeight), shown(kWidth, kHeight);
  DirtyTiles written(kWidth, kHeight);
  SoftwareCanvas canvas(drawn.pixels());
  canvas.track_writes(&written);
  FrameResources resources;
  Result<ParticleAtlas> atlas = build_particle_atlas(canvas, true);
  if (!atlas) {
    state.SkipWithError("atlas");
    return;
  }
  resources.particle_atlas = std::move(*atlas);
  LayeredFrames frames(kWidth, kHeight, look);

  // The weather moves between frames; only the drawing and the update are timed.
  auto frame = [&] {
    FrameScene scene;
    scene.settings = &settings;
    scene.particles = sim.sprites;
    scene.particle_opacity = settings.opacity / 100.0f;
    scene.width = kWidth;
    scene.height = kHeight;
    if (!draw_frame(canvas, resources, scene)) state.SkipWithError("frame");
    return frames.update(drawn.pixels(), written, shown.pixels());
  };
  for (int i = 0; i < 3; ++i) {  // lists and tiles reach their steady state
    step_precipitation(sim, 1.0f / 60);
    frame();
  }

  std::size_t allocations = 0;
  double changed = 0, runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    step_precipitation(sim, 1.0f / 60);
    state.ResumeTiming();
    const std::size_t before = bench::allocation_count();
    const LayeredUpdate u = frame();
    allocations += bench::allocation_count() - before;
    changed += double(std::int64_t(u.changed.right - u.changed.left) * (u.changed.bottom - u.changed.top));
    runs += double(u.runs);
  }
  const double n = double(state.iterations());
  state.counters["particles"] = double(sim.sprites.size());
  state.counters["runs"] = runs / n;
  state.counters["changed_share"] = changed / n / (double(kWidth) * kHeight);
  state.counters["allocs_per_frame"] = double(allocations) / n;
  if (state.range(0) == static_cast<int>(WeatherKind::Snow)) state.counters["budget_ms"] = 1;
}
BENCHMARK(BM_LayeredFrameShare1080p)
    ->ArgNames({"kind", "intensity", "shape"})
    ->Args({static_cast<int>(WeatherKind::Snow), 150, 0})
    ->Args({static_cast<int>(WeatherKind::Snow), 150, 1})
    ->Args({static_cast<int>(WeatherKind::Storm), 200, 0})
    ->Args({static_cast<int>(WeatherKind::Storm), 200, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velta
