#pragma once
// The animation process's one record, owned by the main thread and passed by reference to the frame
// driver and the run-state rules. Nothing in it is locked.
//
// The split with the Windows program: this record holds everything the decisions read or write, and
// refers to platform objects only through opaque values (window and monitor handles as std::uintptr_t,
// each scene's surface as a SceneRenderer it owns). The objects that only the Windows side touches (the
// frame timer, the tray icon, the folder watch, the worker threads) live in the Windows program's own
// record beside it, and everything core asks of them goes through AppHost.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/diagnostic_log.h"
#include "core/app/wallpaper.h"
#include "core/audio/link.h"
#include "core/audio/lofi.h"
#include "core/draw/frame_scene.h"
#include "core/geometry/desktop_icons.h"
#include "core/pause/pause_rules.h"
#include "core/settings/options.h"
#include "core/sim/decorations/wire_editor.h"
#include "core/sim/mascot/mascot.h"
#include "core/sim/mascot/snowballs.h"
#include "core/sim/mascot/sparks.h"
#include "core/sim/scene.h"

namespace velta {

// Rest mode (core/app/rest_mode.h): the screensaver and its lock-screen variant.
struct RestModeState {
  // The idle time kept for the input test, when it was read.
  bool idle_valid = false;
  std::uint64_t idle_ms = 0;
  // The cursor where rest mode settled, once read.
  bool cursor_start_valid = false;
  float cursor_x = 0;
  float cursor_y = 0;
  float elapsed = 0;       // seconds since rest mode started
  float fade = 0;          // 0..1, rises while active, falls after
  float lock_holdoff = 0;  // seconds during which the idle start waits after a lock
  bool active = false;
  bool lock_after = false;  // the workstation is locked when rest mode ends
  std::uint8_t kind = 255;  // 0 started by idleness, 1 rest, 2 rest then lock, 255 none
  // The previous tick's idle time, when it was read.
  bool last_idle_valid = false;
  std::uint64_t last_idle_ms = 0;
};

// The rest-mode backdrop's file, looked up again when the picture changes or rest mode starts.
struct RestBackdrop {
  bool resolved = false;
  std::uint8_t index = 255;  // kNoBackdrop
  std::string path;          // empty: none (or it could not be written)
};

// Rest mode shows while it is on or still fading out.
inline bool rest_shows(const RestModeState& rest) { return rest.active || rest.fade > 0.02f; }

// Frame timing. Counter values are readings of the performance counter; all arithmetic on them is signed
// and saturating.
struct FramePacing {
  std::int64_t frequency = 1;      // counter ticks per second, at least 1
  std::int64_t frame_start = 0;    // reading at the start of the current or last frame
  std::int64_t next_deadline = 0;  // reading at which the next frame is due
  std::uint32_t timer_failures = 0;  // failures in a row to arm the frame timer (0..2)
  std::uint32_t retry_count = 0;     // ticks of the surface retry timer
  // The animation clock in seconds. A double: a float stops taking 60 Hz steps after a few days of
  // running (and is coarse long before), which would freeze the animations.
  double clock = 0;
  bool timer_armed = false;
  bool frames_running = false;
  bool surfaces_blank = false;
  bool retry_timer_on = false;
};

struct AppState {
  OptionValues settings;
  std::string settings_text;  // the settings-file text last read or written
  std::vector<MonitorScene> scenes;
  FramePacing pacing;
  RestModeState rest;
  RestBackdrop rest_backdrop;
  WallpaperState wallpapers;
  std::optional<std::string> exe_folder;  // the running executable's folder, when it could be found
  PauseState pause_state = PauseState::Running;
  std::optional<DiagnosticLog> diagnostics;
  std::vector<std::uintptr_t> covered_monitors;  // monitors covered by a full-screen window
  std::vector<std::string> pause_list;           // normalised program names of the pause list
  std::uintptr_t control_window = 0;             // the hidden control window
  AudioLink audio;       // the audio thread's channel and flags; no sender while none is meant to run
  LofiClips lofi_clips;  // handed to every new audio thread
  // Shared with the desktop-icon scanner thread "velta-atalhos"; absent while none runs.
  std::shared_ptr<DesktopIconScan> icon_scan;
  // Reused by every frame: the program's own windows, left out of the window rectangles, and the copy
  // of the scanner's icons.
  std::vector<std::uint64_t> own_windows;
  std::vector<ScreenRect> icon_copy;

  // The mascot on the primary monitor, and what the pointer does with him and the snow.
  TobboWalk walk;
  MascotRequest mascot_request;       // "--tobbo"
  float mascot_hidden_seconds = 0;    // since he was last visible
  MascotSpray mascot_spray;           // what he throws up while clearing
  SparkList sparks;                   // shared by the mascot, the decorations and the creature scenes
  PointerEffects pointer;             // snowballs, grab point, button state

  // The fairy-light wire editor; its on flag is the editing flag.
  WireEditorState wire_editor;
  // The rest-mode column's texts, rewritten every frame while rest mode shows.
  RestTexts rest_texts;

  bool on_battery = false;
  bool session_inactive = false;
  bool paused = false;  // by the user or the error pause
  bool quit_requested = false;
  bool settings_invalid = false;
  bool mascot_images_failed = false;  // his sprite sheet could not be loaded: hidden for the run
  bool display_required = false;
  bool preview_active = false;
  // The platform raises no event when another window comes to the front (Wine): the watcher looks at the
  // foreground window itself, twice a second, while that matters.
  bool poll_foreground = false;
};

}  // namespace velta
