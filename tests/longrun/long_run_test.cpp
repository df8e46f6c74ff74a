// One simulated hour of the animation process through run_frame, at 60 frames per second on one
// 1920 x 1080 monitor. The settings rotate through every scene (each weather in both styles, piles and
// ledges, the mascot, each creature scene, the decorations, rest mode) while application windows come,
// move, are jerked and go and the pointer moves and clicks. The first minute visits every scene briefly;
// then each scene runs twice more: with every clock started 30 days in, and with every clock and phase
// just before the point where it turns over. Asserted: no heap allocation in any frame after the first
// simulated minute, every bounded list within its bound, every particle and creature on its monitor, and
// no periodic brightness, position or sound level that jumps between two frames by more than its normal
// change in one frame. The figures go to the build folder's artefacts/longrun/figures.txt, which
// scripts/test prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "core/app/event_dispatch.h"
#include "core/app/frame_driver.h"
#include "core/app/pacing.h"
#include "core/app/rest_mode.h"
#include "core/audio/builtin_clips.h"
#include "core/audio/channel.h"
#include "core/audio/dsp.h"
#include "core/audio/engine.h"
#include "core/draw/decorations/decorations_drawing.h"
#include "core/settings/config.h"
#include "core/sim/mascot/atlas.h"
#include "core/sim/mascot/mascot.h"
#include "core/sim/scene.h"
#include "tests/core/quiet_event_host.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

constexpr std::int64_t kFrequency = 60'000'000;
constexpr std::int64_t kTick = kFrequency / 60;  // exact: one frame at 60 fps
constexpr float kDt = 1.0f / 60;
constexpr double kDay = 86'400;
constexpr int kWidth = 1920, kHeight = 1080, kTaskbarTop = 1040;
// 24 scenes: 150 frames each in the first minute, then 4,425 frames (73.75 s) in each of the two passes.
constexpr int kWarmUpFrames = 150;
constexpr int kFramesPerSegment = 4'425;
constexpr int kAudioFramesPerFrame = 64;  // of the 800 a frame lasts: the levels' steps, not real time
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// ---- the platform, playing a quiet machine that allocates nothing per frame ----

struct NoRenderer : SceneRenderer {};

class FrameChecks;

class LongRunHost final : public AppHost {
 public:
  std::int64_t now = 0;
  std::vector<WindowRect> windows;  // what every monitor reports this frame
  PointerReading pointer;
  FrameChecks* checks = nullptr;
  std::unique_ptr<AudioReceiver> audio;
  std::shared_ptr<AudioFlags> audio_flags;

  std::int64_t counter_now() override { return now; }
  bool window_alive(const MonitorScene&) override { return true; }
  bool ensure_renderer(MonitorScene& scene, bool) override {
    if (!scene.renderer) scene.renderer = std::make_unique<NoRenderer>();
    return true;
  }
  Status draw_frame(MonitorScene& scene, const FrameScene& frame) override;
  Status present_blank_frame(MonitorScene&) override { return {}; }
  void destroy_overlay_window(MonitorScene&) override {}
  bool arm_frame_timer(std::int64_t) override { return true; }
  void start_retry_timer() override {}
  void set_poll_timer(bool) override {}
  void show_error_pause() override {}
  void show_sound_failure() override {}
  bool start_audio_thread(AudioThreadStart start) override {
    audio = std::move(start.receiver);
    audio_flags = start.flags;
    return true;
  }
  PointerReading read_pointer() override { return pointer; }
  bool mascot_atlas_loaded(const MonitorScene&) override { return true; }
  Status load_mascot_atlas(MonitorScene&) override { return {}; }
  // Rest mode sees a user who has been away for an hour and touches nothing.
  std::optional<std::uint64_t> idle_milliseconds() override { return 3'600'000; }
  LocalTime local_time() override { return {}; }
  bool move_to_layer(MonitorScene& scene, LayerMode layer) override {
    scene.layer.mode = layer;
    return true;
  }
  void collect_window_rects(std::span<const std::uint64_t>, const ScreenRect&, std::vector<WindowRect>& out) override {
    out.assign(windows.begin(), windows.end());
  }
};

// ---- the scenes ----

struct Segment {
  const char* name;
  OptionValues settings;
  bool rest = false;
  bool mascot = false;  // Tobbo is asked out at the start
};

OptionValues base_settings() {
  OptionValues o = default_options();
  o.weather = WeatherKind::Off;
  o.sound_on = true;
  o.volume = 60;
  o.pile_taskbar = false;
  o.pile_windows = false;
  o.fairy_lights = FairyLights::Off;
  o.fireflies = false;
  o.garland = false;
  o.glass_drops = false;
  o.pile_decorations = false;
  o.diagnostics = false;
  o.animals = AnimalKind::Off;
  o.layer = ScreenLayer::AboveAll;  // window tops catch the weather
  return o;
}

std::vector<Segment> segments() {
  std::vector<Segment> out;
  const WeatherKind weathers[] = {WeatherKind::Off,  WeatherKind::LightRain, WeatherKind::HeavyRain,
                                  WeatherKind::Storm, WeatherKind::Snow,     WeatherKind::Autumn,
                                  WeatherKind::Starfall};
  const char* names[] = {"no weather", "light rain", "heavy rain", "storm", "snow", "autumn", "starfall"};
  for (const VisualStyle style : {VisualStyle::Realistic, VisualStyle::Economy}) {
    for (std::size_t i = 0; i < std::size(weathers); ++i) {
      OptionValues o = base_settings();
      o.style = style;
      o.weather = weathers[i];
      o.lightning = true;
      o.intensity = 150;
      // Piles on the taskbar and on the window tops while it snows or the leaves fall, and shaken off.
      o.pile_taskbar = o.pile_windows = o.shake_windows = true;
      o.glass_drops = true;
      out.push_back({names[i], o});
    }
  }
  const AnimalKind animals[] = {AnimalKind::Koi,         AnimalKind::Jellyfish, AnimalKind::Songbirds,
                                AnimalKind::Butterflies, AnimalKind::Kitten,    AnimalKind::NeonSchool};
  const char* animal_names[] = {"koi pond", "jellyfish", "songbirds", "butterflies", "kitten", "neon school"};
  for (std::size_t i = 0; i < std::size(animals); ++i) {
    OptionValues o = base_settings();
    o.style = i % 2 == 0 ? VisualStyle::Realistic : VisualStyle::Economy;
    o.weather = WeatherKind::Snow;
    o.animals = animals[i];
    o.animal_count = 15;
    o.animals_interactive = true;
    out.push_back({animal_names[i], o});
  }
  {
    OptionValues o = base_settings();
    o.weather = WeatherKind::Snow;
    o.pile_taskbar = true;
    o.mascot_animations = true;
    o.mascot_interactive = true;
    out.push_back({"mascot", o, false, true});
  }
  {
    OptionValues o = base_settings();
    o.weather = WeatherKind::Snow;
    o.pile_taskbar = o.pile_decorations = true;
    o.fairy_lights = FairyLights::Colorful;
    o.fairy_lights_position = FairyLightsPosition::Top;
    o.fireflies = o.garland = true;
    out.push_back({"decorations, lights on top", o});
    o.weather = WeatherKind::HeavyRain;
    o.glass_drops = true;
    o.fairy_lights = FairyLights::WarmWhite;
    o.fairy_lights_position = FairyLightsPosition::Custom;  // cut by the windows that come and go
    out.push_back({"decorations, own strands", o});
  }
  {
    OptionValues o = base_settings();
    o.weather = WeatherKind::LightRain;
    o.fairy_lights = FairyLights::Colorful;
    o.fairy_lights_position = FairyLightsPosition::Taskbar;
    o.fireflies = true;
    out.push_back({"rest mode", o, true});
  }
  return out;
}

// ---- the outside world: windows and the pointer ----

// Application windows over a segment: one dragged smoothly to and fro, one that comes, is jerked, shaken
// and goes, one that slides down for a while.
void script_windows(int frame, std::vector<WindowRect>& windows) {
  windows.clear();
  const double t = frame / 60.0;
  const double x = 300 + 250 * std::sin(0.4 * t);
  windows.push_back({0x101, static_cast<float>(x), 300, 700, 420, 0});
  if (t >= 10 && t < 40) {
    float wx = 1100;
    if (t >= 20) wx += 60;                                   // jerked by 60 px in one frame
    if (t >= 30 && t < 32) wx += (frame % 6 < 3) ? 25 : -25;  // shaken back and forth
    windows.push_back({0x102, wx, 500, 600, 360, 0});
  }
  if (t >= 50 && t < 65) windows.push_back({0x103, 200, static_cast<float>(100 + 2 * (frame % 900)), 500, 300, 0});
}

// The pointer: a slow figure over the screen, with a click every seven seconds.
void script_pointer(int frame, PointerReading& p) {
  const double t = frame / 60.0;
  p.x = static_cast<std::int32_t>(960 + 800 * std::sin(0.23 * t));
  p.y = static_cast<std::int32_t>(700 + 300 * std::sin(0.31 * t + 1));
  p.left_down = frame % 420 == 200;
}

// ---- what every frame is checked for ----

// The values of a list in the last frame. They are compared only once the list has kept its length for
// a frame: what is born starts from its own first value (a firefly at 0.4) and takes it up in its first
// step.
template <class T, std::size_t N>
struct Samples {
  std::array<T, N> values{};
  std::size_t count = 0;
  bool valid = false;
  bool steady = false;

  bool comparable(std::size_t n) const { return valid && steady && count == n; }
  void keep(std::size_t n) {
    steady = valid && count == n;
    count = n;
    valid = true;
  }
};

struct Figures {
  std::uint64_t frames = 0;
  std::uint64_t checked_frames = 0;  // after the first minute
  std::uint64_t allocations_after_first_minute = 0;
  std::uint64_t allocations_first_minute = 0;
  std::uint64_t particles_max = 0;
  float particle_margin = 0;    // furthest any particle lay outside the monitor, pixels
  float particle_excess = -1e9f;  // furthest beyond the weather's spawn margins (negative: inside)
  float creature_margin = 0;    // likewise for creatures
  float bulb_step = 0;          // largest change of a bulb's brightness between two frames
  float firefly_step = 0;
  float pad_step = 0;           // largest step of a lily pad (koi pond, frogs), pixels
  float home_step = 0;          // of a neon layer's home point
  float gust_step = 0;          // of the wind's gust level between two frames
  float ramp_step = 0;          // of the master, weather and lo-fi levels
  double clock_error = 0;       // the application clock against the frames counted
  std::size_t lists_over_bound = 0;
  double cpu_seconds = 0;
};

struct Bound {
  const char* what;
  std::size_t size, bound;
};

class FrameChecks {
 public:
  explicit FrameChecks(Figures& figures) : figures_(figures) {}

  // What a segment showed, so that it is known to have run.
  struct Shown {
    std::size_t frames = 0, particles = 0, last_particles = 0, bulbs = 0, rest_frames = 0, creature_frames = 0,
                ledges = 0;
  };
  Shown shown;

  void on_frame(const MonitorScene& scene, const FrameScene& frame) {
    scene_ = &scene;
    frame_ = &frame;
    drawn_ = true;
    ++shown.frames;
    shown.particles = std::max(shown.particles, frame.particles.size());
    shown.last_particles = frame.particles.size();
    if (frame.rest) ++shown.rest_frames;
    if (frame.koi || frame.jellyfish || frame.songbirds || frame.butterflies || frame.kitten || frame.fish_school)
      ++shown.creature_frames;
    if (frame.ledges) shown.ledges = std::max(shown.ledges, frame.ledges->size());
    if (frame.decorations) shown.bulbs = std::max(shown.bulbs, frame.decorations->bulbs.size());
    // The drawing input, while it exists: the decorations' bulbs and fireflies.
    if (frame.decorations) {
      sample(frame.decorations->bulbs, bulbs_, [](const FairyBulb& b) { return b.brightness; }, bulb_bound,
             figures_.bulb_step, "bulb");
      sample(frame.decorations->fireflies, fireflies_, [](const Firefly& f) { return f.brightness; }, firefly_bound,
             figures_.firefly_step, "firefly");
    } else {
      bulbs_.valid = fireflies_.valid = false;
    }
  }

  // After each frame: the lists, the places, the periodic values.
  void after_frame(const Segment& segment) {
    if (!drawn_ || !scene_) return;
    drawn_ = false;
    const MonitorScene& s = *scene_;
    check_bounds(s, segment);
    check_places(s);
    check_pads(s);
  }

  // Changes of the same values between two frames are only compared within a segment, on the same
  // lists: at a change of scene everything starts again.
  void restart() {
    bulbs_.valid = fireflies_.valid = false;
    koi_pads_.valid = frog_pads_.valid = homes_.valid = false;
  }

  float bulb_bound = 0;     // per frame
  float firefly_bound = 0;  // per frame

 private:
  // The value of every item of the list against the last frame's, when the list kept its length.
  template <class List, std::size_t N, class Get>
  void sample(const List& list, Samples<float, N>& s, Get get, float limit, float& largest, const char* what) {
    const std::size_t n = std::min(list.size(), N);
    if (s.comparable(n)) {
      for (std::size_t i = 0; i < n; ++i) {
        const float step = std::fabs(get(list[i]) - s.values[i]);
        largest = std::max(largest, step);
        EXPECT_LE(step, limit) << what << " " << i;
      }
    }
    for (std::size_t i = 0; i < n; ++i) s.values[i] = get(list[i]);
    s.keep(n);
  }

  void bound(const char* what, std::size_t size, std::size_t limit) {
    if (size <= limit) return;
    ++figures_.lists_over_bound;
    ADD_FAILURE() << what << ": " << size << " over its bound " << limit;
  }

  void check_bounds(const MonitorScene& s, const Segment& segment) {
    figures_.particles_max = std::max<std::uint64_t>(figures_.particles_max, s.weather.sprites.size());
    bound("particles", s.weather.sprites.size(), kMaxParticles);
    bound("particle motions", s.weather.motions.size(), s.weather.sprites.size());
    bound("drips", s.surfaces.drips.size(), 120);
    bound("ledge piles", s.surfaces.ledges.size(), 32);
    bound("fireflies", s.decorations.fireflies.size(), kMaxFireflies);
    bound("glass drops", s.decorations.glass_drops.size(), kMaxGlassDropsInStorm);
    // The chosen creature scene's lists, by its own reduced flag (the others are neither stepped nor drawn).
    const CreatureScenes& c = s.creatures;
    switch (segment.settings.animals) {
      case AnimalKind::Koi:
        bound("koi", c.koi.koi.size(), 15);
        bound("koi ripples", c.koi.ripples.size(), c.koi.reduced ? 18 : 40);
        bound("koi pellets", c.koi.pellets.size(), 32);
        break;
      case AnimalKind::Jellyfish:
        bound("jellyfish", c.jellyfish.jellies.size(), 15);
        bound("jellyfish sparks", c.jellyfish.sparks.size(), c.jellyfish.reduced ? 24 : 64);
        bound("jellyfish rings", c.jellyfish.rings.size(), 18);
        break;
      case AnimalKind::Songbirds:
        bound("songbirds", c.songbirds.birds.size(), 15);
        bound("seeds", c.songbirds.seeds.size(), c.songbirds.reduced ? 12 : 24);
        bound("song notes", c.songbirds.notes.size(), c.songbirds.reduced ? 8 : 18);
        break;
      case AnimalKind::Butterflies:
        bound("butterflies", c.butterflies.butterflies.size(), 15);
        bound("dust", c.butterflies.dust.size(), c.butterflies.reduced ? 12 : 32);
        bound("blossoms", c.butterflies.blossoms.size(), c.butterflies.reduced ? 3 : 6);
        break;
      case AnimalKind::Kitten: {
        const bool e = c.kitten.economy;
        bound("kittens", c.kitten.kittens.size(), 3);
        bound("frogs", c.kitten.frogs.size(), 12);
        bound("glowflies", c.kitten.glowflies.size(), e ? 3 : 6);
        bound("yarn", c.kitten.yarn.size(), e ? 2 : 4);
        bound("water rings", c.kitten.rings.size(), e ? 8 : 18);
        bound("kitten marks", c.kitten.marks.size(), e ? 10 : 24);
        break;
      }
      case AnimalKind::NeonSchool: {
        const bool e = c.fish.economy;
        bound("neon fish", c.fish.fish.size(), 36);
        bound("glow pellets", c.fish.pellets.size(), e ? 3 : 6);
        bound("school rings", c.fish.rings.size(), e ? 6 : 14);
        bound("bubbles", c.fish.bubbles.size(), e ? 10 : 28);
        bound("trail sparkles", c.fish.sparkles.size(), e ? 16 : 42);
        break;
      }
      case AnimalKind::Off: break;
    }
    bound("window rectangles", s.window_rects.size(), 8);
  }

  // How far outside the monitor a point lies (0 inside).
  static float outside(float x, float y) {
    const float dx = std::max({0.0f, -x, x - static_cast<float>(kWidth)});
    const float dy = std::max({0.0f, -y, y - static_cast<float>(kHeight)});
    return std::max(dx, dy);
  }

  void check_places(const MonitorScene& s) {
    // Particles start anywhere over the monitor or just above it, and beyond its sides in the margins that
    // the wind's slant needs; one that leaves them is made again.
    const WeatherSim& w = s.weather;
    float p = 0, excess = 0;
    for (const ParticleSprite& sprite : w.sprites) {
      if (!std::isfinite(sprite.x) || !std::isfinite(sprite.y)) {
        ADD_FAILURE() << "a particle that is not a number";
        p = excess = 1e9f;
        break;
      }
      p = std::max(p, outside(sprite.x, sprite.y));
      const float room = 2 * sprite.size + 40;
      excess = std::max({excess, -w.left_margin - room - sprite.x, sprite.x - (w.width + w.right_margin + room),
                         -room - sprite.y, sprite.y - (w.height + room)});
    }
    figures_.particle_margin = std::max(figures_.particle_margin, p);
    figures_.particle_excess = std::max(figures_.particle_excess, excess);
    float c = 0;
    const auto place = [&c](float x, float y) { c = std::max(c, std::isfinite(x + y) ? outside(x, y) : 1e9f); };
    const CreatureScenes& k = s.creatures;
    for (const Koi& f : k.koi.koi) place(f.spine[0].x, f.spine[0].y);
    for (const Jelly& j : k.jellyfish.jellies) place(j.x, j.y);
    for (const Songbird& b : k.songbirds.birds) place(b.x, b.y);
    for (const Butterfly& b : k.butterflies.butterflies) place(b.x, b.y);
    for (const Kitten& t : k.kitten.kittens) place(t.x, t.y);
    for (const Frog& f : k.kitten.frogs) place(f.x, f.y);
    for (const NeonFish& n : k.fish.fish) place(n.x, n.y);
    figures_.creature_margin = std::max(figures_.creature_margin, c);
  }

  void check_pads(const MonitorScene& s) {
    step_points(s.creatures.koi.pads, koi_pads_, 0.6f);   // 5.5 x 0.35 and 4 x 0.27 px/s: 0.04 px
    step_points(s.creatures.kitten.pads, frog_pads_, 0.6f);  // drift and bob: under 0.06 px, dips apart
    // The neon layers' home points: at most 0.32 W x 0.34 px/s across.
    std::array<SchoolPoint, 3> homes{};
    for (std::uint8_t layer = 0; layer < 3; ++layer) homes[layer] = fish_layer_home(s.creatures.fish, layer);
    if (homes_.comparable(3) && s.creatures.fish.width > 0) {
      for (std::size_t i = 0; i < 3; ++i) {
        const float step = std::max(std::fabs(homes[i].x - homes_.values[i].x), std::fabs(homes[i].y - homes_.values[i].y));
        figures_.home_step = std::max(figures_.home_step, step);
        EXPECT_LE(step, 0.32f * static_cast<float>(kWidth) * 0.34f * kDt * 1.05f) << "neon home " << i;
      }
    }
    std::copy(homes.begin(), homes.end(), homes_.values.begin());
    homes_.keep(3);
  }

  static float dip_of(const LilyPad&) { return 0; }
  static float dip_of(const FrogPad& p) { return p.dip; }

  template <class Pads, std::size_t N>
  void step_points(const Pads& pads, Samples<SchoolPoint, N>& s, float limit) {
    const std::size_t n = std::min(pads.size(), N);
    if (s.comparable(n)) {
      for (std::size_t i = 0; i < n; ++i) {
        const float step = std::max(std::fabs(pads[i].x - s.values[i].x), std::fabs(pads[i].y - s.values[i].y));
        // A frog landing on a pad or leaving it dips it by 4.2 px at once, by design.
        if (dip_of(pads[i]) > 0.05f) continue;
        figures_.pad_step = std::max(figures_.pad_step, step);
        EXPECT_LE(step, limit) << "lily pad " << i;
      }
    }
    for (std::size_t i = 0; i < n; ++i) s.values[i] = {pads[i].x, pads[i].y};
    s.keep(n);
  }

  Figures& figures_;
  const MonitorScene* scene_ = nullptr;
  const FrameScene* frame_ = nullptr;
  bool drawn_ = false;
  Samples<float, 128> bulbs_;
  Samples<float, kMaxFireflies> fireflies_;
  Samples<SchoolPoint, 8> koi_pads_;
  Samples<SchoolPoint, 8> frog_pads_;
  Samples<SchoolPoint, 3> homes_;
};

Status LongRunHost::draw_frame(MonitorScene& scene, const FrameScene& frame) {
  if (checks) checks->on_frame(scene, frame);
  return {};
}

// The audio thread's engine, fed what the frames sent and rendered for a few sample frames per frame:
// the wind's gust and the main levels must move smoothly.
class SoundChecks {
 public:
  explicit SoundChecks(Figures& figures)
      : figures_(figures), engine_(make_audio_engine(kAudioThreadSeed, calibrate_noise_gains(), builtin_lofi_clips())) {
    buffer_.resize(2 * kAudioFramesPerFrame);
  }

  void after_frame(LongRunHost& host, bool compare) {
    if (!host.audio) return;
    for (;;) {
      const ReceiveResult r = host.audio->receive_until(std::chrono::steady_clock::now());
      if (r.status != ReceiveStatus::Message) break;
      if (is_settings_message(r.message)) {
        audio_update_params(engine_, settings_of(r.message));
      } else {
        audio_handle_event(engine_, r.message);
      }
    }
    const Levels before = levels();
    render_audio(engine_, buffer_.data(), kAudioFramesPerFrame);
    const Levels after = levels();
    if (!compare) return;
    // The gust moves with two slow waves, retuned every 32 sample frames: at most 2 pi x 32 / 48,000 x
    // (0.6 / 7 + 0.4 / 13) of the depth per retune.
    const float per_retune = kTwoPi * 32.0f / engine_.sample_rate * (0.6f / 7 + 0.4f / 13);
    // The depth itself ramps after a change of the settings; the waves' sum stays within -1..1.
    const float depth_change = std::fabs(after.depth - before.depth);
    const float gust_bound =
        per_retune * (kAudioFramesPerFrame / 32 + 1) * std::max(after.depth, before.depth) + depth_change;
    const float gust = std::fabs(after.gust - before.gust);
    figures_.gust_step = std::max(figures_.gust_step, gust);
    EXPECT_LE(gust, gust_bound * 1.05f + 1e-6f) << "the wind's gust jumped";
    for (std::size_t i = 0; i < before.ramps.size(); ++i) {
      const float step = std::fabs(after.ramps[i] - before.ramps[i]);
      figures_.ramp_step = std::max(figures_.ramp_step, step);
      // A ramp moves by its step per sample frame (the step may change with a message), give or take the
      // rounding of 64 float additions.
      const float limit = std::max(std::fabs(after.steps[i]), std::fabs(before.steps[i])) * kAudioFramesPerFrame;
      EXPECT_LE(step, limit + 1e-5f) << "sound level " << i;
    }
  }

  // The phases of the wind's waves just before they turn over, and the thunder's clock near its cap.
  void near_wraps() {
    engine_.wind.phase_a = engine_.wind.phase_b = kTwoPi - 1e-3f;
    engine_.since_thunder = 999'990.0f;
  }

 private:
  struct Levels {
    float gust = 0;
    float depth = 0;
    std::array<float, 4> ramps{};
    std::array<float, 4> steps{};
  };
  Levels levels() const {
    Levels l;
    l.gust = engine_.wind.gust;
    l.depth = engine_.wind_depth.current;
    const Ramp* ramps[] = {&engine_.master, &engine_.weather_layer, &engine_.lofi_gain, &engine_.wind_gain};
    for (std::size_t i = 0; i < 4; ++i) {
      l.ramps[i] = ramps[i]->current;
      l.steps[i] = ramps[i]->step;
    }
    return l;
  }

  Figures& figures_;
  AudioEngine engine_;
  std::vector<float> buffer_;
};

// Every scene clock 30 days in, or (second pass) every clock at the old hour's turn and every phase just
// before it turns over.
void set_clocks(AppState& app, bool near_wraps) {
  const double clock = near_wraps ? 3'600.0 - 1 : 30 * kDay;
  app.pacing.clock = near_wraps ? 3'600.0 - 1 : 30 * kDay;
  const float just_under_turn = kTwoPi - 0.01f;
  for (MonitorScene& s : app.scenes) {
    s.decorations.clock = clock;
    s.surfaces.clock = clock;
    CreatureScenes& c = s.creatures;
    c.koi.clock = c.jellyfish.clock = c.songbirds.clock = c.butterflies.clock = c.fish.clock = clock;
    if (!near_wraps) continue;
    for (Firefly& f : s.decorations.fireflies) f.phase = 2000 * std::numbers::pi_v<float> - 0.01f;
    for (FrogPad& p : c.kitten.pads) p.drift_phase = 20 * std::numbers::pi_v<float> - 0.01f;
    for (Blossom& b : c.butterflies.blossoms) b.phase = 40 * std::numbers::pi_v<float> - 0.01f;
    for (ParticleMotion& m : s.weather.motions) m.sway_phase = just_under_turn;
    for (Koi& k : c.koi.koi) k.swim_phase = just_under_turn;
    for (Kitten& k : c.kitten.kittens) k.walk_phase = k.idle_phase = just_under_turn;
    for (Songbird& b : c.songbirds.birds) b.bob_phase = b.wing_phase = just_under_turn;
    for (NeonFish& n : c.fish.fish) n.tail_phase = just_under_turn;
    s.pile.phase = just_under_turn;
  }
}

std::string figures_path() {
  const std::filesystem::path dir = std::filesystem::path(VELTA_ARTEFACT_DIR) / "longrun";
  std::filesystem::create_directories(dir);
  return (dir / "figures.txt").string();
}

TEST(LongRun, AnHourOfEveryScene) {
  // The settings folder (rest mode writes its backdrop picture there) is a scratch folder.
  testing::ScratchDir folder;
  testing::ScopedEnv appdata("APPDATA", folder.path());
  const std::clock_t cpu_start = std::clock();
  Figures figures;
  const std::vector<Segment> plan = segments();
  ASSERT_EQ(plan.size() * (kWarmUpFrames + 2 * kFramesPerSegment), 3600u * 60) << "one simulated hour in all";

  LongRunHost host;
  testing::QuietEventHost events;
  FrameChecks checks(figures);
  SoundChecks sound(figures);
  // The fastest a bulb's brightness changes: 0.58 x 1.4 x 0.5 x 2.1 per second; a firefly's,
  // 0.94 x 2.4 x 0.5 x its rate, at most 2.2.
  checks.bulb_bound = 0.58f * 1.4f * 0.5f * 2.1f * kDt * 1.01f;
  checks.firefly_bound = 0.94f * 2.4f * 0.5f * 2.2f * kDt * 1.01f;
  host.checks = &checks;
  host.windows.reserve(8);

  AppState app;
  app.settings = plan.front().settings;
  app.pacing.frequency = kFrequency;
  app.control_window = 77;
  MonitorRecord monitor;
  monitor.info.monitor = 1;
  monitor.info.rect = {0, 0, kWidth, kHeight};
  monitor.info.primary = true;
  monitor.taskbar_top = kTaskbarTop;
  app.scenes = build_monitor_scenes(app.settings, false, {}, {&monitor, 1});
  for (MonitorScene& scene : app.scenes) {
    scene.layer.window = 0x2000;
    scene.layer.mode = LayerMode::AboveAll;
  }
  init_tobbo_walk(app.walk, std::get<AtlasDescription>(parse_atlas_description()), app.settings);
  app.mascot_request.kind = AnimationKind::None;
  app.pacing.next_deadline = first_deadline(0, kTick);
  apply_settings(app, host, events, app.settings);

  std::uint64_t frame_number = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const bool near_wraps = pass == 2;
    const int frames = pass == 0 ? kWarmUpFrames : kFramesPerSegment;
    for (const Segment& segment : plan) {
      SCOPED_TRACE(std::string(segment.name) + (near_wraps ? ", clocks before their turn" : ", clocks 30 days in"));
      if (app.rest.active) leave_rest_mode(app, host, false);
      apply_settings(app, host, events, segment.settings);
      if (segment.rest) enter_rest_mode(app, host, events, RestKind::Rest);
      if (segment.mascot) app.mascot_request = {AnimationKind::Sled, 1.0f};
      checks.restart();
      checks.shown = {};
      bool mascot_seen = false;
      for (int f = 0; f < frames; ++f, ++frame_number) {
        // The clocks are moved once the scene's lists exist (its first frame fills them); comparisons
        // start two frames later.
        if (f == 1) {
          set_clocks(app, near_wraps);
          if (near_wraps) sound.near_wraps();
        }
        script_windows(f, host.windows);
        script_pointer(f, host.pointer);
        host.now += kTick;
        const double clock_before = app.pacing.clock;
        const std::size_t allocations = bench::allocation_count();
        (void)run_frame(app, host);
        const std::size_t made = bench::allocation_count() - allocations;
        const bool after_first_minute = frame_number >= 60 * 60;
        (after_first_minute ? figures.allocations_after_first_minute : figures.allocations_first_minute) += made;
        if (after_first_minute) {
          ++figures.checked_frames;
          EXPECT_EQ(made, 0u) << "frame " << f << " of the segment allocated";
        }
        figures.clock_error = std::max(figures.clock_error, std::fabs(app.pacing.clock - clock_before - 1.0 / 60));
        checks.after_frame(segment);
        mascot_seen = mascot_seen || app.walk.state != kMascotHidden;
        if (f <= 1) checks.restart();
        sound.after_frame(host, f > 2);
        if (::testing::Test::HasFailure() && figures.lists_over_bound > 20) return;  // no flood of failures
      }
      // The scene really ran: every frame drawn, with what it is made of.
      const FrameChecks::Shown& shown = checks.shown;
      const OptionValues& o = segment.settings;
      EXPECT_EQ(shown.frames, static_cast<std::size_t>(frames));
      if (o.weather != WeatherKind::Off) {
        EXPECT_GT(shown.last_particles, 0u);
      }
      EXPECT_EQ(shown.creature_frames, o.animals == AnimalKind::Off ? 0u : static_cast<std::size_t>(frames));
      EXPECT_EQ(shown.rest_frames > 0, segment.rest);
      if (o.fairy_lights != FairyLights::Off) {
        EXPECT_GT(shown.bulbs, 0u);
      }
      if (segment.mascot) {
        EXPECT_TRUE(mascot_seen);
      }
      if (pass > 0 && o.pile_windows && (o.weather == WeatherKind::Snow || o.weather == WeatherKind::Autumn)) {
        EXPECT_GT(shown.ledges, 0u) << "snow or leaves on the window tops";
      }
    }
  }
  figures.frames = frame_number;
  figures.cpu_seconds = double(std::clock() - cpu_start) / CLOCKS_PER_SEC;

  EXPECT_EQ(figures.frames, 3600u * 60);
  EXPECT_EQ(figures.allocations_after_first_minute, 0u);
  EXPECT_EQ(figures.lists_over_bound, 0u);
  EXPECT_LE(figures.particle_excess, 0.0f) << "particles stay on the monitor and its spawn margins";
  EXPECT_LE(figures.creature_margin, 1.0f) << "creatures stay on the monitor";
  EXPECT_LE(figures.clock_error, 1e-6);

  std::ofstream out(figures_path());
  char line[512];
  std::snprintf(line, sizeof line,
                "%llu frames (one hour at 60 fps, 1920 x 1080) in %.1f s of CPU; heap allocations in frames after the "
                "first minute: %llu (first minute: %llu)\n",
                static_cast<unsigned long long>(figures.frames), figures.cpu_seconds,
                static_cast<unsigned long long>(figures.allocations_after_first_minute),
                static_cast<unsigned long long>(figures.allocations_first_minute));
  out << line;
  std::snprintf(line, sizeof line,
                "lists over their bound: %zu; most particles %llu; furthest outside the monitor: particles %.1f px "
                "(%.1f px beyond the weather's spawn margins), creatures %.1f px\n",
                figures.lists_over_bound, static_cast<unsigned long long>(figures.particles_max),
                figures.particle_margin, std::max(figures.particle_excess, 0.0f), figures.creature_margin);
  out << line;
  std::snprintf(line, sizeof line,
                "largest change between two frames: bulb %.4f (bound %.4f), firefly %.4f (bound %.4f), lily pad %.3f px, "
                "neon home %.2f px, wind gust %.6f, sound level %.6f; application clock off by %.2g s\n",
                figures.bulb_step, checks.bulb_bound, figures.firefly_step, checks.firefly_bound, figures.pad_step,
                figures.home_step, figures.gust_step, figures.ramp_step, figures.clock_error);
  out << line;
}

}  // namespace
}  // namespace velta
