// One frame of the simulation (the frame driver without drawing): a 4K storm at intensity 200 (about
// 6,000 particles) with 24 windows collected, their tops dripping and the taskbar pile filling, light rain
// on a 1080p monitor, how the cost grows with the particle count and the number of monitors, snow with a
// ledge on every window, the storm and the snow with every decoration on (custom fairy-light strands
// cut by the windows, fireflies, glass drops, the garland and the set pieces), and the storm with a
// creature scene of 15 under a sweeping pointer. Every benchmark also counts heap allocations per frame in
// steady state, which must be 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "core/app/frame_driver.h"
#include "core/app/pacing.h"
#include "core/geometry/desktop_geometry.h"
#include "core/sim/mascot/atlas.h"
#include "core/sim/mascot/mascot.h"

namespace velta {
namespace {

constexpr std::int64_t kFreq = 10'000'000;
constexpr std::int64_t kTick60 = kFreq / 60;

// An application window as the window manager would describe it.
class BenchWindow final : public WindowProbe {
 public:
  std::uint64_t id = 0;
  ScreenRect frame;
  std::uint64_t handle() override { return id; }
  bool visible() override { return true; }
  bool minimised() override { return false; }
  std::optional<bool> cloaked() override { return false; }
  std::u16string_view class_name() override { return u"Notepad"; }
  std::optional<ScreenRect> frame_bounds() override { return frame; }
  std::optional<ScreenRect> window_rect() override { return frame; }
};

// The platform for a frame without drawing: the scenes have windows but no renderer yet. The window
// rectangles go through the same rules as the Win32 enumeration.
class BenchHost final : public AppHost {
 public:
  std::int64_t now = 0;
  std::int64_t counter_now() override { return now; }
  bool window_alive(const MonitorScene&) override { return true; }
  bool ensure_renderer(MonitorScene&, bool) override { return false; }
  Status draw_frame(MonitorScene&, const FrameScene&) override { return Status::ok(); }
  Status present_blank_frame(MonitorScene&) override { return Status::ok(); }
  void destroy_overlay_window(MonitorScene&) override {}
  bool arm_frame_timer(std::int64_t) override { return true; }
  void start_retry_timer() override {}
  void set_poll_timer(bool) override {}
  void show_error_pause() override {}
  void show_sound_failure() override {}
  bool start_audio_thread(AudioThreadStart) override { return false; }
  void collect_window_rects(std::span<const std::uint64_t> left_out, const ScreenRect& monitor,
                            std::vector<WindowRect>& out) override {
    out.clear();
    for (BenchWindow& w : windows)
      if (auto r = window_rect_on_monitor(w, left_out, monitor)) out.push_back(*r);
  }

  bool mascot_atlas_loaded(const MonitorScene&) override { return true; }
  PointerReading read_pointer() override { return pointer; }

  std::vector<BenchWindow> windows;
  PointerReading pointer;
};

// A surface for the primary scene when the mascot is on: he only shows on a monitor that has one.
class BenchRenderer final : public SceneRenderer {};

struct Setup {
  WeatherKind weather = WeatherKind::Storm;
  std::uint16_t intensity = 200;
  std::int32_t width = 3840;
  std::int32_t height = 2160;
  int monitors = 1;
  int windows = 24;
  int warm_up_frames = 120;
  bool mascot = false;  // Tobbo crossing a full pile all the time, poked now and then
  bool decorations = false;  // every decoration on, the lights along eight zigzag strands of eight pins
  AnimalKind animals = AnimalKind::Off;  // a creature scene at its largest population, the pointer sweeping
                                         // over it fast and clicking twice a second
};

// Eight strands of eight pins zigzagging across the monitor.
WireList zigzag_strands() {
  WireList strands;
  for (int s = 0; s < 8; ++s) {
    Wire w;
    for (int p = 0; p < 8; ++p)
      w.push_back({0.04f + 0.13f * static_cast<float>(p), 0.06f + 0.1f * static_cast<float>(s) + (p % 2 ? 0.05f : 0.0f)});
    strands.push_back(w);
  }
  return strands;
}

class SimFrame {
 public:
  explicit SimFrame(const Setup& s) {
    app_.settings.weather = s.weather;
    app_.settings.intensity = s.intensity;
    app_.settings.style = VisualStyle::Realistic;
    app_.settings.lightning = true;
    app_.settings.layer = ScreenLayer::AboveAll;
    if (s.decorations) {
      app_.settings.fairy_lights = FairyLights::Colorful;
      app_.settings.fairy_lights_position = FairyLightsPosition::Custom;
      app_.settings.fireflies = true;
      app_.settings.glass_drops = true;
      app_.settings.garland = true;
      app_.settings.pile_decorations = true;
    }
    app_.settings.animals = s.animals;
    app_.settings.animal_count = 15;
    app_.pacing.frequency = kFreq;
    std::vector<MonitorRecord> records;
    for (int m = 0; m < s.monitors; ++m) {
      MonitorRecord r;
      r.info.monitor = static_cast<std::uintptr_t>(m + 1);
      r.info.rect = {m * s.width, 0, (m + 1) * s.width, s.height};
      r.info.refresh_hz = 60;
      r.info.primary = m == 0;
      r.dpi = 96;
      r.taskbar_top = s.height - 48;
      records.push_back(r);
    }
    app_.scenes = build_monitor_scenes(app_.settings, false, {}, records, s.decorations ? zigzag_strands() : WireList{});
    for (MonitorScene& scene : app_.scenes) {
      scene.layer.window = scene.monitor + 100;
      scene.layer.mode = LayerMode::AboveAll;
    }
    for (int w = 0; w < s.windows; ++w) {
      BenchWindow win;
      win.id = static_cast<std::uint64_t>(w + 1) * 16;
      const std::int32_t x = (w * 157) % (s.width - 600);
      const std::int32_t y = 40 + (w * 89) % (s.height - 500);
      win.frame = {x, y, x + 400 + (w % 5) * 40, y + 300 + (w % 3) * 50};
      host_.windows.push_back(win);
    }
    mascot_ = s.mascot;
    sweeping_ = s.animals != AnimalKind::Off;
    width_ = s.width;
    height_ = s.height;
    if (mascot_) {
      init_tobbo_walk(app_.walk, std::get<AtlasDescription>(parse_atlas_description()), app_.settings);
      app_.mascot_request.kind = AnimationKind::None;
      MonitorScene& primary = app_.scenes.front();
      primary.renderer = std::make_unique<BenchRenderer>();
      primary.active = true;
    }
    // Two seconds of frames: the screens are full and the population is in its steady state.
    for (int i = 0; i < s.warm_up_frames; ++i) frame();
  }

  void frame() {
    if (mascot_) keep_mascot_busy();
    if (sweeping_) sweep_pointer();
    host_.now += kTick60;
    const FrameOutput out = run_frame(app_, host_);
    benchmark::DoNotOptimize(out.particles);
    particles_ = out.particles;
  }

  std::uint64_t particles() const { return particles_; }
  std::size_t ledges() const {
    std::size_t n = 0;
    for (const MonitorScene& scene : app_.scenes) n += scene.surfaces.ledges.size();
    return n;
  }
  std::size_t bulbs() const {
    std::size_t n = 0;
    for (const MonitorScene& scene : app_.scenes) n += scene.decorations.bulbs.size();
    return n;
  }
  std::size_t wire_pieces() const {
    std::size_t n = 0;
    for (const MonitorScene& scene : app_.scenes) n += scene.decorations.segments.size();
    return n;
  }
  std::size_t drips() const {
    std::size_t n = 0;
    for (const MonitorScene& scene : app_.scenes) n += scene.surfaces.drips.size();
    return n;
  }

  // The primary scene's creatures and their effects (ripples and pellets, sparks and rings, or seeds and
  // notes).
  std::size_t creatures() const {
    const CreatureScenes& c = app_.scenes.front().creatures;
    switch (app_.settings.animals) {
      case AnimalKind::Koi: return c.koi.koi.size();
      case AnimalKind::NeonSchool: return c.fish.fish.size();
      case AnimalKind::Songbirds: return c.songbirds.birds.size();
      case AnimalKind::Butterflies: return c.butterflies.butterflies.size();
      case AnimalKind::Kitten: return c.kitten.kittens.size() + c.kitten.frogs.size();
      default: return c.jellyfish.jellies.size();
    }
  }
  std::size_t creature_effects() const {
    const CreatureScenes& c = app_.scenes.front().creatures;
    switch (app_.settings.animals) {
      case AnimalKind::Koi: return c.koi.ripples.size() + c.koi.pellets.size();
      case AnimalKind::NeonSchool:
        return c.fish.pellets.size() + c.fish.rings.size() + c.fish.bubbles.size() + c.fish.sparkles.size();
      case AnimalKind::Songbirds: return c.songbirds.seeds.size() + c.songbirds.notes.size();
      case AnimalKind::Butterflies: return c.butterflies.dust.size() + c.butterflies.blossoms.size();
      case AnimalKind::Kitten:
        return c.kitten.glowflies.size() + c.kitten.yarn.size() + c.kitten.rings.size() + c.kitten.marks.size();
      default: return c.jellyfish.sparks.size() + c.jellyfish.rings.size();
    }
  }

  // The share of frames in which the mascot was out.
  double mascot_shown() const { return frames_ ? static_cast<double>(visible_frames_) / frames_ : 0.0; }

 private:
  // Fills the primary pile again whenever he has cleared it, so that he comes back at once, and presses
  // on him every half second for a burst of sparkles.
  void keep_mascot_busy() {
    MonitorScene& primary = app_.scenes.front();
    if (app_.walk.state == kMascotHidden) {
      primary.pile.kind = pile_kind_for(app_.settings).kind;
      primary.pile.fill = 1;
      primary.pile.melting = false;
    }
    ++frames_;
    if (app_.walk.state != kMascotHidden) ++visible_frames_;
    host_.pointer.left_down = false;
    if (frames_ % 30 == 0) {
      if (const std::optional<HitBox> box = mascot_hit_box(app_.walk, static_cast<float>(primary.taskbar_top))) {
        host_.pointer = {true, static_cast<std::int32_t>(box->left + box->width / 2),
                         static_cast<std::int32_t>(box->top + box->height / 2)};
      }
    }
  }

  // A pointer circling the middle of the primary monitor at about 2,000 px/s, pressing every half second.
  void sweep_pointer() {
    ++sweep_frames_;
    const double a = static_cast<double>(sweep_frames_) * 0.1;
    host_.pointer.x = static_cast<std::int32_t>(width_ / 2 + 330 * std::cos(a));
    host_.pointer.y = static_cast<std::int32_t>(height_ / 2 + 330 * std::sin(a));
    host_.pointer.left_down = sweep_frames_ % 30 == 0;
  }

  bool mascot_ = false;
  bool sweeping_ = false;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::uint64_t sweep_frames_ = 0;
  std::uint64_t frames_ = 0;
  std::uint64_t visible_frames_ = 0;
  AppState app_;
  BenchHost host_;
  std::uint64_t particles_ = 0;
};

void run(benchmark::State& state, const Setup& setup, const char* budget) {
  SimFrame sim(setup);
  const std::size_t before = bench::allocation_count();
  for (auto _ : state) sim.frame();
  const std::size_t allocations = bench::allocation_count() - before;
  state.counters["particles"] = static_cast<double>(sim.particles());
  if (setup.mascot) state.counters["mascot_shown"] = sim.mascot_shown();
  if (setup.animals != AnimalKind::Off) {
    state.counters["creatures"] = static_cast<double>(sim.creatures());
    state.counters["effects"] = static_cast<double>(sim.creature_effects());
  }
  state.counters["ledges"] = static_cast<double>(sim.ledges());
  state.counters["drips"] = static_cast<double>(sim.drips());
  if (setup.decorations) {
    state.counters["bulbs"] = static_cast<double>(sim.bulbs());
    state.counters["wire_pieces"] = static_cast<double>(sim.wire_pieces());
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  // Seconds per particle and frame.
  state.counters["per_particle"] =
      benchmark::Counter(static_cast<double>(std::max<std::uint64_t>(sim.particles(), 1)),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(budget);
}

void BM_SimStorm4K(benchmark::State& state) {
  run(state, Setup{}, "budget 0.3 ms, 0 allocations");
}
BENCHMARK(BM_SimStorm4K)->Unit(benchmark::kMicrosecond);

// The same storm with Tobbo on: squeegeeing the water pile without pause, spraying, and poked twice a
// second (sparkles); the weather's budget must still hold.
void BM_SimStorm4KWithMascot(benchmark::State& state) {
  Setup s;
  s.mascot = true;
  run(state, s, "budget 0.3 ms, 0 allocations");
}
BENCHMARK(BM_SimStorm4KWithMascot)->Unit(benchmark::kMicrosecond);

// Snow with Tobbo shovelling or sledding the snow pile.
void BM_SimSnow4KWithMascot(benchmark::State& state) {
  Setup s;
  s.weather = WeatherKind::Snow;
  s.mascot = true;
  run(state, s, "budget 0.3 ms, 0 allocations");
}
BENCHMARK(BM_SimSnow4KWithMascot)->Unit(benchmark::kMicrosecond);

// The storm with every decoration on: the custom strands cut by the 24 windows and the taskbar every
// frame, 24 fireflies, up to 14 drops on the glass, the garland and the puddles on the water pile.
void BM_SimStorm4KEveryDecoration(benchmark::State& state) {
  Setup s;
  s.decorations = true;
  run(state, s, "budget 0.3 ms, 0 allocations");
}
BENCHMARK(BM_SimStorm4KEveryDecoration)->Unit(benchmark::kMicrosecond);

// Snow with every decoration and Tobbo: the snowman, the tree, the toys and the train on the pile.
void BM_SimSnow4KEveryDecorationWithMascot(benchmark::State& state) {
  Setup s;
  s.weather = WeatherKind::Snow;
  s.decorations = true;
  s.mascot = true;
  run(state, s, "budget 0.3 ms, 0 allocations");
}
BENCHMARK(BM_SimSnow4KEveryDecorationWithMascot)->Unit(benchmark::kMicrosecond);

// The storm with a creature scene of 15 on the 4K monitor, the pointer sweeping over it and clicking:
// the simulation's budget must still hold.
void BM_SimStorm4KWithKoi(benchmark::State& state) {
  Setup s;
  s.animals = AnimalKind::Koi;
  run(state, s, "budget 0.3 ms, 0 allocations");
}
BENCHMARK(BM_SimStorm4KWithKoi)->Unit(benchmark::kMicrosecond);

void BM_SimStorm4KWithJellyfish(benchmark::State& state) {
  Setup s;
  s.animals = AnimalKind::Jellyfish;
  run(state, s, "budget 0.3 ms, 0 allocations");
}
BENCHMARK(BM_SimStorm4KWithJellyfish)->Unit(benchmark::kMicrosecond);

// 36 neon fish flocking (every fish against every other), pushed by the 24 windows.
void BM_SimStorm4KWithNeonFish(benchmark::State& state) {
  Setup s;
  s.animals = AnimalKind::NeonSchool;
  run(state, s, "budget 0.3 ms, 0 allocations");
}
BENCHMARK(BM_SimStorm4KWithNeonFish)->Unit(benchmark::kMicrosecond);

// The songbirds perch on the 24 windows' tops, which the storm's ledges share.
void BM_SimStorm4KWithSongbirds(benchmark::State& state) {
  Setup s;
  s.animals = AnimalKind::Songbirds;
  run(state, s, "budget 0.3 ms, 0 allocations");
}
BENCHMARK(BM_SimStorm4KWithSongbirds)->Unit(benchmark::kMicrosecond);

void BM_SimStorm4KWithButterflies(benchmark::State& state) {
  Setup s;
  s.animals = AnimalKind::Butterflies;
  run(state, s, "budget 0.3 ms, 0 allocations");
}
BENCHMARK(BM_SimStorm4KWithButterflies)->Unit(benchmark::kMicrosecond);

// Three kittens and twelve frogs, the kittens perching on the 24 windows.
void BM_SimStorm4KWithKitten(benchmark::State& state) {
  Setup s;
  s.animals = AnimalKind::Kitten;
  run(state, s, "budget 0.3 ms, 0 allocations");
}
BENCHMARK(BM_SimStorm4KWithKitten)->Unit(benchmark::kMicrosecond);

// The creature scenes alone, without weather or windows, for their own share of the frame.
void BM_SimCreatures4K(benchmark::State& state) {
  Setup s;
  s.weather = WeatherKind::Off;
  s.windows = 6;
  s.animals = static_cast<AnimalKind>(state.range(0));
  run(state, s, "for comparison: 1 koi, 2 jellyfish, 3 songbirds, 4 butterflies, 5 kitten, 6 neon fish");
}
BENCHMARK(BM_SimCreatures4K)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_SimLightRain1080p(benchmark::State& state) {
  Setup s;
  s.weather = WeatherKind::LightRain;
  s.intensity = 100;
  s.width = 1920;
  s.height = 1080;
  run(state, s, "budget 0.05 ms, 0 allocations");
}
BENCHMARK(BM_SimLightRain1080p)->Unit(benchmark::kMicrosecond);

// Cost against the particle count: a 4K storm at intensities 25, 50, 100 and 200.
void BM_SimStormByIntensity(benchmark::State& state) {
  Setup s;
  s.intensity = static_cast<std::uint16_t>(state.range(0));
  run(state, s, "linear in the particle count");
}
BENCHMARK(BM_SimStormByIntensity)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// Cost against the number of monitors: 1, 2 and 4 monitors of 4K in a storm at intensity 200.
void BM_SimStormByMonitors(benchmark::State& state) {
  Setup s;
  s.monitors = static_cast<int>(state.range(0));
  run(state, s, "linear in the monitor count");
}
BENCHMARK(BM_SimStormByMonitors)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// Snow, the kind with the most work per particle (sway and spin), after half a minute: the window tops
// carry their ledges.
void BM_SimSnow4K(benchmark::State& state) {
  Setup s;
  s.weather = WeatherKind::Snow;
  s.warm_up_frames = 60 * 30;
  run(state, s, "for comparison");
}
BENCHMARK(BM_SimSnow4K)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velta
