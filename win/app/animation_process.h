#pragma once
// The animation process's record on the Windows side: the handles only this program touches (control
// window, frame timer, folder watch) beside the state start-up built. Owned by the main thread, handed by
// reference to the loop and everything it calls; nothing in it is locked.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/app/launch.h"
#include "core/app/loop.h"
#include "core/settings/options.h"
#include "core/sim/atlas.h"

namespace velta {

struct AnimationProcess {
  // Control window and frame pacing.
  HWND control_window = nullptr;
  HANDLE frame_timer = nullptr;
  HANDLE folder_watch = nullptr;          // change notification on the settings folder; null without one
  std::int64_t counter_frequency = 1;     // performance-counter ticks per second, at least 1
  std::int64_t frame_start = 0;           // counter value of the current or last frame start
  std::int64_t next_deadline = 0;         // counter value of the next frame's deadline
  std::uint32_t timer_failures = 0;       // consecutive failures to arm the frame timer
  std::uint32_t retry_count = 0;          // ticks of the surface retry timer
  float clock = 0;                        // animation clock, seconds
  FrameClockFlags frame_flags;            // timer armed, frames running, surfaces blank

  // Settings.
  OptionValues settings;
  std::string settings_text;              // the settings-file text last read or written
  bool settings_invalid = false;          // the settings file has a syntax error
  bool preview_active = false;            // the welcome tour's preview file is shown instead

  // The normalised program names of "pausa_apps.txt".
  std::vector<std::string> pause_apps;

  // The mascot's sprite sheet layout and what the command line asked of him.
  AtlasDescription atlas;
  std::uint8_t mascot_request = 255;      // AnimationKind from "--tobbo", 255 none
  float mascot_request_delay = 2.0f;      // seconds until the requested animation starts

  // Flags.
  bool tray_present = false;
  bool on_battery = false;
  bool session_inactive = false;
  bool retry_timer_on = false;
  bool paused = false;
  bool quit_requested = false;
  bool display_required = false;
};

}  // namespace velta
