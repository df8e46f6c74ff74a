#include <gtest/gtest.h>

#include <cmath>

#include "core/app/pacing.h"
#include "core/app/run_state.h"
#include "tests/core/fake_app_host.h"

namespace velta {
namespace {

using testing::FakeAppHost;
using testing::test_scene;

constexpr std::int64_t kFreq = 10'000'000;

OptionValues pacing_settings(VisualStyle style, std::optional<std::uint8_t> fps) {
  OptionValues o;
  o.style = style;
  o.fps_limit = fps;
  o.reduce_on_battery = true;
  return o;
}

TEST(FramePacing, RateCapPerMonitor) {
  using VS = VisualStyle;
  struct Case {
    VS style;
    std::optional<std::uint8_t> fps;
    bool battery;
    std::uint32_t hz;
    std::uint32_t rate;
  };
  const Case cases[] = {
      {VS::Realistic, std::nullopt, false, 144, 60}, {VS::Economy, std::nullopt, false, 144, 30},
      {VS::Realistic, std::nullopt, false, 0, 60},   {VS::Realistic, 60, false, 50, 50},
      {VS::Realistic, 30, false, 144, 30},           {VS::Realistic, 15, false, 144, 15},
      {VS::Realistic, std::nullopt, true, 144, 30},  {VS::Realistic, 15, true, 144, 15},
      {VS::Realistic, std::nullopt, true, 24, 24},   {VS::Economy, 60, true, 60, 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frame_rate_cap(pacing_settings(c.style, c.fps), c.battery, c.hz), c.rate)
        << "style " << int(c.style) << " fps " << (c.fps ? int(*c.fps) : -1) << " battery " << c.battery << " hz "
        << c.hz;

  OptionValues keep = pacing_settings(VS::Realistic, std::nullopt);
  keep.reduce_on_battery = false;
  EXPECT_EQ(frame_rate_cap(keep, true, 144), 60u);
}

AppState two_monitors(std::uint32_t hz_a, std::uint32_t hz_b) {
  AppState app;
  app.pacing.frequency = kFreq;
  app.settings = pacing_settings(VisualStyle::Realistic, std::nullopt);
  app.scenes.push_back(test_scene(1, {0, 0, 1920, 1080}, true));
  app.scenes.push_back(test_scene(2, {1920, 0, 3840, 1080}));
  app.scenes[0].refresh_hz = hz_a;
  app.scenes[1].refresh_hz = hz_b;
  return app;
}

TEST(FramePacing, IntervalFollowsTheFastestAnimatingMonitor) {
  AppState app = two_monitors(144, 60);
  EXPECT_EQ(frame_interval(app), kFreq / 60);
  app.settings.fps_limit = 60;
  EXPECT_EQ(frame_interval(app), kFreq / 60);
  app.on_battery = true;
  EXPECT_EQ(frame_interval(app), kFreq / 30);
  app.settings.fps_limit = 15;
  EXPECT_EQ(frame_interval(app), kFreq / 15) << "15 on battery stays 15";

  AppState slow = two_monitors(24, 50);
  EXPECT_EQ(frame_interval(slow), kFreq / 50);
  // A covered monitor that pauses no longer holds the rate up.
  slow.scenes[1].covered = true;
  EXPECT_EQ(frame_interval(slow), kFreq / 24);
  slow.settings.pause_fullscreen = false;
  EXPECT_EQ(frame_interval(slow), kFreq / 50);
}

TEST(FramePacing, NoActiveMonitorMeans30) {
  AppState app = two_monitors(144, 144);
  app.paused = true;
  EXPECT_EQ(frame_interval(app), kFreq / 30);
  app.scenes.clear();
  app.paused = false;
  EXPECT_EQ(frame_interval(app), kFreq / 30);
  EXPECT_EQ(interval_for_rate(kFreq, 0), kFreq) << "a rate of 0 counts as 1";
  EXPECT_EQ(interval_for_rate(0, 60), 0) << "a broken frequency counts as 1 tick per second";
}

TEST(FramePacing, DeadlineRule) {
  const std::int64_t interval = 166'666;
  // On time: one interval after the previous deadline.
  EXPECT_EQ(next_deadline(1'000'000, 1'000'100, interval), 1'166'666);
  // Started 3 intervals late: one interval after its own start, no catch-up.
  const std::int64_t late = 1'000'000 + 3 * interval;
  EXPECT_EQ(next_deadline(1'000'000, late, interval), late + interval);
  // Exactly at the sum counts as late.
  EXPECT_EQ(next_deadline(1'000'000, 1'166'666, interval), 1'166'666 + interval);
  EXPECT_EQ(first_deadline(500, interval), 500 + interval);
  // Near the end of the counter's range the sums saturate instead of wrapping negative.
  EXPECT_EQ(next_deadline(INT64_MAX - 10, INT64_MAX - 5, interval), INT64_MAX);
  EXPECT_EQ(first_deadline(INT64_MAX - 1, interval), INT64_MAX);
  EXPECT_GT(next_deadline(INT64_MIN + 1, INT64_MIN + 2, interval), INT64_MIN);
}

TEST(FramePacing, TimerDueTime) {
  struct Case {
    std::int64_t deadline, now, frequency, due;
  };
  const Case cases[] = {
      {1'166'666, 1'000'000, kFreq, 166'666},     // 100 ns ticks at a 10 MHz counter
      {3'000, 1'000, 3'000'000, 6'666},            // 2,000 ticks of 1/3 us
      {1'000, 1'000, kFreq, 1},                    // due now: at least 1
      {1'000, 5'000, kFreq, 1},                    // overdue
      {INT64_MAX, INT64_MIN, kFreq, INT64_MAX},    // the difference saturates
      {1'000'000'000'000, 0, kFreq, 1'000'000'000'000},  // the product needs more than 64 bits
      {INT64_MAX, 0, 1, INT64_MAX},                // more than 64 bits of 100 ns: capped
  };
  for (const Case& c : cases)
    EXPECT_EQ(timer_due_100ns(c.deadline, c.now, c.frequency), c.due) << c.deadline << " " << c.now;
}

TEST(FramePacing, ThirdTimerFailureInARowPauses) {
  AppState app = two_monitors(60, 60);
  FakeAppHost host;
  host.now = 100;
  app.pacing.next_deadline = 100 + kFreq / 60;
  arm_frame_timer(app, host);
  ASSERT_EQ(host.timer_due.size(), 1u);
  EXPECT_EQ(host.timer_due[0], kFreq / 60);
  EXPECT_TRUE(app.pacing.timer_armed);

  host.timer_ok = false;
  arm_frame_timer(app, host);
  arm_frame_timer(app, host);
  EXPECT_FALSE(app.pacing.timer_armed);
  EXPECT_EQ(app.pacing.timer_failures, 2u);
  EXPECT_EQ(host.error_pauses, 0);
  host.timer_ok = true;
  arm_frame_timer(app, host);
  EXPECT_EQ(app.pacing.timer_failures, 0u) << "a success resets the count";

  host.timer_ok = false;
  for (int i = 0; i < 3; ++i) arm_frame_timer(app, host);
  EXPECT_EQ(host.error_pauses, 1);
  EXPECT_TRUE(app.paused);
  EXPECT_EQ(app.pacing.timer_failures, 0u);
}

TEST(FramePacing, StepsAreClampedAndNeverNaN) {
  struct Case {
    double dt;
    float limit, want;
  };
  const Case cases[] = {{0.016, 0.1f, 0.016f}, {5.0, 0.1f, 0.1f},         {5.0, 0.05f, 0.05f},
                        {-0.2, 0.1f, 0.0f},    {0.0, 0.1f, 0.0f},         {std::nan(""), 0.1f, 0.0f},
                        {INFINITY, 0.1f, 0.1f}, {-INFINITY, 0.1f, 0.0f}};
  for (const Case& c : cases) EXPECT_EQ(clamp_step(c.dt, c.limit), c.want) << c.dt;
  EXPECT_DOUBLE_EQ(counter_seconds(0, kFreq / 2, kFreq), 0.5);
  EXPECT_DOUBLE_EQ(counter_seconds(kFreq, 0, kFreq), -1.0);
}

TEST(RunState, WhichMonitorsAnimate) {
  struct Case {
    const char* what;
    void (*set)(AppState&);
    bool covered;
    bool active;
  };
  const Case cases[] = {
      {"running", [](AppState&) {}, false, true},
      {"covered, pausing for full screen", [](AppState&) {}, true, false},
      {"covered, not pausing", [](AppState& a) { a.settings.pause_fullscreen = false; }, true, true},
      {"paused by the user", [](AppState& a) { a.paused = true; }, false, false},
      {"paused by the rules", [](AppState& a) { a.pause_state = PauseState::Paused; }, false, false},
      {"muted still animates", [](AppState& a) { a.pause_state = PauseState::Muted; }, false, true},
      {"session inactive", [](AppState& a) { a.session_inactive = true; }, false, false},
      {"rest mode while paused", [](AppState& a) { a.paused = true, a.rest.active = true; }, true, true},
      {"rest fading out", [](AppState& a) { a.paused = true, a.rest.fade = 0.03f; }, false, true},
      {"rest faded", [](AppState& a) { a.paused = true, a.rest.fade = 0.02f; }, false, false},
      {"rest, session inactive", [](AppState& a) { a.session_inactive = true, a.rest.active = true; }, false, false},
  };
  for (const Case& c : cases) {
    AppState app;
    c.set(app);
    EXPECT_EQ(animation_active(app, c.covered), c.active) << c.what;
  }
}

TEST(RunState, StoppingMonitorIsClearedOnce) {
  AppState app = two_monitors(60, 60);
  FakeAppHost host;
  refresh_run_state(app, host);
  EXPECT_TRUE(app.scenes[0].active);
  EXPECT_TRUE(host.blanked.empty());

  app.scenes[1].covered = true;
  refresh_run_state(app, host);
  refresh_run_state(app, host);
  EXPECT_EQ(host.blanked, (std::vector<std::uintptr_t>{2}));
  EXPECT_FALSE(app.scenes[1].active);
  EXPECT_TRUE(app.scenes[1].renderer) << "a clean clear keeps the surface";
  EXPECT_EQ(host.retry_starts, 0);

  // A clear that fails drops the surface and starts the retry timer.
  app.scenes[1].covered = false;
  refresh_run_state(app, host);
  host.blank_ok = false;
  app.paused = true;
  refresh_run_state(app, host);
  EXPECT_FALSE(app.scenes[0].renderer);
  EXPECT_FALSE(app.scenes[1].renderer);
  EXPECT_EQ(host.retry_starts, 1) << "started once for both";
  EXPECT_TRUE(app.pacing.retry_timer_on);
}

TEST(RunState, ClearAllSurfaces) {
  AppState app = two_monitors(60, 60);
  app.scenes.push_back(test_scene(3, {0, 1080, 1920, 2160}));
  app.scenes[2].renderer.reset();  // no renderer: left alone
  FakeAppHost host;
  host.mascot_sheet[1] = true;
  clear_all_surfaces(app, host);
  EXPECT_EQ(host.blanked, (std::vector<std::uintptr_t>{1, 2}));
  EXPECT_EQ(host.trimmed, (std::vector<std::uintptr_t>{1, 2}));
  EXPECT_EQ(host.mascot_releases, 2);
  EXPECT_FALSE(host.mascot_sheet[1]);
  EXPECT_TRUE(host.ensured.empty());
  EXPECT_EQ(host.retry_starts, 0);

  // A surface that cannot be cleared is made again at once; the retry timer only when that fails too.
  host.blank_ok = false;
  clear_all_surfaces(app, host);
  EXPECT_EQ(host.ensured, (std::vector<std::uintptr_t>{1, 2}));
  EXPECT_TRUE(app.scenes[0].renderer);
  EXPECT_EQ(host.retry_starts, 0);
  host.renderer_ok = false;
  clear_all_surfaces(app, host);
  EXPECT_FALSE(app.scenes[0].renderer);
  EXPECT_FALSE(app.scenes[1].renderer);
  EXPECT_EQ(host.retry_starts, 1);

  // Without any renderer nothing is asked and no timer armed.
  FakeAppHost idle;
  clear_all_surfaces(app, idle);
  EXPECT_TRUE(idle.blanked.empty());
  EXPECT_EQ(idle.retry_starts, 0);
}

TEST(RunState, AudioThreadFollowsTheRunState) {
  AppState app = two_monitors(60, 60);
  app.settings.sound_on = true;
  app.settings.volume = 40;
  FakeAppHost host;
  refresh_run_state(app, host);
  ASSERT_EQ(host.audio_threads.size(), 1u);
  EXPECT_EQ(host.audio_threads[0].settings.active, 1);
  EXPECT_EQ(host.audio_threads[0].settings.volume, 40);

  // Covered by a full-screen window while that pauses: the running thread is told to fall silent.
  app.covered_monitors.push_back(2);
  refresh_run_state(app, host);
  const std::vector<AudioMessage> sent = host.audio_messages();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_TRUE(is_settings_message(sent[0]));
  EXPECT_EQ(settings_of(sent[0]).active, 0);
  EXPECT_EQ(host.audio_threads.size(), 1u);

  // Sound not wanted and no thread running: nothing starts.
  AppState quiet = two_monitors(60, 60);
  FakeAppHost quiet_host;
  refresh_run_state(quiet, quiet_host);
  EXPECT_TRUE(quiet_host.audio_threads.empty());
  EXPECT_FALSE(quiet.audio.sender);
}

TEST(RunState, ErrorPause) {
  AppState app = two_monitors(60, 60);
  FakeAppHost host;
  refresh_run_state(app, host);
  app.pacing.surfaces_blank = true;
  enter_error_pause(app, host);
  EXPECT_TRUE(app.paused);
  EXPECT_FALSE(app.pacing.surfaces_blank);
  EXPECT_EQ(host.error_pauses, 1);
  EXPECT_FALSE(app.scenes[0].active);
  EXPECT_EQ(host.blanked.size(), 2u);
}

TEST(RunState, RetryTimerStartsOnce) {
  AppState app;
  FakeAppHost host;
  app.pacing.retry_count = 17;
  ensure_retry_timer(app, host);
  ensure_retry_timer(app, host);
  EXPECT_EQ(host.retry_starts, 1);
  EXPECT_EQ(app.pacing.retry_count, 0u);
  app.pacing.retry_count = 5;
  start_retry_timer(app, host);
  EXPECT_EQ(host.retry_starts, 2) << "a start restarts the count";
  EXPECT_EQ(app.pacing.retry_count, 0u);
}

TEST(RunState, CheckSurfaces) {
  struct Case {
    const char* what;
    void (*change)(AppState&, FakeAppHost&);
    bool retry;
  };
  const Case cases[] = {
      {"all in place", [](AppState&, FakeAppHost&) {}, false},
      {"no renderer", [](AppState& a, FakeAppHost&) { a.scenes[1].renderer.reset(); }, true},
      {"no window", [](AppState& a, FakeAppHost&) { a.scenes[0].layer.mode = LayerMode::None; }, true},
      {"window gone", [](AppState&, FakeAppHost& h) { h.window_gone[2] = true; }, true},
      {"other layer", [](AppState& a, FakeAppHost&) { a.settings.layer = ScreenLayer::Desktop; }, true},
      {"rest wants above all",
       [](AppState& a, FakeAppHost&) {
         a.settings.layer = ScreenLayer::Desktop;
         for (MonitorScene& s : a.scenes) s.layer.mode = LayerMode::Desktop;
         a.rest.active = true;
       },
       true},
  };
  for (const Case& c : cases) {
    AppState app = two_monitors(60, 60);
    app.settings.layer = ScreenLayer::AboveAll;
    FakeAppHost host;
    c.change(app, host);
    check_surfaces(app, host);
    EXPECT_EQ(host.retry_starts, c.retry ? 1 : 0) << c.what;
  }
}

TEST(RunState, RecreateAllSurfaces) {
  AppState app = two_monitors(60, 60);
  app.settings.style = VisualStyle::Realistic;
  for (MonitorScene& s : app.scenes) s.renderer.reset();
  FakeAppHost host;
  app.pacing.surfaces_blank = true;
  recreate_all_surfaces(app, host);
  EXPECT_EQ(host.ensured.size(), 2u);
  EXPECT_TRUE(app.scenes[0].renderer);
  EXPECT_EQ(host.retry_starts, 0);
  EXPECT_FALSE(app.pacing.surfaces_blank);
  EXPECT_TRUE(app.scenes[1].active);

  host.renderer_ok = false;
  app.pacing.retry_timer_on = true;
  app.pacing.retry_count = 12;
  recreate_all_surfaces(app, host);
  EXPECT_EQ(host.retry_starts, 1) << "restarted even while running";
  EXPECT_EQ(app.pacing.retry_count, 0u);
}

TEST(RunState, TakeDownKeepsThePiles) {
  AppState app = two_monitors(60, 60);
  app.scenes[1].layer.mode = LayerMode::None;
  app.scenes[0].pile.fill = 0.5f;
  FakeAppHost host;
  const std::vector<SceneCarryOver> carry = take_down_surfaces(app, host);
  EXPECT_TRUE(app.scenes.empty());
  EXPECT_EQ(host.destroyed, (std::vector<std::uintptr_t>{1}));
  ASSERT_EQ(carry.size(), 2u);
  EXPECT_EQ(carry[0].monitor, 1u);
  EXPECT_TRUE(carry[0].primary);
  EXPECT_EQ(carry[0].pile.fill, 0.5f);
}

TEST(RunState, PollTimer) {
  struct Case {
    bool games, meetings, rest_auto, list, inactive, want;
  };
  const Case cases[] = {
      {false, false, false, false, false, false}, {true, false, false, false, false, true},
      {false, true, false, false, false, true},   {false, false, true, false, false, true},
      {false, false, false, true, false, true},   {true, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    AppState app;
    app.settings.pause_games = c.games;
    app.settings.pause_meetings = c.meetings;
    app.settings.rest_auto = c.rest_auto;
    if (c.list) app.pause_list.push_back("obs64");
    app.session_inactive = c.inactive;
    FakeAppHost host;
    update_poll_timer(app, host);
    EXPECT_EQ(host.poll_timer, std::vector<bool>{c.want});
  }
}

TEST(RunState, ForegroundPollOnlyWhereThePlatformRaisesNoForegroundEvent) {
  struct Case {
    bool platform_silent, pause_fullscreen, inactive;
    std::vector<bool> timer;  // what the timer was told; nothing where the foreground event comes
  };
  const Case cases[] = {
      {false, true, false, {}},      {true, true, false, {true}},  {true, false, false, {false}},
      {true, true, true, {false}},
  };
  for (const Case& c : cases) {
    AppState app;
    app.poll_foreground = c.platform_silent;
    app.settings.pause_fullscreen = c.pause_fullscreen;
    app.session_inactive = c.inactive;
    FakeAppHost host;
    update_poll_timer(app, host);
    EXPECT_EQ(host.foreground_poll, c.timer);
    EXPECT_EQ(foreground_poll_wanted(app), !c.timer.empty() && c.timer[0]);
  }
}

}  // namespace
}  // namespace velta
