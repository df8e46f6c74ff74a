#pragma once
// A settings-window host for tests: the settings file is a text in memory edited with the real in-place
// editor, the side files are fields, and every call is recorded in order.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/janela/window_host.h"
#include "core/janela/window_state.h"
#include "core/settings/config_editor.h"
#include "core/settings/config_file.h"

namespace velta::testing {

class FakeSettingsHost : public SettingsWindowHost {
 public:
  // The settings file; absent when it cannot be read.
  std::optional<std::string> file = config_toml_text(default_options());
  // Makes the next edits fail as a write error would.
  bool fail_writes = false;
  std::size_t animation_processes = 1;
  std::uint64_t clock_ms = 1000;
  std::vector<std::string> calls;

  std::vector<Setup> setups;
  std::optional<WireList> fairy_lights;
  std::vector<std::string> pause_apps;
  std::vector<OptionValues> wallpapers_applied;
  std::vector<bool> logon_entries;
  std::size_t broadcasts = 0;
  std::size_t edits = 0;

  ConfigEditResult edit_config(const OptionValues& old_values, const OptionValues& new_values) override {
    calls.push_back("edit");
    ++edits;
    ConfigEditResult r;
    if (fail_writes || !file) {
      r.outcome = ConfigEditOutcome::Failed;
      r.error = SysError{5, "write"};
      return r;
    }
    ConfigTextEdit e = edit_config_text(*file, old_values, new_values);
    if (e.outcome == ConfigTextOutcome::SyntaxError) {
      r.outcome = ConfigEditOutcome::SyntaxError;
      r.syntax = e.syntax;
      return r;
    }
    if (e.outcome != ConfigTextOutcome::Edited) return r;
    file = e.text;
    r.outcome = ConfigEditOutcome::Written;
    r.text = e.text;
    return r;
  }
  std::optional<std::string> read_config_text() override { return file; }
  std::size_t broadcast_reload() override {
    calls.push_back("broadcast");
    ++broadcasts;
    return animation_processes;
  }
  std::uint64_t now_ms() override { return clock_ms; }
  void set_start_with_system(bool on) override {
    calls.push_back("logon");
    logon_entries.push_back(on);
  }
  std::uint8_t wallpaper_picture(const OptionValues& v) override {
    // Enough of the picture rule for the tests: a named picture, else none.
    const auto w = static_cast<std::uint8_t>(v.wallpaper);
    return w >= 2 ? static_cast<std::uint8_t>(w - 2) : (w == 1 ? static_cast<std::uint8_t>(v.weather) : 255);
  }
  void apply_wallpapers(const OptionValues& v) override {
    calls.push_back("wallpapers");
    wallpapers_applied.push_back(v);
  }
  void follow_language_setting() override { calls.push_back("language"); }
  void export_guide_page(const OptionValues&) override { calls.push_back("export"); }
  void open_guide(const OptionValues&) override { calls.push_back("open_guide"); }
  void write_tutorial_flag() override { calls.push_back("tutorial.flag"); }
  void launch_onboarding() override { calls.push_back("tour"); }

  std::vector<Setup> load_setups() override { return setups; }
  Status save_setups(std::span<const Setup> list) override {
    calls.push_back("setups.toml");
    setups.assign(list.begin(), list.end());
    return {};
  }
  WireList load_fairy_lights() override { return fairy_lights.value_or(WireList{}); }
  Status save_fairy_lights(const WireList& wires) override {
    calls.push_back("fios.toml");
    fairy_lights = wires;
    return {};
  }
  std::vector<std::string> load_pause_apps() override { return pause_apps; }
  Status save_pause_apps(const std::vector<std::string>& names) override {
    calls.push_back("pausa_apps.txt");
    pause_apps = names;
    return {};
  }
  void request_light_editing() override { calls.push_back("editar_fios.flag"); }
  void request_rest_mode(bool lock) override { calls.push_back(lock ? "bloqueio" : "descanso"); }
};

// The options with one change made to them.
inline OptionValues options_with(const std::function<void(OptionValues&)>& change,
                                 OptionValues v = default_options()) {
  change(v);
  return v;
}

// A window state on the host's file, as the window starts.
inline SettingsWindowState started_window(const FakeSettingsHost& host) {
  SettingsWindowState s;
  s.file = settings_state_from_text(host.file.value_or(""));
  s.draft = s.file.values;
  return s;
}

}  // namespace velta::testing
