#pragma once
// Rest mode: the animation as a screensaver. Every overlay window goes above all windows and takes the
// mouse, the scene's picture fades in behind the animation and a large clock shows; any input ends it.
// It starts from the tray menu, the command line, another process's request file or by itself after the
// idle time; the lock-screen variant (or bloquear_ao_acordar) locks the workstation when it ends.
//
// Everything here runs on the main thread: the frame driver ticks it at the start of every frame, the
// pause poll ticks it with no time step while frames are stopped, and the event dispatcher enters and
// leaves it. The readings and system calls go through AppHost.
#include <cstdint>
#include <span>

#include "core/app/app_host.h"
#include "core/app/app_state.h"
#include "core/app/event_dispatch.h"
#include "core/draw/frame_scene.h"

namespace velta {

// RestModeState::kind.
inline constexpr std::uint8_t kRestKindIdle = 0;
inline constexpr std::uint8_t kRestKindNone = 255;

// The timings of the input test.
inline constexpr float kRestFadeInSeconds = 0.65f;
inline constexpr float kRestGraceSeconds = 1.1f;      // no input ends rest mode before this
inline constexpr float kRestFadeOutPerSecond = 4.0f;
inline constexpr float kLockHoldOffSeconds = 3.0f;    // no idle start this soon after a lock
inline constexpr float kDisplayAwakeSeconds = 900.0f; // the display is kept on this long at most
inline constexpr float kCursorMoveEnds = 16.0f;       // pixels from where it settled
inline constexpr float kCursorStill = 1.5f;

// The virtual keys whose being down ends rest mode: the five mouse buttons and every key from 8 to 223
// but Caps Lock, Num Lock and Scroll Lock (which stay down as toggles on some keyboards).
std::span<const std::uint8_t> rest_input_keys();

// How long the user must be idle before rest mode starts by itself: descanso_minutos minutes, 0 counting
// as 1 and more than 60 as 60.
std::uint64_t idle_start_ms(std::uint8_t rest_minutes);

// Rest mode on, of the kind: the lock after it for kind 2, else as bloquear_ao_acordar says; the clock of
// the fade starts again and the readings are forgotten.
void start_rest_mode(RestModeState& rest, std::uint8_t kind, bool lock_on_wake);

// From the menu, the command line or a request file. Nothing while the session is inactive; an open wire
// editor is closed first (its settings saved and applied through the dispatcher's host).
void enter_rest_mode(AppState& app, AppHost& host, EventHost& events, RestKind kind, FileSystem& fs = real_fs());

// Off at once (the windows back in their layer); with lock, every surface cleared and the workstation
// locked. The lock hold-off is left as it is.
void leave_rest_mode(AppState& app, AppHost& host, bool lock);

// One tick with the frame's time step (0 from the pause poll): the input test while rest mode is on, the
// fade, the idle start while it is off, and the display kept awake. True only when rest mode ended by
// locking the workstation (the frame then draws nothing).
bool rest_mode_tick(AppState& app, AppHost& host, float dt);

// SetThreadExecutionState only when the value differs from the last one given.
void set_display_required(AppState& app, AppHost& host, bool on);

// Every window whose layer is not none into the wanted layer: above all when forced, else posicao.modo.
// A moved window's renderer is made again; whatever fails goes to the surface retry timer. Then every
// window takes the mouse while rest mode is on, or lets it through (update_click_through).
void switch_layer_windows(AppState& app, AppHost& host, bool force_overlay);

// The backdrop's strength: the fade times the dimming (20..100 %), at least 0.94 before a lock.
float rest_backdrop_opacity(const RestModeState& rest, const OptionValues& settings);

// The backdrop's file for the picture the settings choose, looked up again when that picture changes or
// rest mode has started since (the picture is written into the settings folder when needed).
void update_rest_backdrop(AppState& app, FileSystem& fs = real_fs());

// What the frame driver gives every scene's frame while rest mode shows: the texts (kept by the caller),
// the clock flag, the backdrop picture and its strength, the text opacity and the lock flag.
void fill_rest_frame(FrameScene& frame, const RestTexts& texts, const AppState& app);

}  // namespace velta
