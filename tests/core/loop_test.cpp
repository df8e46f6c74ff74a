#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/loop.h"
#include "core/sim/piles/pile.h"

namespace velta {
namespace {

// Records the steps in the order they were taken.
class RecordingSteps : public RequestSteps {
 public:
  std::vector<std::string> log;
  bool tray = true, inactive = false, retry_on = true, quit = false;
  LoopRequests* requests = nullptr;  // when set, system events queue another event while handled

  void system_event(const SystemEvent& e) override {
    log.push_back("event " + std::to_string(e.code));
    if (requests) requests->system_events.push_back({SystemEvent::kWorkAreaChange, 0, 0, 0});
  }
  void overlay_lost() override { log.push_back("overlay"); }
  void rebuild_monitors() override { log.push_back("rebuild"); }
  void pause_toggle() override { log.push_back("pause"); }
  bool tray_icon_exists() const override { return tray; }
  void show_tray_menu() override { log.push_back("menu"); }
  void menu_commands() override { log.push_back("commands"); }
  void reload_settings() override { log.push_back("reload"); }
  bool session_inactive() const override { return inactive; }
  void poll_pause() override { log.push_back("poll"); }
  bool retry_timer_on() const override { return retry_on; }
  void retry_surfaces() override { log.push_back("retry"); }
  bool quit_requested() const override { return quit; }
};

using Log = std::vector<std::string>;

TEST(LoopRequests, WorkedOffInTheirFixedOrder) {
  LoopRequests r;
  r.flags = 0x3f;
  r.overlay_lost = true;
  r.system_events = {{SystemEvent::kPowerSource, 1, 0, 0}, {SystemEvent::kDisplayChange, 0, 0, 0}};
  RecordingSteps steps;
  steps.quit = true;
  EXPECT_EQ(work_off_requests(r, steps), std::optional<int>(0));
  EXPECT_EQ(steps.log, (Log{"event 1", "event 3", "overlay", "rebuild", "pause", "menu", "commands", "reload",
                            "poll", "retry"}));
  EXPECT_EQ(r.flags, 0);
  EXPECT_FALSE(r.overlay_lost);
  EXPECT_TRUE(r.system_events.empty());
}

TEST(LoopRequests, ConditionsHoldBackTheirSteps) {
  struct Case {
    std::uint8_t flags;
    bool tray, inactive, retry_on;
    Log log;
  };
  const Case cases[] = {
      {0, true, false, true, {"commands"}},
      {kRequestTrayRightClick, false, false, true, {"commands"}},
      {kRequestTrayRightClick, true, false, true, {"menu", "commands"}},
      {kRequestPollPause, true, true, true, {"commands"}},
      {kRequestPollPause, true, false, true, {"commands", "poll"}},
      {kRequestRetrySurfaces, true, false, false, {"commands"}},
      {kRequestRetrySurfaces | kRequestReloadSettings, true, false, true, {"commands", "reload", "retry"}},
      {kRequestTrayLeftClick | kRequestRebuildMonitors, true, false, true, {"rebuild", "pause", "commands"}},
  };
  for (const auto& c : cases) {
    LoopRequests r;
    r.flags = c.flags;
    RecordingSteps steps;
    steps.tray = c.tray;
    steps.inactive = c.inactive;
    steps.retry_on = c.retry_on;
    EXPECT_EQ(work_off_requests(r, steps), std::nullopt);
    EXPECT_EQ(steps.log, c.log) << int(c.flags);
  }
}

TEST(LoopRequests, EventsQueuedWhileHandlingWaitForTheNextTurn) {
  LoopRequests r;
  r.system_events = {{SystemEvent::kTaskbarCreated, 0, 0, 0}};
  RecordingSteps steps;
  steps.requests = &r;
  work_off_requests(r, steps);
  EXPECT_EQ(steps.log, (Log{"event 4", "commands"}));
  ASSERT_EQ(r.system_events.size(), 1u);
  EXPECT_EQ(r.system_events[0].code, SystemEvent::kWorkAreaChange);
}

TEST(LoopRequests, RetryStopsOnSuccessOrAtTheFortiethTry) {
  EXPECT_EQ(retry_outcome(1, true), RetryOutcome::Recovered);
  EXPECT_EQ(retry_outcome(40, true), RetryOutcome::Recovered);
  EXPECT_EQ(retry_outcome(1, false), RetryOutcome::Continue);
  EXPECT_EQ(retry_outcome(39, false), RetryOutcome::Continue);
  EXPECT_EQ(retry_outcome(40, false), RetryOutcome::GiveUp);
  EXPECT_EQ(retry_outcome(41, false), RetryOutcome::GiveUp);
}

TEST(Activity, PrimaryNeedFromTheMascotAndTheWireEditor) {
  EXPECT_FALSE(primary_needs_frames({}));
  EXPECT_TRUE(primary_needs_frames({.hidden = false}));
  EXPECT_TRUE(primary_needs_frames({.animation_requested = true}));
  EXPECT_TRUE(primary_needs_frames({.effects_empty = false}));
  EXPECT_TRUE(primary_needs_frames({.wire_editor_open = true}));
}

TEST(Activity, WhatKeepsASceneMoving) {
  const SceneActivity idle{.animates = true, .has_renderer = true};
  struct Case {
    const char* name;
    SceneActivity scene;
    bool primary_need;
    bool needs;
  };
  auto with = [&](auto change) {
    SceneActivity s = idle;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"idle", idle, false, false},
      {"rest", with([](auto& s) { s.rest_shows = true; }), false, true},
      {"weather", with([](auto& s) { s.weather_on = true; }), false, true},
      {"particles", with([](auto& s) { s.live_particles = true; }), false, true},
      {"creature", with([](auto& s) { s.creature_chosen = true; }), false, true},
      {"melting", with([](auto& s) { s.pile_melting = true; }), false, true},
      {"footprint", with([](auto& s) { s.pile_footprint = true; }), false, true},
      {"shrinking", with([](auto& s) { s.pile_shrinking = true; }), false, true},
      {"falling", with([](auto& s) { s.falling_pieces = true; }), false, true},
      {"pile kept", with([](auto& s) { s.pile_filled = s.pile_kind_kept = true; }), false, false},
      {"pile not kept", with([](auto& s) { s.pile_filled = true; }), false, true},
      {"kind kept, no pile", with([](auto& s) { s.pile_kind_kept = true; }), false, false},
      {"primary need elsewhere", idle, true, false},
      {"primary need", with([](auto& s) { s.primary = true; }), true, true},
      {"primary, pile kept", with([](auto& s) { s.primary = s.pile_filled = s.pile_kind_kept = true; }), true,
       true},
      {"not animating", with([](auto& s) { s.animates = false, s.weather_on = true, s.primary = true; }), true,
       false},
      {"no renderer", with([](auto& s) { s.has_renderer = false, s.weather_on = true; }), false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(scene_needs_frames(c.scene, c.primary_need), c.needs) << c.name;

  std::vector<SceneActivity> scenes = {idle, with([](auto& s) { s.weather_on = true; })};
  EXPECT_TRUE(any_scene_needs_frames(scenes, false));
  EXPECT_FALSE(any_scene_needs_frames(std::span(scenes).first(1), false));
  EXPECT_FALSE(any_scene_needs_frames({}, true));
}

TEST(Activity, TurnStartsArmsAndStopsTheFrameClock) {
  // From idle, frames start: the clock restarts and the timer is armed.
  FramePacing f;
  f.surfaces_blank = true;
  TurnPlan p = plan_turn(true, f);
  EXPECT_TRUE(p.start_clock && p.arm_timer && !p.cancel_timer && !p.clear_surfaces);
  EXPECT_TRUE(f.frames_running);
  EXPECT_FALSE(f.surfaces_blank);

  // Armed: nothing to do until it fires.
  f.timer_armed = true;
  p = plan_turn(true, f);
  EXPECT_FALSE(p.start_clock || p.arm_timer || p.cancel_timer || p.clear_surfaces);

  // Running but the arming failed last turn: arm again without restarting the clock.
  f.timer_armed = false;
  p = plan_turn(true, f);
  EXPECT_TRUE(p.arm_timer);
  EXPECT_FALSE(p.start_clock);

  // Nothing moves: cancel the armed timer and clear the surfaces once.
  f.timer_armed = true;
  p = plan_turn(false, f);
  EXPECT_TRUE(p.cancel_timer && p.clear_surfaces);
  EXPECT_FALSE(f.timer_armed || f.frames_running);
  EXPECT_TRUE(f.surfaces_blank);
  p = plan_turn(false, f);
  EXPECT_FALSE(p.cancel_timer || p.clear_surfaces || p.arm_timer);
}

TEST(Activity, WaitTimeOut) {
  EXPECT_EQ(wait_timeout_ms(false, false), std::nullopt);
  EXPECT_EQ(wait_timeout_ms(true, true), std::nullopt);
  EXPECT_EQ(wait_timeout_ms(true, false), std::optional<std::uint32_t>(100));
}

}  // namespace
}  // namespace velta

namespace velta {
namespace {

// One scene with a surface and nothing moving on it.
MonitorScene still_scene(bool primary) {
  MonitorScene s;
  s.renderer = std::make_unique<SceneRenderer>();
  s.primary = primary;
  s.weather.params.tag = kWeatherNone;
  return s;
}

TEST(Activity, ReadFromTheProcessState) {
  AppState app;
  app.settings.animals = AnimalKind::Off;
  app.scenes.push_back(still_scene(false));
  app.scenes.push_back(still_scene(true));
  const MascotActivity quiet{};
  const MascotActivity walking{.hidden = false};
  EXPECT_FALSE(frames_needed(app, quiet));
  // The mascot only counts on the primary monitor's scene.
  EXPECT_TRUE(frames_needed(app, walking));
  app.scenes[1].primary = false;
  EXPECT_FALSE(frames_needed(app, walking));

  app.scenes[0].weather.params.tag = kWeatherPlain;
  EXPECT_TRUE(frames_needed(app, quiet));
  // A full-screen window over that monitor holds it while the setting pauses there.
  app.scenes[0].covered = true;
  EXPECT_FALSE(frames_needed(app, quiet));
  app.settings.pause_fullscreen = false;
  EXPECT_TRUE(frames_needed(app, quiet));
  // No surface, no frames.
  app.scenes[0].renderer.reset();
  EXPECT_FALSE(frames_needed(app, quiet));

  app.scenes[1].pile.footprint.kind = 1;
  EXPECT_TRUE(frames_needed(app, quiet));
  app.scenes[1].pile.footprint.kind = 255;
  app.scenes[1].pile.fill = 0.5f;
  app.scenes[1].pile.kind = kPileSnow;
  app.settings.weather = WeatherKind::Snow;
  ASSERT_EQ(pile_kind_for(app.settings).kind, kPileSnow);
  EXPECT_FALSE(frames_needed(app, quiet));  // a kept pile stays without frames
  app.settings.weather = WeatherKind::Off;
  EXPECT_TRUE(frames_needed(app, quiet));  // one the settings no longer build melts with frames
  app.settings.weather = WeatherKind::Snow;
  app.scenes[1].surfaces.drips.push_back({});
  EXPECT_TRUE(frames_needed(app, quiet));  // a lump still falling from a window top
  app.scenes[1].surfaces.drips.clear();
  app.scenes[1].weather.sprites.push_back({});
  EXPECT_TRUE(frames_needed(app, quiet));
  app.scenes[1].weather.sprites.clear();
  app.settings.animals = AnimalKind::Koi;
  EXPECT_TRUE(frames_needed(app, quiet));

  // Paused: nothing animates unless rest mode shows; an inactive session stops even that.
  app.paused = true;
  EXPECT_FALSE(frames_needed(app, quiet));
  app.rest.active = true;
  EXPECT_TRUE(frames_needed(app, quiet));
  app.session_inactive = true;
  EXPECT_FALSE(frames_needed(app, quiet));
}

}  // namespace
}  // namespace velta
