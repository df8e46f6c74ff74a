// Rest mode's state machine: entering and leaving it, the grace and the input test, the idle start and
// its hold-off after a lock, the display kept awake, the windows above all and taking the mouse, and the
// frame driver's part (the texts and backdrop in every frame, nothing drawn after a lock).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "core/app/frame_driver.h"
#include "core/app/pacing.h"
#include "core/app/rest_mode.h"
#include "tests/core/fake_app_host.h"
#include "tests/core/quiet_event_host.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::FakeAppHost;
using testing::test_scene;

constexpr std::int64_t kFreq = 10'000'000;
constexpr float kFrame = 1.0f / 60;

// The fake host with rest mode's readings and calls.
class RestHost : public FakeAppHost {
 public:
  std::optional<std::uint64_t> idle = 0;
  std::optional<Point> cursor = Point{500, 400};
  std::vector<std::uint8_t> keys_down;
  LocalTime time{2024, 3, 4, 3, 14, 5, 9};
  std::vector<bool> execution_states;
  int locks = 0;
  int key_polls = 0;
  bool move_ok = true;
  std::vector<std::pair<std::uintptr_t, LayerMode>> moves;
  std::map<std::uintptr_t, bool> interactive;

  std::optional<std::uint64_t> idle_milliseconds() override { return idle; }
  std::optional<Point> cursor_position() override { return cursor; }
  bool any_key_down(std::span<const std::uint8_t> keys) override {
    ++key_polls;
    for (std::uint8_t k : keys_down)
      if (std::find(keys.begin(), keys.end(), k) != keys.end()) return true;
    return false;
  }
  LocalTime local_time() override { return time; }
  void set_execution_state(bool on) override { execution_states.push_back(on); }
  void lock_workstation() override { ++locks; }
  bool move_to_layer(MonitorScene& scene, LayerMode layer) override {
    moves.emplace_back(scene.monitor, layer);
    if (move_ok) scene.layer.mode = layer;
    return move_ok;
  }
  void set_window_interactive(MonitorScene& scene, bool on) override { interactive[scene.monitor] = on; }

  // Ticks of one frame each for the time given; true when one of them locked.
  bool run(AppState& app, float seconds) {
    bool locked = false;
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
      if (idle) *idle += 16;
      locked = rest_mode_tick(app, *this, kFrame) || locked;
      if (!app.rest.active) break;
    }
    return locked;
  }
};

// The dispatcher's outside world: entering rest mode reaches it only to close the wire editor.
EventHost& quiet_events() {
  static testing::QuietEventHost events;
  return events;
}

AppState two_monitors(ScreenLayer layer = ScreenLayer::AboveAll) {
  AppState app;
  app.settings.layer = layer;
  app.pacing.frequency = kFreq;
  const LayerMode mode = layer == ScreenLayer::Desktop ? LayerMode::Desktop : LayerMode::AboveAll;
  for (std::uintptr_t m : {1, 2}) {
    app.scenes.push_back(test_scene(m, {int(m - 1) * 1920, 0, int(m) * 1920, 1080}, m == 1));
    app.scenes.back().layer.mode = mode;
  }
  return app;
}

TEST(RestMode, InputKeysAreTheButtonsAndKeysButTheToggles) {
  const std::span<const std::uint8_t> keys = rest_input_keys();
  EXPECT_EQ(keys.size(), 5u + 216u - 3u);
  const auto has = [&](int k) { return std::find(keys.begin(), keys.end(), std::uint8_t(k)) != keys.end(); };
  for (int k : {0x01, 0x02, 0x04, 0x05, 0x06, 0x08, 0x0D, 0x1B, 0x20, 0x41, 0x10, 0xA0, 0xDF}) EXPECT_TRUE(has(k)) << k;
  for (int k : {0x00, 0x03, 0x07, 0x14, 0x90, 0x91, 0xE0, 0xFF}) EXPECT_FALSE(has(k)) << k;
}

TEST(RestMode, IdleTimeBeforeTheIdleStart) {
  const struct {
    std::uint8_t minutes;
    std::uint64_t ms;
  } cases[] = {{0, 60'000}, {1, 60'000}, {5, 300'000}, {60, 3'600'000}, {90, 3'600'000}, {255, 3'600'000}};
  for (const auto& c : cases) EXPECT_EQ(idle_start_ms(c.minutes), c.ms) << int(c.minutes);
}

TEST(RestMode, EnteringPutsEveryWindowAboveAllAndTakingTheMouse) {
  AppState app = two_monitors(ScreenLayer::Desktop);
  RestHost host;
  host.idle = 2000;
  enter_rest_mode(app, host, quiet_events(), RestKind::Rest);
  EXPECT_TRUE(app.rest.active);
  EXPECT_EQ(app.rest.kind, 1);
  EXPECT_FALSE(app.rest.lock_after);
  EXPECT_FLOAT_EQ(app.rest.fade, 0.02f);
  EXPECT_TRUE(app.rest.last_idle_valid);
  EXPECT_EQ(app.rest.last_idle_ms, 2000u);
  EXPECT_FALSE(app.rest.idle_valid);
  ASSERT_EQ(host.moves.size(), 2u);
  for (const MonitorScene& s : app.scenes) {
    EXPECT_EQ(s.layer.mode, LayerMode::AboveAll);
    EXPECT_TRUE(s.renderer) << "made again on the moved window";
    EXPECT_TRUE(host.interactive[s.monitor]);
  }
  EXPECT_EQ(host.ensured, (std::vector<std::uintptr_t>{1, 2}));
  EXPECT_EQ(host.execution_states, (std::vector<bool>{true}));
  EXPECT_TRUE(app.display_required);
  EXPECT_EQ(host.retry_starts, 0);

  // Entering again while active moves nothing and starts the grace again.
  host.moves.clear();
  app.rest.elapsed = 5;
  enter_rest_mode(app, host, quiet_events(), RestKind::Lock);
  EXPECT_TRUE(host.moves.empty());
  EXPECT_EQ(app.rest.elapsed, 0);
  EXPECT_TRUE(app.rest.lock_after);
  EXPECT_EQ(app.rest.kind, 2);
  EXPECT_EQ(host.execution_states.size(), 1u) << "unchanged: not given again";

  // Leaving without a lock: back in the desktop layer, click-through, nothing locked.
  leave_rest_mode(app, host, false);
  EXPECT_FALSE(app.rest.active);
  EXPECT_EQ(app.rest.kind, 255);
  EXPECT_EQ(app.rest.fade, 0);
  for (const MonitorScene& s : app.scenes) {
    EXPECT_EQ(s.layer.mode, LayerMode::Desktop);
    EXPECT_FALSE(host.interactive[s.monitor]);
  }
  EXPECT_EQ(host.locks, 0);
  EXPECT_FALSE(app.pacing.surfaces_blank);
  EXPECT_EQ(host.execution_states, (std::vector<bool>{true, false}));
}

TEST(RestMode, FailedMovesAndRenderersGoToTheRetryTimer) {
  AppState app = two_monitors(ScreenLayer::Desktop);
  RestHost host;
  host.move_ok = false;
  enter_rest_mode(app, host, quiet_events(), RestKind::Rest);
  EXPECT_TRUE(app.rest.active);
  EXPECT_TRUE(app.pacing.retry_timer_on);
  EXPECT_GE(host.retry_starts, 1);
  for (const MonitorScene& s : app.scenes) EXPECT_TRUE(s.renderer) << "kept on a window that did not move";

  AppState other = two_monitors();
  RestHost h2;
  h2.renderer_ok = false;
  other.scenes[1].renderer.reset();
  enter_rest_mode(other, h2, quiet_events(), RestKind::Rest);
  EXPECT_TRUE(h2.moves.empty()) << "already above all";
  EXPECT_TRUE(other.pacing.retry_timer_on);
}

TEST(RestMode, NothingWhileTheSessionIsInactive) {
  AppState app = two_monitors();
  app.session_inactive = true;
  RestHost host;
  enter_rest_mode(app, host, quiet_events(), RestKind::Lock);
  EXPECT_FALSE(app.rest.active);
  EXPECT_TRUE(host.execution_states.empty());
  // Nor does it start by itself.
  app.settings.rest_auto = true;
  host.idle = 10'000'000;
  EXPECT_FALSE(rest_mode_tick(app, host, kFrame));
  EXPECT_FALSE(app.rest.active);
}

TEST(RestMode, AnOpenWireEditorIsClosedAndHoldsTheIdleStartOff) {
  AppState app = two_monitors();
  app.settings.rest_auto = true;
  app.settings.rest_minutes = 1;
  app.wire_editor.on = true;
  RestHost host;
  host.idle = 120'000;
  rest_mode_tick(app, host, kFrame);
  EXPECT_FALSE(app.rest.active) << "no idle start while the editor is open";
  // Nothing of the closing reaches the real settings folder.
  testing::FaultyFs fs;
  fs.fail = [](const std::string&, const std::string&) -> std::uint32_t { return 13; };
  enter_rest_mode(app, host, quiet_events(), RestKind::Rest, fs);
  EXPECT_FALSE(app.wire_editor.on);
  EXPECT_TRUE(app.rest.active);
  for (const MonitorScene& s : app.scenes) EXPECT_TRUE(host.interactive[s.monitor]) << "rest mode's windows take the mouse";
}

TEST(RestMode, AMouseMoveCountsOnlyAfterTheGrace) {
  AppState app = two_monitors();
  RestHost host;
  enter_rest_mode(app, host, quiet_events(), RestKind::Rest);
  // Wandering far during the first 1.1 s does not end it; where the cursor rests then is its start.
  for (int i = 0; i < 60; ++i) {
    host.cursor = Point{500.0f + 40 * float(i % 5), 400};
    ASSERT_FALSE(rest_mode_tick(app, host, kFrame));
    ASSERT_TRUE(app.rest.active) << "frame " << i;
  }
  EXPECT_NEAR(app.rest.fade, 1, 1e-6);
  host.cursor = Point{500, 400};
  host.run(app, 0.2f);
  ASSERT_TRUE(app.rest.active);
  EXPECT_TRUE(app.rest.cursor_start_valid);
  // 15 px is not enough; 16 px is.
  host.cursor = Point{509, 412};  // 15 px
  host.run(app, 0.1f);
  EXPECT_TRUE(app.rest.active);
  host.cursor = Point{500, 416};
  EXPECT_FALSE(rest_mode_tick(app, host, kFrame));
  EXPECT_FALSE(app.rest.active);
  EXPECT_EQ(host.locks, 0);
}

TEST(RestMode, AKeyHeldFromTheStartEndsItRightAfterTheGrace) {
  AppState app = two_monitors();
  RestHost host;
  host.keys_down = {0x0D};  // Enter, still down from choosing the menu item
  enter_rest_mode(app, host, quiet_events(), RestKind::Rest);
  float t = 0;
  while (app.rest.active && t < 3) {
    rest_mode_tick(app, host, 0.05f);
    t += 0.05f;
  }
  EXPECT_FALSE(app.rest.active);
  EXPECT_NEAR(t, 1.1f, 0.051f);
  // Caps Lock down (its toggle light on) does not count.
  AppState calm = two_monitors();
  RestHost h2;
  h2.keys_down = {0x14, 0x90};
  enter_rest_mode(calm, h2, quiet_events(), RestKind::Rest);
  h2.run(calm, 3);
  EXPECT_TRUE(calm.rest.active);
  EXPECT_GT(h2.key_polls, 100);
}

TEST(RestMode, AFallingIdleTimeIsInput) {
  // The idle time read again dropped by more than 100 ms to below 400 ms: someone touched a device the
  // key polling does not see.
  AppState app = two_monitors();
  RestHost host;
  host.idle = 5000;
  enter_rest_mode(app, host, quiet_events(), RestKind::Rest);
  host.run(app, 1.2f);
  ASSERT_TRUE(app.rest.active);
  host.idle = 300;
  EXPECT_FALSE(rest_mode_tick(app, host, kFrame));
  EXPECT_FALSE(app.rest.active);

  // A drop to 450 ms is not fresh input by that rule, but with a still cursor the settled idle time
  // fell back by more than 500 ms.
  AppState b = two_monitors();
  RestHost h2;
  h2.idle = 5000;
  enter_rest_mode(b, h2, quiet_events(), RestKind::Rest);
  h2.run(b, 1.2f);
  ASSERT_TRUE(b.rest.active);
  ASSERT_TRUE(b.rest.idle_valid);
  h2.idle = 4400;  // 600 below the settled reading: ends
  rest_mode_tick(b, h2, kFrame);
  EXPECT_FALSE(b.rest.active);

  // The same fall with the cursor a few pixels off its start is not "still": rest goes on.
  AppState c = two_monitors();
  RestHost h3;
  h3.idle = 5000;
  enter_rest_mode(c, h3, quiet_events(), RestKind::Rest);
  h3.run(c, 1.2f);
  h3.cursor = Point{503, 400};
  h3.idle = 4400;
  rest_mode_tick(c, h3, kFrame);
  EXPECT_TRUE(c.rest.active);

  // Without an idle reading only keys and the cursor end it.
  AppState d = two_monitors();
  RestHost h4;
  h4.idle.reset();
  enter_rest_mode(d, h4, quiet_events(), RestKind::Rest);
  h4.run(d, 3);
  EXPECT_TRUE(d.rest.active);
  h4.keys_down = {0x01};
  rest_mode_tick(d, h4, kFrame);
  EXPECT_FALSE(d.rest.active);
}

TEST(RestMode, IdleStartAfterTheSetMinutes) {
  struct Case {
    std::uint8_t minutes;
    std::uint64_t idle;
    bool starts;
  };
  const Case cases[] = {{0, 59'999, false}, {0, 60'000, true},        {5, 299'999, false},
                        {5, 300'000, true}, {90, 3'599'999, false},   {90, 3'600'000, true}};
  for (const Case& c : cases) {
    AppState app = two_monitors(ScreenLayer::Desktop);
    app.settings.rest_auto = true;
    app.settings.rest_minutes = c.minutes;
    app.settings.lock_on_wake = true;
    RestHost host;
    host.idle = c.idle;
    EXPECT_FALSE(rest_mode_tick(app, host, 0));
    EXPECT_EQ(app.rest.active, c.starts) << int(c.minutes) << " min, idle " << c.idle;
    if (!c.starts) continue;
    EXPECT_EQ(app.rest.kind, 0);
    EXPECT_TRUE(app.rest.lock_after) << "bloquear_ao_acordar";
    EXPECT_TRUE(app.rest.idle_valid);
    EXPECT_EQ(app.rest.idle_ms, c.idle);
    EXPECT_EQ(app.rest.last_idle_ms, c.idle);
    EXPECT_EQ(app.scenes[0].layer.mode, LayerMode::AboveAll);
    EXPECT_TRUE(host.interactive[1]);
    EXPECT_EQ(host.execution_states, (std::vector<bool>{true}));
  }
  // Switched off, it never starts.
  AppState off = two_monitors();
  RestHost host;
  host.idle = 100'000'000;
  rest_mode_tick(off, host, kFrame);
  EXPECT_FALSE(off.rest.active);
}

TEST(RestMode, NoIdleStartWhilePausedCoveredOrHeldOff) {
  struct Case {
    const char* name;
    void (*set)(AppState&);
    bool starts;
  };
  const Case cases[] = {
      {"running", [](AppState&) {}, true},
      {"paused by the user", [](AppState& a) { a.paused = true; }, false},
      {"paused by the rules", [](AppState& a) { a.pause_state = PauseState::Paused; }, false},
      {"muted by the rules", [](AppState& a) { a.pause_state = PauseState::Muted; }, true},
      {"covered while that pauses",
       [](AppState& a) {
         a.settings.pause_fullscreen = true;
         a.covered_monitors = {2};
       },
       false},
      {"covered while that does not pause",
       [](AppState& a) {
         a.settings.pause_fullscreen = false;
         a.covered_monitors = {2};
       },
       true},
      {"just after a lock", [](AppState& a) { a.rest.lock_holdoff = 0.5f; }, false},
  };
  for (const Case& c : cases) {
    AppState app = two_monitors();
    app.settings.rest_auto = true;
    app.settings.rest_minutes = 1;
    c.set(app);
    RestHost host;
    host.idle = 120'000;
    rest_mode_tick(app, host, kFrame);
    EXPECT_EQ(app.rest.active, c.starts) << c.name;
  }
}

TEST(RestMode, LockScreenModeLocksWhenItEndsAndHoldsTheIdleStartOff) {
  AppState app = two_monitors(ScreenLayer::Desktop);
  app.settings.rest_auto = true;
  app.settings.rest_minutes = 1;
  RestHost host;
  host.idle = 1000;
  enter_rest_mode(app, host, quiet_events(), RestKind::Lock);
  ASSERT_TRUE(app.rest.lock_after);
  EXPECT_FALSE(host.run(app, 1.5f));
  ASSERT_TRUE(app.rest.active);
  host.keys_down = {0x20};
  EXPECT_TRUE(rest_mode_tick(app, host, kFrame)) << "ended by locking";
  host.keys_down.clear();
  EXPECT_FALSE(app.rest.active);
  EXPECT_EQ(host.locks, 1);
  EXPECT_FLOAT_EQ(app.rest.lock_holdoff, 3.0f);
  EXPECT_TRUE(app.pacing.surfaces_blank);
  EXPECT_EQ(host.blanked, (std::vector<std::uintptr_t>{1, 2}));
  EXPECT_EQ(app.scenes[0].layer.mode, LayerMode::Desktop);
  EXPECT_FALSE(app.display_required);

  // The user is away long enough at once, but no idle start comes within 3 s.
  host.idle = 10'000'000;
  float t = 0;
  while (!app.rest.active && t < 5) {
    rest_mode_tick(app, host, 0.1f);
    t += 0.1f;
  }
  EXPECT_TRUE(app.rest.active);
  EXPECT_NEAR(t, 3.1f, 0.11f);
  EXPECT_EQ(app.rest.kind, 0);
  EXPECT_FALSE(app.rest.lock_after) << "an idle start locks only by the setting";
}

TEST(RestMode, LockOnWakeMakesEveryRestLock) {
  AppState app = two_monitors();
  app.settings.lock_on_wake = true;
  RestHost host;
  enter_rest_mode(app, host, quiet_events(), RestKind::Rest);
  EXPECT_TRUE(app.rest.lock_after);
  host.run(app, 1.2f);
  host.cursor = Point{900, 900};
  EXPECT_TRUE(rest_mode_tick(app, host, kFrame));
  EXPECT_EQ(host.locks, 1);
}

TEST(RestMode, DisplayStaysAwakeOnlyOnMainsAndAtMostFifteenMinutes) {
  AppState app = two_monitors();
  RestHost host;
  app.on_battery = true;
  enter_rest_mode(app, host, quiet_events(), RestKind::Rest);
  EXPECT_TRUE(host.execution_states.empty()) << "never asked on battery";
  rest_mode_tick(app, host, kFrame);
  EXPECT_FALSE(app.display_required);

  // Back on mains: kept on, and released after 900 s even though rest mode goes on.
  app.on_battery = false;
  rest_mode_tick(app, host, kFrame);
  EXPECT_EQ(host.execution_states, (std::vector<bool>{true}));
  rest_mode_tick(app, host, 898.0f);
  EXPECT_TRUE(app.display_required);
  rest_mode_tick(app, host, 2.0f);
  EXPECT_TRUE(app.rest.active);
  EXPECT_FALSE(app.display_required);
  EXPECT_EQ(host.execution_states, (std::vector<bool>{true, false}));
  // Asked only on a change.
  rest_mode_tick(app, host, kFrame);
  EXPECT_EQ(host.execution_states.size(), 2u);
}

TEST(RestMode, FadeRisesOverTwoThirdsOfASecondAndFallsAfter) {
  AppState app = two_monitors();
  RestHost host;
  enter_rest_mode(app, host, quiet_events(), RestKind::Rest);
  rest_mode_tick(app, host, 0.325f);
  EXPECT_NEAR(app.rest.fade, 0.5f, 1e-6);
  // A time step that is negative or not a number counts as 0.
  rest_mode_tick(app, host, -3);
  rest_mode_tick(app, host, NAN);
  EXPECT_NEAR(app.rest.elapsed, 0.325f, 1e-6);
  rest_mode_tick(app, host, 1);
  EXPECT_EQ(app.rest.fade, 1);
  // After rest mode, a fade left over falls by 4 per second.
  app.rest.active = false;
  app.rest.fade = 0.5f;
  rest_mode_tick(app, host, 0.1f);
  EXPECT_NEAR(app.rest.fade, 0.1f, 1e-6);
  EXPECT_TRUE(rest_shows(app.rest));
  rest_mode_tick(app, host, 0.1f);
  EXPECT_EQ(app.rest.fade, 0);
  EXPECT_FALSE(app.rest.last_idle_valid);
}

TEST(RestMode, ReadingsOnlyWhenTheyMatter) {
  // Not resting and no idle start possible: no reading at all; the keys are polled only while resting.
  AppState app = two_monitors();
  RestHost host;
  rest_mode_tick(app, host, kFrame);
  EXPECT_EQ(host.key_polls, 0);
  enter_rest_mode(app, host, quiet_events(), RestKind::Rest);
  rest_mode_tick(app, host, kFrame);
  EXPECT_EQ(host.key_polls, 1);
}

TEST(RestMode, BackdropStrength) {
  const struct {
    std::uint8_t dimming;
    bool lock;
    float fade, opacity;
  } cases[] = {{75, false, 1, 0.75f}, {75, false, 0.5f, 0.375f}, {10, false, 1, 0.2f},  {150, false, 1, 1},
               {75, true, 1, 0.94f},  {100, true, 1, 1},          {20, true, 0.5f, 0.47f}};
  for (const auto& c : cases) {
    RestModeState rest;
    rest.fade = c.fade;
    rest.lock_after = c.lock;
    OptionValues s;
    s.rest_dimming = c.dimming;
    EXPECT_NEAR(rest_backdrop_opacity(rest, s), c.opacity, 1e-6) << int(c.dimming) << " " << c.lock;
  }
}

// The frame driver while rest mode shows.
AppState resting_app() {
  AppState app = two_monitors();
  app.settings.weather = WeatherKind::Off;
  app.settings.wallpaper = WallpaperChoice::System;  // no picture: nothing written anywhere
  app.pacing.next_deadline = first_deadline(0, kFreq / 60);
  return app;
}

class RecordingRestHost : public RestHost {
 public:
  std::vector<FrameScene> frames;
  std::vector<RestTexts> texts;
  Status draw_frame(MonitorScene& scene, const FrameScene& f) override {
    frames.push_back(f);
    texts.push_back(f.rest ? *f.rest : RestTexts{});
    return FakeAppHost::draw_frame(scene, f);
  }
};

TEST(RestModeFrames, EveryMonitorGetsTheColumnAndTheBackdrop) {
  AppState app = resting_app();
  app.settings.rest_dimming = 50;
  app.settings.rest_clock = false;
  app.paused = true;  // held scenes are still drawn while rest shows
  RecordingRestHost host;
  set_current_language(Language::En);
  enter_rest_mode(app, host, quiet_events(), RestKind::Lock);
  host.now = kFreq / 60;
  run_frame(app, host);
  ASSERT_EQ(host.frames.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const FrameScene& f = host.frames[i];
    EXPECT_TRUE(f.rest != nullptr);
    EXPECT_FALSE(f.clock_shown);
    EXPECT_TRUE(f.lock);
    EXPECT_EQ(f.backdrop_index, kNoBackdrop);
    EXPECT_TRUE(f.backdrop_path.empty());
    EXPECT_NEAR(f.text_opacity, (1.0f / 60) / 0.65f, 1e-5);
    EXPECT_NEAR(f.backdrop_opacity, f.text_opacity * 0.94f, 1e-6);
    EXPECT_EQ(host.texts[i].clock, "14:05");
    EXPECT_EQ(host.texts[i].date, "Wednesday, March 4");
    EXPECT_EQ(host.texts[i].hint, "Move mouse or press a key to unlock");
    EXPECT_TRUE(host.texts[i].pill.empty());
  }
  set_current_language(Language::Pt);

  // Not resting: no column.
  AppState plain = resting_app();
  RecordingRestHost h2;
  h2.now = kFreq / 60;
  run_frame(plain, h2);
  for (const FrameScene& f : h2.frames) EXPECT_EQ(f.rest, nullptr);
}

TEST(RestModeFrames, AnEndByLockingDrawsNothing) {
  AppState app = resting_app();
  RecordingRestHost host;
  enter_rest_mode(app, host, quiet_events(), RestKind::Lock);
  app.rest.elapsed = 2;  // past the grace
  host.keys_down = {0x01};
  host.now = kFreq / 60;
  const std::size_t timers = host.timer_due.size();
  const std::int64_t deadline = next_deadline(app.pacing.next_deadline, host.now, frame_interval(app));
  run_frame(app, host);
  EXPECT_TRUE(host.frames.empty());
  EXPECT_EQ(host.locks, 1);
  EXPECT_EQ(host.timer_due.size(), timers + 1) << "the next deadline is armed";
  EXPECT_EQ(app.pacing.next_deadline, deadline);
  // An end without a lock draws the frame as usual.
  AppState other = resting_app();
  RecordingRestHost h2;
  enter_rest_mode(other, h2, quiet_events(), RestKind::Rest);
  other.rest.elapsed = 2;
  h2.keys_down = {0x01};
  h2.now = kFreq / 60;
  run_frame(other, h2);
  EXPECT_EQ(h2.frames.size(), 2u);
  EXPECT_EQ(h2.locks, 0);
}

}  // namespace
}  // namespace velta
