// The frame drawing of the heaviest weather: a realistic storm at intensity 200 with a bolt showing.
// Budgets: building the drawing at 3840 x 2160 (about 6,000 sprites, on the recording canvas, so only
// the frame code is measured) at most 0.5 ms; drawing it on the software canvas at 1920 x 1080 at most
// 6 ms. Both count heap allocations per frame in steady state: 0 for the frame code on a real back end
// (the software run); the recording canvas itself allocates the point lists of its line records. Beside
// them, every decoration of a snowy evening drawn alone on the software canvas at 1920 x 1080, and the
// same as the storm for a koi pond, a jellyfish scene, a songbird flock, butterflies, a neon school and a
// kitten scene of 15 with their effects at their caps.
#include <benchmark/benchmark.h>

#include <type_traits>
#include <vector>

#include "bench/alloc_counter.h"
#include "core/app/creature_dispatch.h"
#include "core/app/frame_driver.h"
#include "core/audio/link.h"
#include "core/canvas/recording_canvas.h"
#include "core/canvas/software_canvas.h"
#include "core/draw/decorations/decorations_drawing.h"
#include "core/draw/frame.h"
#include "core/sim/scene.h"

namespace velta {
namespace {

struct Storm {
  Storm(std::int32_t width, std::int32_t height) {
    settings.weather = WeatherKind::Storm;
    settings.style = VisualStyle::Realistic;
    settings.intensity = 200;
    settings.lightning = true;
    MonitorRecord monitor;
    monitor.info.monitor = 1;
    monitor.info.rect = {0, 0, width, height};
    monitor.info.primary = true;
    monitor.taskbar_top = height - 48;
    scenes = build_monitor_scenes(settings, false, {}, {&monitor, 1});
    WeatherSim& weather = scenes.front().weather;
    for (int i = 0; i < 30; ++i) step_precipitation(weather, 1.0f / 60);
    weather.countdown_armed = true;
    weather.countdown_remaining = 0;
    step_lightning(weather, 1.0f / 60);
    frame = build_frame_scene(scenes.front(), settings, 0.5, true);
  }
  OptionValues settings;
  std::vector<MonitorScene> scenes;
  FrameScene frame;
};

void report(benchmark::State& state, const Storm& storm, std::uint64_t allocations, double budget_ms) {
  state.counters["sprites"] = double(storm.frame.particles.size());
  state.counters["bolt_segments"] = storm.frame.lightning ? double(storm.frame.lightning->segments.size()) : 0;
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
  state.counters["budget_ms"] = budget_ms;
}

// Draws the frame twice to warm up (lists reach their size), then once per iteration; returns the heap
// allocations of all iterations. The recording canvas is emptied before each frame.
template <class Canvas>
std::uint64_t draw_frames(benchmark::State& state, Canvas& canvas, FrameResources& resources,
                          const FrameScene& frame) {
  constexpr bool kRecording = std::is_same_v<Canvas, RecordingCanvas>;
  for (int i = 0; i < 2; ++i) {
    if constexpr (kRecording) canvas.reset();
    (void)draw_frame(canvas, resources, frame);
  }
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    if constexpr (kRecording) canvas.reset();
    const std::uint64_t before = bench::allocation_count();
    benchmark::DoNotOptimize(draw_frame(canvas, resources, frame));
    allocations += bench::allocation_count() - before;
  }
  return allocations;
}

void BM_BuildStormFrame4K(benchmark::State& state) {
  Storm storm(3840, 2160);
  RecordingCanvas canvas;
  FrameResources resources;
  resources.particle_atlas = *build_particle_atlas(canvas, true);
  const std::uint64_t allocations = draw_frames(state, canvas, resources, storm.frame);
  report(state, storm, allocations, 0.5);
}
BENCHMARK(BM_BuildStormFrame4K)->Unit(benchmark::kMicrosecond);

void BM_DrawStormFrameSoftware1080p(benchmark::State& state) {
  Storm storm(1920, 1080);
  Surface target(1920, 1080);
  SoftwareCanvas canvas(target.pixels());
  FrameResources resources;
  resources.particle_atlas = *build_particle_atlas(canvas, true);
  const std::uint64_t allocations = draw_frames(state, canvas, resources, storm.frame);
  report(state, storm, allocations, 6.0);
}
BENCHMARK(BM_DrawStormFrameSoftware1080p)->Unit(benchmark::kMillisecond);

// Snow with colourful lights at the top, the garland, fireflies, and the snowman, tree, toys and train on a
// full pile: the decorations layer alone, drawn on the software canvas.
void BM_DrawDecorationsSoftware1080p(benchmark::State& state) {
  OptionValues settings;
  settings.weather = WeatherKind::Snow;
  settings.fairy_lights = FairyLights::Colorful;
  settings.garland = true;
  settings.fireflies = true;
  MonitorRecord monitor;
  monitor.info.monitor = 1;
  monitor.info.rect = {0, 0, 1920, 1080};
  monitor.info.primary = true;
  monitor.taskbar_top = 1080 - 48;
  std::vector<MonitorScene> scenes = build_monitor_scenes(settings, false, {}, {&monitor, 1});
  MonitorScene& scene = scenes.front();
  scene.pile.kind = kPileSnow;
  scene.pile.fill = 1;
  accumulation_recompute(scene.pile);
  DecorationStepInput in;
  in.settings = &settings;
  in.dt = 1.0f / 60;
  in.taskbar_top = float(monitor.taskbar_top);
  in.pile = &scene.pile;
  for (int i = 0; i < 60; ++i) step_decorations(scene.decorations, in);
  const DecorationsFrame frame = decorations_frame(scene.decorations, in.taskbar_top);
  Surface target(1920, 1080);
  SoftwareCanvas canvas(target.pixels());
  for (int i = 0; i < 2; ++i) draw_decorations(canvas, frame, 1920, 0.8f, settings.snow_palette);
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = bench::allocation_count();
    draw_decorations(canvas, frame, 1920, 0.8f, settings.snow_palette);
    allocations += bench::allocation_count() - before;
  }
  state.counters["bulbs"] = double(frame.bulbs.size());
  state.counters["fireflies"] = double(frame.fireflies.size());
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
  state.SetLabel("for comparison: the storm frame's budget is 6 ms");
}
BENCHMARK(BM_DrawDecorationsSoftware1080p)->Unit(benchmark::kMillisecond);

const char* creature_label(std::int64_t kind) {
  switch (static_cast<AnimalKind>(kind)) {
    case AnimalKind::Koi: return "koi";
    case AnimalKind::Songbirds: return "songbirds";
    case AnimalKind::Butterflies: return "butterflies";
    case AnimalKind::NeonSchool: return "neon fish";
    case AnimalKind::Kitten: return "kitten";
    default: return "jellyfish";
  }
}

// A creature scene of 15 after ten seconds with a click every second (food, ripples, rings, sparks or
// seeds at their caps), on a monitor of that size without weather.
struct Creatures {
  Creatures(AnimalKind kind, std::int32_t width, std::int32_t height) {
    settings.weather = WeatherKind::Off;
    settings.style = VisualStyle::Realistic;
    settings.animals = kind;
    settings.animal_count = 15;
    MonitorRecord monitor;
    monitor.info.monitor = 1;
    monitor.info.rect = {0, 0, width, height};
    monitor.info.primary = true;
    monitor.taskbar_top = height - 48;
    scenes = build_monitor_scenes(settings, false, {}, {&monitor, 1});
    CreatureScenes& c = scenes.front().creatures;
    SparkList sparks;
    SoundEventSet sounds;
    CreatureStep step;
    step.chosen = kind;
    step.population = creature_population(settings, false);
    step.surface = {float(width), float(height), float(monitor.taskbar_top), 1};
    step.dt_008 = step.dt_005 = 1.0f / 60;
    step.raw_dt = 1.0 / 60;
    // Windows whose tops the perching creatures use.
    for (int w = 0; w < 6; ++w)
      windows.push_back({std::uint64_t(w + 1), float(w) * float(width) / 7, float(height) * (0.2f + 0.1f * float(w % 3)),
                         float(width) / 5, float(height) / 3, 0});
    step.windows = windows;
    for (int i = 0; i < 600; ++i) {
      const float x = float(width) * (0.2f + 0.06f * float(i % 10)), y = float(height) * 0.5f;
      creatures_pointer(c, kind, {x, y, i % 60 == 0, 1.0 / 60});
      (void)step_creatures(c, step, sparks, sounds);
    }
    frame = build_frame_scene(scenes.front(), settings, 10, true);
  }
  std::size_t creatures() const {
    const CreatureScenes& c = scenes.front().creatures;
    switch (settings.animals) {
      case AnimalKind::Koi: return c.koi.koi.size();
      case AnimalKind::NeonSchool: return c.fish.fish.size();
      case AnimalKind::Songbirds: return c.songbirds.birds.size();
      case AnimalKind::Butterflies: return c.butterflies.butterflies.size();
      case AnimalKind::Kitten: return c.kitten.kittens.size() + c.kitten.frogs.size();
      default: return c.jellyfish.jellies.size();
    }
  }
  OptionValues settings;
  std::vector<WindowRect> windows;
  std::vector<MonitorScene> scenes;
  FrameScene frame;
};

void report(benchmark::State& state, const Creatures& c, std::size_t primitives, std::uint64_t allocations,
            double budget_ms) {
  state.counters["creatures"] = double(c.creatures());
  state.counters["primitives"] = double(primitives);
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
  state.counters["budget_ms"] = budget_ms;
}

// Building the frame of a creature scene at 3840 x 2160 on the recording canvas: the creature drawing's
// own cost.
void BM_BuildCreatureFrame4K(benchmark::State& state) {
  Creatures scene(static_cast<AnimalKind>(state.range(0)), 3840, 2160);
  RecordingCanvas canvas;
  FrameResources resources;
  resources.particle_atlas = *build_particle_atlas(canvas, true);
  const std::uint64_t allocations = draw_frames(state, canvas, resources, scene.frame);
  report(state, scene, canvas.drawn(), allocations, 0.5);
  state.SetLabel(creature_label(state.range(0)));
}
BENCHMARK(BM_BuildCreatureFrame4K)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);

// Drawing it on the software canvas at 1920 x 1080, as the presentation without composition does.
void BM_DrawCreatureFrameSoftware1080p(benchmark::State& state) {
  Creatures scene(static_cast<AnimalKind>(state.range(0)), 1920, 1080);
  Surface target(1920, 1080);
  SoftwareCanvas canvas(target.pixels());
  FrameResources resources;
  resources.particle_atlas = *build_particle_atlas(canvas, true);
  const std::uint64_t allocations = draw_frames(state, canvas, resources, scene.frame);
  RecordingCanvas counting;
  FrameResources counting_resources;
  (void)draw_frame(counting, counting_resources, scene.frame);
  report(state, scene, counting.drawn(), allocations, 6.0);
  state.SetLabel(creature_label(state.range(0)));
}
BENCHMARK(BM_DrawCreatureFrameSoftware1080p)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velta
