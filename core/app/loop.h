#pragma once
// The decisions of the animation process's main loop: whether any surface still needs frames, how long the
// loop may sleep, and the order in which the requests collected by the control window are worked off. The
// loop itself (waiting, the timer, the messages) runs in the Windows program; it only carries these out.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/tray_menu.h"
#include "core/sim/scene.h"

namespace velta {

// Request bits, ORed by the control window while messages are dispatched.
enum RequestBit : std::uint8_t {
  kRequestRebuildMonitors = 1,   // timer 3: display or DPI change settled
  kRequestRetrySurfaces = 2,     // timer 1: retry failed surfaces
  kRequestTrayLeftClick = 4,     // pause or resume
  kRequestTrayRightClick = 8,    // show the tray menu
  kRequestReloadSettings = 16,   // "Velta.Reler", or timer 2 after a settings-folder change
  kRequestPollPause = 32,        // timer 4: poll the pause rules
};

// A queue item from the control window: a change in the system the animation process reacts to.
struct SystemEvent {
  enum Code : std::uint8_t {
    kCoveredChange = 0,   // argument 1 covered, 0 uncovered; payload the monitor handle
    kPowerSource = 1,     // argument 1 on battery
    kSessionActivity = 2, // argument 1 active, 0 inactive
    kDisplayChange = 3,   // display or DPI change
    kTaskbarCreated = 4,  // the taskbar was re-created
    kWorkAreaChange = 5,  // the work area changed
  };
  std::uint8_t code = 0;
  std::uint8_t argument = 0;
  std::uint16_t value = 0;
  std::uint64_t payload = 0;
  bool operator==(const SystemEvent&) const = default;
};
static_assert(sizeof(SystemEvent) == 16);

// What the control window collected since the loop last looked; owned by the main thread.
struct LoopRequests {
  std::uint8_t flags = 0;
  bool overlay_lost = false;  // an overlay window was destroyed from outside
  std::vector<SystemEvent> system_events;
  std::vector<MenuCommand> menu_commands;  // decoded from WM_COMMAND, worked off by menu_commands()
};

// The steps the loop takes for the requests, in the order of work_off_requests. Each is called only when
// its request is there (and its condition holds).
class RequestSteps {
 public:
  virtual ~RequestSteps() = default;
  virtual void system_event(const SystemEvent& event) = 0;  // each queued event, in order
  virtual void overlay_lost() = 0;                          // drop renderers of windows that are gone
  virtual void rebuild_monitors() = 0;                      // rebuild the scenes, piles carried over
  virtual void pause_toggle() = 0;                          // tray left click
  virtual bool tray_icon_exists() const = 0;
  virtual void show_tray_menu() = 0;                        // tray right click, handled at once
  virtual void menu_commands() = 0;                         // the queued menu commands, in order
  virtual void reload_settings() = 0;
  virtual bool session_inactive() const = 0;
  virtual void poll_pause() = 0;
  virtual bool retry_timer_on() const = 0;
  virtual void retry_surfaces() = 0;
  virtual bool quit_requested() const = 0;
};

// Takes and clears the request bits, then works them off: system events, lost overlays, monitor rebuild,
// tray left click, tray right click (only with a tray icon), menu commands, settings reload, pause poll
// (not while the session is inactive), surface retry (only while the retry timer is on), quit. The system
// event queue is taken whole before its events are handled; events queued meanwhile wait for the next
// turn. Returns the exit code when the loop must end (quit requested: 0).
std::optional<int> work_off_requests(LoopRequests& requests, RequestSteps& steps);

// One tick of the surface retry: the retry count has grown by one and the layer windows were synced (or
// not). Continue keeps timer 1 going.
enum class RetryOutcome : std::uint8_t { Recovered, Continue, GiveUp };
inline constexpr std::uint32_t kRetryLimit = 40;
RetryOutcome retry_outcome(std::uint32_t retry_count, bool synced);

// Whether the mascot or the wire editor need frames on the primary monitor.
struct MascotActivity {
  bool hidden = true;               // the mascot is not crossing
  bool animation_requested = false; // a "--tobbo" request is pending
  bool effects_empty = true;        // its sparks, snowballs and spray particles are all gone
  bool wire_editor_open = false;
};
bool primary_needs_frames(const MascotActivity& mascot);

// What one scene shows, as the activity test sees it.
struct SceneActivity {
  bool animates = false;         // animation_active holds for its monitor
  bool has_renderer = false;
  bool primary = false;
  bool rest_shows = false;       // rest mode active, or its fade above 0.02
  bool weather_on = false;
  bool live_particles = false;
  bool creature_chosen = false;  // animais.tipo is not "desligado"
  bool pile_melting = false;
  bool pile_footprint = false;   // the mascot stands in the pile
  bool pile_shrinking = false;   // cleared columns still shrinking
  bool falling_pieces = false;   // either falling-piece list of the window surfaces is not empty
  bool pile_filled = false;      // level above 0 and a kind
  bool pile_kind_kept = false;   // the settings still keep that pile kind
};
bool scene_needs_frames(const SceneActivity& scene, bool primary_need);
// Over the scenes in list order; the first that needs frames decides.
bool any_scene_needs_frames(std::span<const SceneActivity> scenes, bool primary_need);

// What the activity test reads of one of the animation process's scenes.
SceneActivity scene_activity(const AppState& app, const MonitorScene& scene);
// Whether any of the process's scenes needs frames this turn.
bool frames_needed(const AppState& app, const MascotActivity& mascot);

// What a turn does with the frame timer before it waits.
struct TurnPlan {
  bool start_clock = false;     // frames start now: frame start = now, deadline = now + interval
  bool arm_timer = false;       // arm the frame timer for the deadline
  bool cancel_timer = false;    // cancel the armed frame timer
  bool clear_surfaces = false;  // clear every surface to a transparent frame, once
};
// Also updates the flags that follow from the plan (frames running, surfaces blank, timer armed when it is
// cancelled); arming sets timer_armed to its outcome.
TurnPlan plan_turn(bool needs_frames, FramePacing& flags);

// The wait's time-out in milliseconds; absent means without limit. The loop sleeps without limit when
// nothing needs frames or the timer will wake it, and retries after 100 ms when arming failed.
std::optional<std::uint32_t> wait_timeout_ms(bool needs_frames, bool timer_armed);

}  // namespace velta
