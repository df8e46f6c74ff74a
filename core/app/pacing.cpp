#include "core/app/pacing.h"

#include <algorithm>
#include <cmath>

#include "core/app/run_state.h"

namespace velta {
namespace {

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (!__builtin_sub_overflow(a, b, &r)) return r;
  return b < 0 ? INT64_MAX : INT64_MIN;
}

constexpr std::uint32_t kIdleRate = 30;
constexpr std::uint32_t kBatteryRate = 30;
constexpr std::int64_t kTicks100nsPerSecond = 10'000'000;
constexpr std::uint32_t kTimerFailuresToPause = 3;

}  // namespace

std::uint32_t frame_rate_cap(const OptionValues& settings, bool on_battery, std::uint32_t refresh_hz) {
  const std::uint32_t cap = settings.fps_limit ? *settings.fps_limit
                            : settings.style == VisualStyle::Realistic ? 60
                                                                       : 30;
  std::uint32_t rate = refresh_hz == 0 ? 60 : refresh_hz;
  rate = std::min(rate, cap);
  if (on_battery && settings.reduce_on_battery && rate >= kBatteryRate) rate = kBatteryRate;
  return rate;
}

std::int64_t interval_for_rate(std::int64_t frequency, std::uint32_t rate) {
  return std::max<std::int64_t>(frequency, 1) / std::max<std::uint32_t>(rate, 1);
}

std::int64_t frame_interval(const AppState& app) {
  std::uint32_t rate = 0;
  bool any = false;
  for (const MonitorScene& scene : app.scenes) {
    if (!animation_active(app, scene.covered)) continue;
    rate = std::max(rate, frame_rate_cap(app.settings, app.on_battery, scene.refresh_hz));
    any = true;
  }
  if (!any) rate = kIdleRate;
  return interval_for_rate(app.pacing.frequency, rate);
}

std::int64_t first_deadline(std::int64_t now, std::int64_t interval) { return saturating_add(now, interval); }

std::int64_t next_deadline(std::int64_t previous_deadline, std::int64_t frame_start, std::int64_t interval) {
  const std::int64_t due = saturating_add(previous_deadline, interval);
  return frame_start < due ? due : saturating_add(frame_start, interval);
}

std::int64_t timer_due_100ns(std::int64_t deadline, std::int64_t now, std::int64_t frequency) {
  std::int64_t remaining = saturating_sub(deadline, now);
  if (remaining < 1) remaining = 0;
  const __int128 due = static_cast<__int128>(remaining) * kTicks100nsPerSecond / std::max<std::int64_t>(frequency, 1);
  if (due > INT64_MAX) return INT64_MAX;
  return std::max<std::int64_t>(static_cast<std::int64_t>(due), 1);
}

void arm_frame_timer(AppState& app, AppHost& host) {
  FramePacing& p = app.pacing;
  const bool ok = host.arm_frame_timer(timer_due_100ns(p.next_deadline, host.counter_now(), p.frequency));
  p.timer_armed = ok;
  if (ok) {
    p.timer_failures = 0;
    return;
  }
  if (++p.timer_failures >= kTimerFailuresToPause) {
    p.timer_failures = 0;
    enter_error_pause(app, host);
  }
}

double counter_seconds(std::int64_t from, std::int64_t to, std::int64_t frequency) {
  return static_cast<double>(saturating_sub(to, from)) / static_cast<double>(std::max<std::int64_t>(frequency, 1));
}

float clamp_step(double dt, float limit) {
  if (!(dt > 0)) return 0;  // negative, zero or not a number
  return dt < limit ? static_cast<float>(dt) : limit;
}

}  // namespace velta
