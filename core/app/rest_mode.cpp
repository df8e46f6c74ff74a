#include "core/app/rest_mode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "core/app/light_editor.h"
#include "core/app/run_state.h"
#include "core/app/wallpaper.h"

namespace velta {
namespace {

constexpr std::uint8_t kVkCapital = 0x14, kVkNumLock = 0x90, kVkScroll = 0x91;
constexpr std::uint8_t kFirstKey = 8, kLastKey = 223;
constexpr std::uint8_t kMouseButtons[] = {0x01, 0x02, 0x04, 0x05, 0x06};  // left, right, middle, X1, X2

constexpr auto kInputKeys = [] {
  std::array<std::uint8_t, std::size(kMouseButtons) + (kLastKey - kFirstKey + 1) - 3> keys{};
  std::size_t n = 0;
  for (std::uint8_t b : kMouseButtons) keys[n++] = b;
  for (int k = kFirstKey; k <= kLastKey; ++k)
    if (k != kVkCapital && k != kVkNumLock && k != kVkScroll) keys[n++] = std::uint8_t(k);
  return keys;
}();

// The idle time read again dropped against the last tick's: the user touched something.
constexpr std::uint64_t kIdleDropMs = 100;
constexpr std::uint64_t kFreshInputMs = 400;
// The stored idle time must be this long before a drop of it counts (with a still cursor).
constexpr std::uint64_t kSettledIdleMs = 1200;
constexpr std::uint64_t kIdleSlackMs = 500;

constexpr std::uint64_t kMinuteMs = 60'000;

bool idle_start_possible(const AppState& app) {
  const OptionValues& s = app.settings;
  return !app.paused && app.pause_state != PauseState::Paused && !app.session_inactive &&
         !(s.pause_fullscreen && !app.covered_monitors.empty()) && !app.wire_editor.on && s.rest_auto;
}

void clear_readings(RestModeState& r) {
  r.idle_valid = false;
  r.idle_ms = 0;
  r.cursor_start_valid = false;
  r.cursor_x = r.cursor_y = 0;
}

void store_idle(RestModeState& r, const std::optional<std::uint64_t>& idle) {
  r.idle_valid = idle.has_value();
  r.idle_ms = idle.value_or(0);
}

void store_last_idle(RestModeState& r, const std::optional<std::uint64_t>& idle) {
  r.last_idle_valid = idle.has_value();
  r.last_idle_ms = idle.value_or(0);
}

bool display_wanted(const AppState& app) {
  return app.rest.active && app.rest.elapsed < kDisplayAwakeSeconds && !app.on_battery;
}

}  // namespace

std::span<const std::uint8_t> rest_input_keys() { return kInputKeys; }

std::uint64_t idle_start_ms(std::uint8_t rest_minutes) {
  return std::uint64_t(std::clamp<int>(rest_minutes, 1, 60)) * kMinuteMs;
}

void start_rest_mode(RestModeState& r, std::uint8_t kind, bool lock_on_wake) {
  r.active = true;
  r.kind = kind;
  r.lock_after = kind == static_cast<std::uint8_t>(RestKind::Lock) ? true : lock_on_wake;
  r.elapsed = 0;
  r.fade = std::fmax(r.fade, 0.02f);
  clear_readings(r);
}

void set_display_required(AppState& app, AppHost& host, bool on) {
  if (app.display_required == on) return;
  app.display_required = on;
  host.set_execution_state(on);
}

void switch_layer_windows(AppState& app, AppHost& host, bool force_overlay) {
  const LayerMode wanted = force_overlay || app.settings.layer == ScreenLayer::AboveAll ? LayerMode::AboveAll
                                                                                         : LayerMode::Desktop;
  bool retry = false;
  for (MonitorScene& scene : app.scenes) {
    if (scene.layer.mode == LayerMode::None || scene.layer.mode == wanted) continue;
    if (host.move_to_layer(scene, wanted)) {
      scene.renderer.reset();  // its surface belonged to the window it had
    } else {
      retry = true;
    }
  }
  const bool realistic = app.settings.style == VisualStyle::Realistic;
  for (MonitorScene& scene : app.scenes)
    if (!scene.renderer && !host.ensure_renderer(scene, realistic)) retry = true;
  update_click_through(app, host);
  if (retry) start_retry_timer(app, host);
}

void enter_rest_mode(AppState& app, AppHost& host, EventHost& events, RestKind kind, FileSystem& fs) {
  if (app.session_inactive) return;
  leave_light_editor(app, host, events, fs);
  RestModeState& r = app.rest;
  const bool was_active = r.active;
  start_rest_mode(r, static_cast<std::uint8_t>(kind), app.settings.lock_on_wake);
  app.rest_backdrop.resolved = false;
  store_last_idle(r, host.idle_milliseconds());
  if (!was_active) switch_layer_windows(app, host, true);
  set_display_required(app, host, display_wanted(app));
  app.pacing.surfaces_blank = false;
  refresh_run_state(app, host);
  check_surfaces(app, host);
}

void leave_rest_mode(AppState& app, AppHost& host, bool lock) {
  RestModeState& r = app.rest;
  r.active = false;
  r.lock_after = false;
  r.elapsed = 0;
  r.fade = 0;
  clear_readings(r);
  r.kind = kRestKindNone;
  set_display_required(app, host, false);
  store_last_idle(r, std::nullopt);
  switch_layer_windows(app, host, false);
  if (lock) {
    clear_all_surfaces(app, host);
    app.pacing.surfaces_blank = true;
    host.lock_workstation();
  } else {
    app.pacing.surfaces_blank = false;
  }
  refresh_run_state(app, host);
}

bool rest_mode_tick(AppState& app, AppHost& host, float dt) {
  RestModeState& r = app.rest;
  const bool idle_possible = idle_start_possible(app);

  // Readings: the idle time whenever it can matter; the cursor and the keys only while resting.
  std::optional<std::uint64_t> idle;
  std::optional<Point> cursor;
  bool input = false;
  if (r.active || idle_possible) idle = host.idle_milliseconds();
  if (r.active) {
    cursor = host.cursor_position();
    if (idle && r.last_idle_valid && r.last_idle_ms > *idle && r.last_idle_ms - *idle > kIdleDropMs &&
        *idle < kFreshInputMs)
      input = true;
    if (host.any_key_down(rest_input_keys())) input = true;
    store_last_idle(r, idle);
  } else {
    store_last_idle(r, std::nullopt);
  }

  const float step = dt > 0 ? dt : 0;  // NaN too
  if (r.lock_holdoff > 0) r.lock_holdoff = std::fmax(r.lock_holdoff - step, 0.0f);

  if (r.active) {
    r.elapsed += step;
    r.fade = std::clamp(r.elapsed / kRestFadeInSeconds, 0.0f, 1.0f);
    if (r.elapsed < kRestGraceSeconds) {
      // Settling: where the cursor rests and how idle the user is are taken; nothing ends rest mode.
      r.cursor_start_valid = cursor.has_value();
      if (cursor) {
        r.cursor_x = cursor->x;
        r.cursor_y = cursor->y;
      }
      store_idle(r, idle);
    } else {
      if (!r.cursor_start_valid && cursor) {
        r.cursor_start_valid = true;
        r.cursor_x = cursor->x;
        r.cursor_y = cursor->y;
      }
      bool still = true;
      if (r.cursor_start_valid && cursor) {
        const float d = std::hypot(cursor->x - r.cursor_x, cursor->y - r.cursor_y);
        if (d >= kCursorMoveEnds) input = true;
        still = d < kCursorStill;
      }
      bool end = input;
      if (r.idle_valid && r.idle_ms >= kSettledIdleMs && idle) {
        // A settled idle time that fell back by more than the slack means input the keys did not show.
        const std::uint64_t settled = r.idle_ms;
        r.idle_ms = *idle;
        end = input || (still && *idle + kIdleSlackMs < settled);
      } else {
        store_idle(r, idle);
      }
      if (end) {
        const bool lock = r.lock_after;
        if (lock) r.lock_holdoff = kLockHoldOffSeconds;
        r.active = false;
        r.lock_after = false;
        r.kind = kRestKindNone;
        r.elapsed = 0;
        r.fade = 0;
        clear_readings(r);
        leave_rest_mode(app, host, lock);
        return lock;
      }
    }
  } else {
    r.fade = std::fmax(r.fade - kRestFadeOutPerSecond * step, 0.0f);
    if (idle_possible && idle && r.lock_holdoff == 0 && *idle >= idle_start_ms(app.settings.rest_minutes)) {
      start_rest_mode(r, kRestKindIdle, app.settings.lock_on_wake);
      app.rest_backdrop.resolved = false;
      store_idle(r, idle);
      store_last_idle(r, idle);
      switch_layer_windows(app, host, true);
      app.pacing.surfaces_blank = false;
      refresh_run_state(app, host);
    }
  }

  set_display_required(app, host, display_wanted(app));
  return false;
}

float rest_backdrop_opacity(const RestModeState& rest, const OptionValues& settings) {
  float d = float(std::clamp<int>(settings.rest_dimming, 20, 100)) / 100.0f;
  if (rest.lock_after) d = std::fmax(d, 0.94f);
  return rest.fade * d;
}

void update_rest_backdrop(AppState& app, FileSystem& fs) {
  RestBackdrop& b = app.rest_backdrop;
  const std::uint8_t index = wallpaper_index_for_scene(app.settings);
  if (b.resolved && b.index == index) return;
  b.resolved = true;
  b.index = index;
  b.path.clear();
  if (index == kNoWallpaper) return;
  if (Result<std::string> file = wallpaper_file(index, wallpapers_folder(), app.exe_folder, fs)) b.path = std::move(*file);
}

void fill_rest_frame(FrameScene& frame, const RestTexts& texts, const AppState& app) {
  frame.rest = &texts;
  frame.clock_shown = app.settings.rest_clock;
  frame.backdrop_index = app.rest_backdrop.path.empty() ? kNoBackdrop : app.rest_backdrop.index;
  frame.backdrop_path = app.rest_backdrop.path;
  frame.backdrop_opacity = rest_backdrop_opacity(app.rest, app.settings);
  frame.text_opacity = app.rest.fade;
  frame.lock = app.rest.lock_after;
}

}  // namespace velta
