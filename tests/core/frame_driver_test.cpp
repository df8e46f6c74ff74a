#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/app/frame_driver.h"
#include "core/app/pacing.h"
#include "core/app/run_state.h"
#include "core/canvas/draw_status.h"
#include "tests/core/fake_app_host.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::FakeAppHost;
using testing::test_scene;

constexpr std::int64_t kFreq = 10'000'000;
constexpr std::int64_t kTick60 = kFreq / 60;
constexpr auto kThunderTag = static_cast<std::uint8_t>(SoundEvent::Thunder);

OptionValues storm_settings() {
  OptionValues o;
  o.weather = WeatherKind::Storm;
  o.style = VisualStyle::Realistic;
  o.lightning = true;
  o.intensity = 100;
  o.fps_limit.reset();
  return o;
}

// An application with one scene per rectangle, the weather applied, frames running at t = 0.
AppState app_with(std::initializer_list<ScreenRect> rects, const OptionValues& o = storm_settings()) {
  AppState app;
  app.settings = o;
  app.pacing.frequency = kFreq;
  std::uintptr_t handle = 1;
  for (const ScreenRect& r : rects) {
    app.scenes.push_back(test_scene(handle, r, handle == 1));
    sim_apply_weather(app.scenes.back().weather, weather_params(o, false));
    ++handle;
  }
  app.pacing.next_deadline = first_deadline(0, kTick60);
  return app;
}

TEST(FrameDriver, TimeStepsAreClampedPerModule) {
  const FrameTimeSteps stall = frame_time_steps(5.0);
  EXPECT_EQ(stall.dt_01, 0.1f);
  EXPECT_EQ(stall.dt_008, 0.08f);
  EXPECT_EQ(stall.dt_005, 0.05f);
  EXPECT_TRUE(stall.valid);
  const FrameTimeSteps normal = frame_time_steps(1.0 / 60);
  EXPECT_EQ(normal.dt_01, static_cast<float>(1.0 / 60));
  EXPECT_EQ(normal.dt_005, static_cast<float>(1.0 / 60));
  for (double bad : {0.0, -0.5, std::nan(""), double{INFINITY}}) {
    const FrameTimeSteps t = frame_time_steps(bad);
    EXPECT_FALSE(t.valid) << bad;
    EXPECT_GE(t.dt_01, 0) << bad;
    EXPECT_FALSE(std::isnan(t.dt_005)) << bad;
  }
}

TEST(FrameDriver, FrameAdvancesClockWeatherAndDeadline) {
  AppState app = app_with({{0, 0, 1920, 1080}});
  FakeAppHost host;
  host.now = kTick60;
  const FrameOutput out = run_frame(app, host);
  EXPECT_EQ(app.pacing.frame_start, kTick60);
  EXPECT_DOUBLE_EQ(app.pacing.clock, static_cast<double>(kTick60) / kFreq);
  const std::uint32_t budget = precipitation_budget(app.scenes[0].weather.params, 1920, 1080);
  EXPECT_EQ(app.scenes[0].weather.sprites.size(), budget);
  EXPECT_EQ(out.particles, budget);
  ASSERT_EQ(host.drawn.size(), 1u);
  EXPECT_EQ(host.drawn[0].particles, budget);
  EXPECT_EQ(host.drawn[0].width, 1920);
  EXPECT_EQ(host.drawn[0].time, app.pacing.clock);
  EXPECT_EQ(app.pacing.next_deadline, 2 * kTick60);
  ASSERT_EQ(host.timer_due.size(), 1u);
  EXPECT_EQ(host.timer_due[0], kTick60 * 10'000'000 / kFreq);
  EXPECT_TRUE(app.pacing.timer_armed);
}

TEST(FrameDriver, ClockStaysSmoothAfterWeeks) {
  AppState app = app_with({{0, 0, 800, 600}});
  FakeAppHost host;
  const double weeks = 6 * 7 * 24 * 3600.0;
  app.pacing.clock = weeks;
  for (int i = 1; i <= 60; ++i) {
    host.now = i * kTick60;
    run_frame(app, host);
  }
  EXPECT_NEAR(app.pacing.clock - weeks, 60.0 * kTick60 / kFreq, 1e-6);
}

TEST(FrameDriver, StallMovesRainByAtMostATenthOfASecond) {
  AppState app = app_with({{0, 0, 1920, 1080}});
  FakeAppHost host;
  host.now = kTick60;
  run_frame(app, host);
  const std::vector<ParticleSprite> before = app.scenes[0].weather.sprites;
  const std::vector<ParticleMotion> motion = app.scenes[0].weather.motions;
  host.now += 5 * kFreq;
  run_frame(app, host);
  const std::vector<ParticleSprite>& after = app.scenes[0].weather.sprites;
  ASSERT_EQ(after.size(), before.size());
  int moved = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i].y < before[i].y) continue;  // left and was born again at the top
    EXPECT_NEAR(after[i].y - before[i].y, 0.1f * motion[i].vy, 0.01f);
    ++moved;
  }
  EXPECT_GT(moved, 400);
  EXPECT_DOUBLE_EQ(app.pacing.clock, 5 + static_cast<double>(kTick60) / kFreq) << "the clock itself keeps real time";
}

TEST(FrameDriver, BackwardStepSimulatesNothing) {
  AppState app = app_with({{0, 0, 1920, 1080}});
  FakeAppHost host;
  host.now = kTick60;
  run_frame(app, host);
  const float y = app.scenes[0].weather.sprites[0].y;
  const double clock = app.pacing.clock;
  host.now = kTick60 / 2;
  run_frame(app, host);
  EXPECT_EQ(app.scenes[0].weather.sprites[0].y, y);
  EXPECT_EQ(app.pacing.clock, clock);
  EXPECT_EQ(host.drawn.size(), 2u) << "still drawn";
}

TEST(FrameDriver, PausedScenesAreNeitherSimulatedNorDrawnUnlessRestShows) {
  AppState app = app_with({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}});
  FakeAppHost host;
  host.now = kTick60;
  run_frame(app, host);
  const float y = app.scenes[0].weather.sprites[0].y;
  host.drawn.clear();

  for (void (*freeze)(AppState&) : {+[](AppState& a) { a.paused = true; },
                                    +[](AppState& a) { a.pause_state = PauseState::Paused; },
                                    +[](AppState& a) { a.session_inactive = true; }}) {
    AppState frozen = app_with({{0, 0, 1920, 1080}});
    freeze(frozen);
    FakeAppHost h;
    h.now = kTick60;
    const FrameOutput out = run_frame(frozen, h);
    EXPECT_TRUE(h.drawn.empty());
    EXPECT_TRUE(frozen.scenes[0].weather.sprites.empty());
    EXPECT_EQ(out.particles, 0u);
  }

  // Rest mode shows: every scene is drawn, without its weather, and nothing advances.
  app.paused = true;
  app.rest.active = true;
  host.now += kTick60;
  const FrameOutput out = run_frame(app, host);
  ASSERT_EQ(host.drawn.size(), 2u);
  for (const testing::DrawnFrame& f : host.drawn) {
    EXPECT_EQ(f.particles, 0u);
    EXPECT_FALSE(f.lightning);
  }
  EXPECT_EQ(app.scenes[0].weather.sprites[0].y, y);
  EXPECT_EQ(out.particles, app.scenes[0].weather.sprites.size() + app.scenes[1].weather.sprites.size());
}

TEST(FrameDriver, CoveredMonitorPausesOnlyWhenTheSettingSaysSo) {
  AppState app = app_with({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}});
  app.scenes[1].covered = true;
  FakeAppHost host;
  host.now = kTick60;
  run_frame(app, host);
  ASSERT_EQ(host.drawn.size(), 1u);
  EXPECT_EQ(host.drawn[0].monitor, 1u);
  EXPECT_TRUE(app.scenes[1].weather.sprites.empty());

  app.settings.pause_fullscreen = false;
  host.now += kTick60;
  run_frame(app, host);
  EXPECT_EQ(host.drawn.size(), 3u);
  EXPECT_FALSE(app.scenes[1].weather.sprites.empty());
}

// The messages of one tag among those sent.
int count_tag(const std::vector<AudioMessage>& sent, std::uint8_t tag) {
  return static_cast<int>(std::count_if(sent.begin(), sent.end(), [&](const AudioMessage& m) { return m.tag() == tag; }));
}

TEST(FrameDriver, ThunderOnceForBoltsOnSeveralMonitors) {
  OptionValues o = storm_settings();
  o.sound_on = true;
  AppState app = app_with({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}, o);
  FakeAppHost host;
  sync_audio(app, host);
  ASSERT_EQ(host.audio_threads.size(), 1u);
  host.now = kTick60;
  const FrameOutput calm = run_frame(app, host);
  EXPECT_FALSE(calm.sounds.raised(SoundEvent::Thunder));
  EXPECT_EQ(count_tag(host.audio_messages(), kThunderTag), 0);

  for (MonitorScene& s : app.scenes) s.weather.countdown_remaining = 0.001f;
  host.now += kTick60;
  const FrameOutput strike = run_frame(app, host);
  ASSERT_TRUE(app.scenes[0].weather.has_bolt);
  ASSERT_TRUE(app.scenes[1].weather.has_bolt);
  EXPECT_TRUE(strike.sounds.raised(SoundEvent::Thunder));
  EXPECT_EQ(count_tag(host.audio_messages(), kThunderTag), 1) << "one thunder event for both bolts";
  EXPECT_TRUE(host.drawn.back().lightning);

  // The bolt still shows on the next frame: no new thunder.
  host.now += kTick60;
  const FrameOutput after = run_frame(app, host);
  EXPECT_TRUE(app.scenes[0].weather.has_bolt);
  EXPECT_FALSE(after.sounds.raised(SoundEvent::Thunder));
  EXPECT_EQ(count_tag(host.audio_messages(), kThunderTag), 0);
  EXPECT_TRUE(app.scenes[0].bolt_last_frame);
}

TEST(FrameDriver, AudioThreadFailureIsShownOnceAndRetried) {
  OptionValues o = storm_settings();
  o.sound_on = true;
  AppState app = app_with({{0, 0, 800, 600}}, o);
  FakeAppHost host;
  host.audio_start_ok = false;
  sync_audio(app, host);
  for (int i = 1; i <= 3; ++i) {
    host.now = i * kTick60;
    run_frame(app, host);
  }
  EXPECT_EQ(host.sound_failures, 1);
  EXPECT_EQ(host.audio_threads.size(), 4u) << "a new try on every frame while sound is wanted";

  // Paused by the user: the thread is let go and not started again.
  host.audio_start_ok = true;
  app.paused = true;
  sync_audio(app, host);
  const std::size_t threads = host.audio_threads.size();
  host.now += kTick60;
  run_frame(app, host);
  EXPECT_EQ(host.audio_threads.size(), threads);
  EXPECT_FALSE(app.audio.sender);
}

TEST(FrameDriver, ASleepAdvancesTheLightningWaitByATenthOfASecond) {
  AppState app = app_with({{0, 0, 1920, 1080}});
  FakeAppHost host;
  host.now = kTick60;
  run_frame(app, host);
  const float wait = app.scenes[0].weather.countdown_remaining;
  ASSERT_GT(wait, 1.0f);
  host.now += 2 * kFreq;
  run_frame(app, host);
  EXPECT_FLOAT_EQ(app.scenes[0].weather.countdown_remaining, wait - 0.1f);
}

TEST(FrameDriver, HeldSceneWithAFrozenBoltRaisesNoThunder) {
  AppState app = app_with({{0, 0, 1920, 1080}});
  FakeAppHost host;
  host.now = kTick60;
  run_frame(app, host);
  app.scenes[0].weather.countdown_remaining = 0.001f;
  host.now += kTick60;
  run_frame(app, host);
  ASSERT_TRUE(app.scenes[0].weather.has_bolt);
  app.paused = true;
  app.rest.active = true;
  for (int i = 0; i < 5; ++i) {
    host.now += kTick60;
    EXPECT_FALSE(run_frame(app, host).sounds.raised(SoundEvent::Thunder)) << i;
  }
}

TEST(FrameDriver, ThreeFailedDrawsInARowPause) {
  AppState app = app_with({{0, 0, 1920, 1080}});
  FakeAppHost host;
  std::vector<bool> outcomes = {false, false, true, false, false};
  std::size_t draw = 0;
  host.draw_result = [&](std::uintptr_t) {
    const bool ok = draw < outcomes.size() ? outcomes[draw] : false;
    ++draw;
    return ok ? Status::ok() : Status(draw_error(kHrFail, "EndDraw"));
  };
  for (int i = 1; i <= 5; ++i) {
    host.now = i * kTick60;
    run_frame(app, host);
    // The retry timer would bring the surface back; here the test does.
    if (!app.scenes[0].renderer) app.scenes[0].renderer = std::make_unique<testing::FakeRenderer>();
  }
  EXPECT_EQ(app.scenes[0].draw_failures, 2u);
  EXPECT_FALSE(app.paused) << "two failures, a success, two failures";
  EXPECT_EQ(host.retry_starts, 1);

  host.now += kTick60;
  const FrameOutput out = run_frame(app, host);
  EXPECT_TRUE(out.error_pause);
  EXPECT_TRUE(app.paused);
  EXPECT_EQ(host.error_pauses, 1);
  EXPECT_FALSE(app.scenes[0].renderer);
}

TEST(FrameDriver, LostDeviceIsRebuiltAtOnce) {
  AppState app = app_with({{0, 0, 1920, 1080}});
  FakeAppHost host;
  host.draw_result = [](std::uintptr_t) { return Status(draw_error(kHrDeviceRemoved, "Present")); };
  host.now = kTick60;
  const FrameOutput out = run_frame(app, host);
  EXPECT_EQ(host.ensured, (std::vector<std::uintptr_t>{1}));
  EXPECT_TRUE(app.scenes[0].renderer);
  EXPECT_FALSE(out.retry_surfaces);
  EXPECT_EQ(host.retry_starts, 0);

  host.renderer_ok = false;
  host.now += kTick60;
  const FrameOutput failed = run_frame(app, host);
  EXPECT_TRUE(failed.retry_surfaces);
  EXPECT_EQ(host.retry_starts, 1);
}

TEST(FrameDriver, SceneWithoutWindowLosesItsRenderer) {
  AppState app = app_with({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}, {3840, 0, 5760, 1080}});
  app.scenes[0].layer.mode = LayerMode::None;
  app.scenes[2].renderer.reset();
  FakeAppHost host;
  host.window_gone[2] = true;
  host.now = kTick60;
  const FrameOutput out = run_frame(app, host);
  EXPECT_FALSE(app.scenes[0].renderer);
  EXPECT_FALSE(app.scenes[1].renderer);
  EXPECT_TRUE(host.drawn.empty()) << "the third has no renderer yet";
  EXPECT_EQ(app.scenes[2].draw_failures, 0u);
  EXPECT_FALSE(app.scenes[0].weather.sprites.empty()) << "still simulated";
  EXPECT_EQ(out.particles, app.scenes[0].weather.sprites.size() * 3);
}

TEST(FrameDriver, LateFrameSchedulesFromItsOwnStart) {
  AppState app = app_with({{0, 0, 1920, 1080}});
  FakeAppHost host;
  host.now = kTick60 + 3 * kTick60;  // three intervals late
  run_frame(app, host);
  EXPECT_EQ(app.pacing.next_deadline, 4 * kTick60 + kTick60) << "one interval after the frame's start";
}

TEST(FrameDriver, DiagnosticLogLineAfterFiveSeconds) {
  testing::ScratchDir dir;
  AppState app = app_with({{0, 0, 1920, 1080}});
  app.diagnostics = open_diagnostic_log(true, 0, dir.file("diagnostico.log"));
  FakeAppHost host;
  host.ticks_per_read = kFreq / 1000;  // each reading 1 ms later: 1 ms of work per frame
  for (int i = 1; i <= 5 * 60 + 1; ++i) {
    host.now = i * kTick60;
    run_frame(app, host);
  }
  const std::string log = testing::read_file_or_fail(dir.file("diagnostico.log"));
  EXPECT_EQ(log.rfind("media_ms=1.00 max_ms=1.00 fps=60.", 0), 0u) << log;
  EXPECT_NE(log.find(" particulas=" + std::to_string(app.scenes[0].weather.sprites.size()) + "\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

}  // namespace
}  // namespace velta
