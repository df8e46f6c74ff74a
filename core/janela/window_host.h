#pragma once
// What the settings window's decisions ask of the world outside core: the settings folder's files, the
// reload broadcast to the animation processes, the clock, the log-on entry, the wallpapers, the guide and
// the welcome tour. The Windows program implements it; tests record the calls.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/settings/config_editor.h"
#include "core/settings/light_wires.h"
#include "core/settings/options.h"
#include "core/settings/setups.h"
#include "core/util/result.h"

namespace velta {

class SettingsWindowHost {
 public:
  virtual ~SettingsWindowHost() = default;

  // The settings file edited in place from the old record to the new one.
  virtual ConfigEditResult edit_config(const OptionValues& old_values, const OptionValues& new_values) = 0;
  // The settings file's text; absent when it cannot be read.
  virtual std::optional<std::string> read_config_text() = 0;
  // "Velta.Reler" posted to every animation process; how many it reached.
  virtual std::size_t broadcast_reload() = 0;
  // Milliseconds since the window was built.
  virtual std::uint64_t now_ms() = 0;

  // The log-on entry made or removed; a failure is ignored.
  virtual void set_start_with_system(bool on) = 0;
  // The built-in picture the settings select for the desktop (255 for none).
  virtual std::uint8_t wallpaper_picture(const OptionValues& values) = 0;
  // The wallpapers applied from this process, starting from a fresh wallpaper state.
  virtual void apply_wallpapers(const OptionValues& values) = 0;
  // The display language kept in step with the `idioma` setting (the window is rebuilt when it changes).
  virtual void follow_language_setting() = 0;
  // The guide files exported with the values and the current language; a failure is ignored.
  virtual void export_guide_page(const OptionValues& values) = 0;
  // The guide opened from this process (its own loopback server and the browser).
  virtual void open_guide(const OptionValues& values) = 0;
  // "tutorial.flag" written with "1"; nothing without a settings folder; a failure is ignored.
  virtual void write_tutorial_flag() = 0;
  // The welcome tour started as a process of its own.
  virtual void launch_onboarding() = 0;

  // Side files of the settings folder; write failures are ignored by every caller.
  virtual std::vector<Setup> load_setups() = 0;
  virtual Status save_setups(std::span<const Setup> setups) = 0;
  virtual WireList load_fairy_lights() = 0;
  virtual Status save_fairy_lights(const WireList& wires) = 0;
  virtual std::vector<std::string> load_pause_apps() = 0;
  virtual Status save_pause_apps(const std::vector<std::string>& names) = 0;
  virtual void request_light_editing() = 0;
  virtual void request_rest_mode(bool lock) = 0;
};

}  // namespace velta
