#pragma once
// The event dispatcher: the one place where the animation process turns a request into a change of its
// state. Tray-menu commands (and the tray's left click), a settings-folder change (the reload) and the
// control window's system events all come through handle_app_event. Saving a tray change into the
// settings file and applying new settings to the running process live here too.
//
// What the dispatcher asks of the outside world goes through EventHost, implemented by the Windows
// program: the tray icon, the control window's timers, the overlay windows, other processes, and, until
// their modules keep their state in AppState, the rest mode, the wallpaper and the guide.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/app/app_host.h"
#include "core/app/app_state.h"
#include "core/app/launch.h"
#include "core/app/loop.h"
#include "core/app/tray_menu.h"
#include "core/pause/pause_rules.h"
#include "core/platform/fs.h"
#include "core/settings/config.h"
#include "core/settings/config_file.h"
#include "core/settings/light_wires.h"
#include "core/sim/scene.h"

namespace velta {

// The dispatcher's input: a family and one 16-byte item.
struct AppEvent {
  enum Family : std::uint8_t { kMenuCommand = 0, kSettingsFolder = 1, kSystemEvent = 2 };
  std::uint8_t family = kMenuCommand;
  std::uint8_t code = kMenuNone;  // the menu action, or the system event's code
  std::uint8_t argument = 0;      // the menu choice, or the system event's argument
  std::uint16_t value = 0;
  std::uint64_t index = 0;        // the menu index, or the system event's payload

  bool operator==(const AppEvent&) const = default;
};
AppEvent menu_event(const MenuCommand& command);
AppEvent system_event(const SystemEvent& event);
AppEvent settings_folder_event();

// Rest mode's two kinds: plain rest, and rest that locks the workstation when the user comes back.
enum class RestKind : std::uint8_t { Rest = 1, Lock = 2 };

class EventHost {
 public:
  virtual ~EventHost() = default;

  // The tray icon. A balloon is shown only while the icon exists; the dispatcher checks first.
  virtual bool tray_icon_exists() = 0;
  virtual void tray_add_icon() = 0;
  // The tooltip for the paused flag, in the current language.
  virtual void tray_set_paused_tip(bool paused) = 0;
  virtual void show_balloon(std::string_view title, std::string_view text) = 0;

  // The control window's display debounce: timer 3 set to 300 ms (each call restarts it).
  virtual void start_display_debounce() = 0;
  // Every scene's overlay window in its wanted layer; false when some could not be.
  virtual bool sync_layer_windows() = 0;
  // The scene's window moved to the layer; false when that failed.
  virtual bool move_to_layer(MonitorScene& scene, LayerMode layer) = 0;
  // The scene's particle atlas made again for the current style; false when that failed.
  virtual bool rebuild_particle_atlas(MonitorScene& scene) = 0;
  // The top of the bottom taskbar on the scene's monitor, measured again.
  virtual std::int32_t taskbar_top(const MonitorScene& scene) = 0;
  // The monitors as the system enumerates them now.
  virtual std::vector<MonitorRecord> monitors() = 0;
  // An overlay window for the layer made for every scene (freshly built scenes have none).
  virtual void create_layer_windows(std::span<MonitorScene> scenes, LayerMode layer) = 0;
  // The full-screen recomputation with force, for freshly built scenes.
  virtual void refresh_fullscreen() = 0;
  virtual void set_display_required(bool on) = 0;
  virtual void lock_workstation() = 0;
  // The log-on entry made to match; a failure is ignored.
  virtual void set_start_with_system(bool on) = 0;

  virtual void launch_settings_window() = 0;
  virtual void launch_onboarding() = 0;
  // The guide opened in the browser with the current settings.
  virtual void open_guide() = 0;
  // The guide files exported again in the current language.
  virtual void export_guide_page() = 0;
  // The wallpaper step, with the current settings.
  virtual void apply_wallpapers() = 0;

  // The pause rules' view of the desktop and a steady clock in milliseconds.
  virtual PauseProbe& pause_probe() = 0;
  virtual std::int64_t now_ms() = 0;

  // Rest mode (leaving it with or without locking the workstation).
  virtual void enter_rest_mode(RestKind kind) = 0;
  virtual void leave_rest_mode(bool lock) = 0;

  // When the pause rules last ran.
  PauseThrottle pause_throttle;
};

// Works off one event. Menu actions 1..19 change a copy of the settings, which is saved and applied when it
// differs, and then the surfaces are checked; the other actions act at once. A settings-folder event is the
// reload: the flag files, the pause list, the wires, then the welcome tour's preview or the settings file.
void handle_app_event(AppState& app, AppHost& host, EventHost& events, const AppEvent& event,
                      FileSystem& fs = real_fs());

// A tray change written into the settings file in place. While the file has a syntax error nothing is
// written and a balloon says the change lasts for this run only; a failed write says it could not save.
// The caller applies the new values in every case.
void save_settings(AppState& app, EventHost& events, const OptionValues& new_values, FileSystem& fs = real_fs());

// Makes the running process match the new values, running only the steps whose keys changed.
void apply_settings(AppState& app, AppHost& host, EventHost& events, const OptionValues& new_values);

// The monitor list made again: the mascot reset, the covered-monitor list emptied, every scene taken down
// keeping its pile, new scenes built for the monitors as they are now (their windows above all while rest
// mode shows) with their overlay windows and surfaces, then the full-screen state probed afresh, which
// reports every monitor that is still covered.
void rebuild_monitor_scenes(AppState& app, AppHost& host, EventHost& events);

// Takes the settings file as start-up loaded it (load_or_create_config): its values and text, or the
// defaults when no file could be created. While the file has a syntax error or could not be read, nothing
// is written into it during this run. Gives the warnings for report_config_problems.
std::vector<ConfigWarning> adopt_loaded_settings(AppState& app, std::optional<LoadedConfigFile> loaded);

// One balloon (title text 225) with the first three of the reader's warnings; nothing without warnings
// or without the tray icon.
void report_config_problems(EventHost& events, std::span<const ConfigWarning> warnings);

// A mode asked for on the command line or by "descanso.flag".
void enter_launch_mode(EventHost& events, LaunchMode mode);

}  // namespace velta
