#pragma once
// How often frames run and when the next one is due. Counter readings are signed 64-bit values; every
// sum and difference here saturates instead of wrapping.
#include <cstdint>

#include "core/app/app_host.h"
#include "core/app/app_state.h"
#include "core/settings/options.h"

namespace velta {

// Frames per second for one monitor: its refresh rate (60 when it reports 0) capped by the fps setting
// ("automatico": 60 in the realistic style, 30 in the economy style), and at most 30 on battery when the
// settings reduce there.
std::uint32_t frame_rate_cap(const OptionValues& settings, bool on_battery, std::uint32_t refresh_hz);

// Counter ticks per frame at this rate (a rate of 0 counts as 1).
std::int64_t interval_for_rate(std::int64_t frequency, std::uint32_t rate);

// Counter ticks per frame: for the fastest monitor that animates now, 30 frames per second when none does.
std::int64_t frame_interval(const AppState& app);

// The deadline when frames start after an idle turn.
std::int64_t first_deadline(std::int64_t now, std::int64_t interval);

// The deadline after a frame that started at frame_start: one interval after the previous deadline, or
// one interval after the frame's start when the frame began at or after that, so late frames build no
// debt.
std::int64_t next_deadline(std::int64_t previous_deadline, std::int64_t frame_start, std::int64_t interval);

// The frame timer's relative due time in 100 ns units for the deadline: at least 1.
std::int64_t timer_due_100ns(std::int64_t deadline, std::int64_t now, std::int64_t frequency);

// Arms the frame timer for the next deadline. The third failure in a row enters the error pause.
void arm_frame_timer(AppState& app, AppHost& host);

// Seconds from one counter reading to the next.
double counter_seconds(std::int64_t from, std::int64_t to, std::int64_t frequency);

// A time step limited to 0..limit; a step that is not a number counts as 0.
float clamp_step(double dt, float limit);

}  // namespace velta
