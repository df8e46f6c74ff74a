#pragma once
// The settings window's record on the Windows side (core's SettingsWindowState beside the controls, the
// window handle, its DPI and clock), the host through which core's decisions reach the system, and the
// operations that show the state in the controls and carry out the user's edits.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/janela/window_host.h"
#include "core/janela/window_state.h"
#include "win/janela/controles.h"

namespace velta {

struct SettingsWindow;

// Core's host, carried out with the real settings folder, the reload broadcast and the system.
class WinSettingsHost final : public SettingsWindowHost {
 public:
  explicit WinSettingsHost(SettingsWindow& window) : window_(window) {}

  ConfigEditResult edit_config(const OptionValues& old_values, const OptionValues& new_values) override;
  std::optional<std::string> read_config_text() override;
  std::size_t broadcast_reload() override;
  std::uint64_t now_ms() override;
  void set_start_with_system(bool on) override;
  std::uint8_t wallpaper_picture(const OptionValues& values) override;
  void apply_wallpapers(const OptionValues& values) override;
  void follow_language_setting() override;
  void export_guide_page(const OptionValues& values) override;
  void open_guide(const OptionValues& values) override;
  void write_tutorial_flag() override;
  void launch_onboarding() override;
  std::vector<Setup> load_setups() override;
  Status save_setups(std::span<const Setup> setups) override;
  WireList load_fairy_lights() override;
  Status save_fairy_lights(const WireList& wires) override;
  std::vector<std::string> load_pause_apps() override;
  Status save_pause_apps(const std::vector<std::string>& names) override;
  void request_light_editing() override;
  void request_rest_mode(bool lock) override;

 private:
  SettingsWindow& window_;
};

struct SettingsWindow {
  SettingsWindowState state;
  SettingsControls controls;
  HWND window = nullptr;
  UINT dpi = 96;
  std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
  WinSettingsHost host{*this};

  SettingsWindow() = default;
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;
};

// The per-thread cell that holds the window's record between handlers. A handler takes the record for its
// duration; a message that arrives while it is taken (a control notifying during a fill) or after the
// window is gone finds the cell empty and is ignored.
class SettingsLease {
 public:
  SettingsLease();
  ~SettingsLease();
  SettingsLease(const SettingsLease&) = delete;
  SettingsLease& operator=(const SettingsLease&) = delete;
  explicit operator bool() const { return record_ != nullptr; }
  SettingsWindow& operator*() const { return *record_; }
  SettingsWindow* operator->() const { return record_.get(); }
  // Takes the record out for good (the window is being destroyed).
  std::unique_ptr<SettingsWindow> release() { return std::move(record_); }

 private:
  std::unique_ptr<SettingsWindow> record_;
};
// Puts a record into this thread's cell.
void store_settings_window(std::unique_ptr<SettingsWindow> record);

// Shows the state in every control (values, enables, hints, visibility, status line, setups list, version).
void fill_settings_controls(SettingsWindow& w);
// Sets the page (limited to the last one) and refills.
void select_settings_tab(SettingsWindow& w, std::int64_t index);
// Rebuilds every control for the stored DPI and the current language, keeping the builder's entries.
void refresh_settings_window(SettingsWindow& w);
// Follows the `idioma` setting; a new language rebuilds the window.
void follow_language_setting(SettingsWindow& w);
// The pause list in the edit as one line.
void show_pause_apps(HWND edit, const std::vector<std::string>& names);
// The builder shows a record (and a name, when given).
void load_setup_into_builder(SettingsWindow& w, const std::optional<std::string>& name, const OptionValues& values);
// The list box refilled; the selection by the list's rule.
void fill_setup_list(SettingsWindow& w, bool keep, std::size_t index);
// The summary of the selected entry and the buttons' enables.
void show_setup_summary(SettingsWindow& w);

// Handlers of the window procedure for the option pages, the Setups page and the System page. Each returns
// true when it handled the message. Those with a modal loop (a message box, a popup menu) run it before
// they take the record.
bool handle_settings_command(HWND window, int id, int code, HWND control);
bool handle_settings_scroll(HWND window, WPARAM wparam, HWND control);
bool handle_settings_timer(HWND window, WPARAM id);

// The window's timer that saves a pending slider value.
inline constexpr UINT_PTR kSliderTimerId = 1;

}  // namespace velta
