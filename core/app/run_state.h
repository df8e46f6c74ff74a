#pragma once
// Which monitors animate now, and the two recovery paths of the surfaces: the 250 ms retry timer and the
// error pause. The pause-poll timer follows the settings and the session here too, and the pause rules'
// answer is stored and followed.
#include <vector>

#include "core/app/app_host.h"
#include "core/app/app_state.h"
#include "core/pause/pause_rules.h"

namespace velta {

// Whether a monitor with this covered flag animates now: never while the session is inactive; always
// while rest mode shows; otherwise unless paused (by the user, the error pause or the pause rules) or
// covered by a full-screen window while that pauses.
bool animation_active(const AppState& app, bool covered);

// Recomputes every scene's active flag; a scene that stops animating is cleared once to a transparent
// frame (a failure drops its renderer for the retry timer). The audio thread is told.
void refresh_run_state(AppState& app, AppHost& host);

// The run state as the sound settings see it.
AudioRunState audio_run_state(const AppState& app);
// Passes the current sound settings and run state to the audio thread: starts one when sound is wanted
// and none runs, lets it go when sound is not wanted.
void sync_audio(AppState& app, AppHost& host);

// Pauses the program after repeated failures to draw or to arm the frame timer, and tells the user.
void enter_error_pause(AppState& app, AppHost& host);

// When frames stop: every renderer drops the mascot's sheet, gives cached GPU memory back and is cleared
// to a transparent frame; one that cannot be cleared is made again, and the retry timer takes over when
// that fails.
void clear_all_surfaces(AppState& app, AppHost& host);

// Starts the surface retry timer with a fresh count.
void start_retry_timer(AppState& app, AppHost& host);
// Starts it unless it runs.
void ensure_retry_timer(AppState& app, AppHost& host);

// The layer every overlay window should be in: above all while rest mode shows, else the setting.
LayerMode wanted_layer(const AppState& app);

// Starts the retry timer when a scene lacks its surface: no renderer, no window, a window in another
// layer than the wanted one, or a window that no longer exists.
void check_surfaces(AppState& app, AppHost& host);

// Makes a renderer for every scene (the retry timer takes over what fails), gives every window the
// click-through state that rest mode and the wire editor want, then recomputes the run state.
void recreate_all_surfaces(AppState& app, AppHost& host);

// Empties the scene list for a rebuild: every renderer released, every overlay window destroyed; the
// piles are kept for the new scenes.
std::vector<SceneCarryOver> take_down_surfaces(AppState& app, AppHost& host);

// Whether the pause rules need polling: some rule looks at the foreground program or the idle time, and
// the session is active.
bool poll_timer_wanted(const AppState& app);
// Whether the foreground window is looked at by polling: only where the platform raises no foreground
// event, while full-screen windows pause the program and the session is active (also while a covering
// window has stopped the frames, so that uncovering is seen).
bool foreground_poll_wanted(const AppState& app);
// Both polls follow the settings and the session.
void update_poll_timer(AppState& app, AppHost& host);

// Runs the pause rules unless, without force, the last evaluation was less than 750 ms ago. A changed state
// is stored, the surfaces are no longer taken as blank and the run state (and the audio thread) follow.
void evaluate_pause(AppState& app, AppHost& host, PauseProbe& probe, PauseThrottle& throttle,
                    std::int64_t now_ms, bool force);

}  // namespace velta
