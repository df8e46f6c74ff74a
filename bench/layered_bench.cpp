// The CPU side of one frame shown without composition, on a 1920 x 1080 monitor: the weather drawn with
// the software canvas and the frame's shape checked before UpdateLayeredWindow. Under Wine the update
// itself costs 25 to 60 ms, so that 10 frames a second hold, the part measured here has a budget of 20 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/draw/frame.h"
#include "core/draw/software_canvas.h"
#include "core/render/layered_frame.h"
#include "core/settings/config.h"
#include "core/sim/weather/weather.h"

namespace velta {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

OptionValues weather_settings(WeatherKind kind, VisualStyle style, std::uint16_t intensity) {
  OptionValues o = default_options();
  o.weather = kind;
  o.style = style;
  o.intensity = intensity;
  return o;
}

WeatherSim settled_weather(const OptionValues& o) {
  WeatherSim sim = make_weather_sim(7, kWidth, kHeight);
  sim_apply_weather(sim, weather_params(o, false));
  for (int i = 0; i < 30; ++i) step_precipitation(sim, 1.0f / 30);
  return sim;
}

// Arguments: weather kind, style (0 economy, 1 realistic), intensity.
void BM_LayeredWeatherFrame1080p(benchmark::State& state) {
  const OptionValues settings = weather_settings(static_cast<WeatherKind>(state.range(0)),
                                                 static_cast<VisualStyle>(state.range(1)),
                                                 static_cast<std::uint16_t>(state.range(2)));
  WeatherSim sim = settled_weather(settings);
  Surface frame(kWidth, kHeight);
  SoftwareCanvas canvas(frame.pixels());
  FrameResources resources;
  Result<ParticleAtlas> atlas = build_particle_atlas(canvas, settings.style == VisualStyle::Realistic);
  if (!atlas) {
    state.SkipWithError("atlas");
    return;
  }
  resources.particle_atlas = std::move(*atlas);
  std::size_t runs = 0;
  for (auto _ : state) {
    step_precipitation(sim, 1.0f / 30);
    FrameScene scene;
    scene.settings = &settings;
    scene.particles = sim.sprites;
    if (sim.has_bolt) {
      scene.lightning = &sim.bolt;
      scene.lightning_brightness = sim.brightness;
    }
    scene.particle_opacity = settings.opacity / 100.0f;
    scene.width = kWidth;
    scene.height = kHeight;
    if (!draw_frame(canvas, resources, scene)) state.SkipWithError("frame");
    const ShapeFit fit = fit_shape(frame.pixels());
    if (fit.floor > 0) drop_faint_pixels(frame.pixels(), fit.floor, fit.bounds);
    runs = fit.runs;
    benchmark::DoNotOptimize(frame.pixels().data);
  }
  state.counters["particles"] = static_cast<double>(sim.sprites.size());
  state.counters["runs"] = static_cast<double>(runs);
  state.counters["budget_ms"] = 20;
}
BENCHMARK(BM_LayeredWeatherFrame1080p)
    ->ArgNames({"kind", "realistic", "intensity"})
    ->Args({static_cast<int>(WeatherKind::LightRain), 0, 100})  // the defaults
    ->Args({static_cast<int>(WeatherKind::Snow), 1, 100})
    ->Args({static_cast<int>(WeatherKind::Storm), 1, 200})
    ->Args({static_cast<int>(WeatherKind::Autumn), 1, 200})
    ->Unit(benchmark::kMillisecond);

// The worst shape: every other pixel visible, far beyond the limit, so every floor is counted and the
// faint pixels are cleared.
void BM_ShapeFitOverTheLimit(benchmark::State& state) {
  Surface frame(kWidth, kHeight);
  for (auto _ : state) {
    state.PauseTiming();
    for (int y = 0; y < kHeight; ++y)
      for (int x = y & 1; x < kWidth; x += 2) {
        const std::uint8_t a = (x + y) % 8 == 0 ? 230 : 40;
        frame.at(x, y) = make_pixel(a, a, a, a);
      }
    state.ResumeTiming();
    const ShapeFit fit = fit_shape(frame.pixels());
    drop_faint_pixels(frame.pixels(), fit.floor, fit.bounds);
    benchmark::DoNotOptimize(fit);
  }
  state.counters["budget_ms"] = 20;
}
BENCHMARK(BM_ShapeFitOverTheLimit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velta
