#include "core/settings/side_files.h"

#include <algorithm>

#include "core/settings/config.h"
#include "core/settings/config_file.h"
#include "core/settings/pause_list.h"

namespace velta {
namespace {

// The file's text when it can be read and is UTF-8.
std::optional<std::string> read_text(const std::string& path, FileSystem& fs) {
  Result<std::string> bytes = fs.read_file(path);
  if (!bytes) return std::nullopt;
  if (utf8_lossy(*bytes) != *bytes) return std::nullopt;
  return std::move(*bytes);
}

std::optional<std::string> path_in_named_folder(std::string_view name) {
  if (settings_dir().empty()) return std::nullopt;
  return settings_file(name);
}

}  // namespace

WireList load_fairy_lights(FileSystem& fs) {
  const auto text = read_text(settings_file(kLightWiresFile), fs);
  return text ? parse_light_wires(*text) : WireList{};
}

Status save_fairy_lights(const WireList& wires, FileSystem& fs) {
  return write_atomic(settings_file(kLightWiresFile), fios_toml_text(wires), fs);
}

std::vector<std::string> load_pause_apps(FileSystem& fs) {
  const auto text = read_text(settings_file(kPauseAppsFile), fs);
  return text ? parse_pause_apps(*text) : std::vector<std::string>{};
}

Status save_pause_apps(const std::vector<std::string>& names, FileSystem& fs) {
  return write_atomic(settings_file(kPauseAppsFile), pause_apps_text(names), fs);
}

void request_rest_mode(bool lock, FileSystem& fs) {
  (void)write_atomic(settings_file(kRestFlagFile), lock ? kRestFlagLock : kRestFlagRest, fs);
}

void request_light_editing(FileSystem& fs) { (void)write_atomic(settings_file(kLightEditingFlagFile), kFlagOn, fs); }

std::optional<std::string> tutorial_flag_path() { return path_in_named_folder(kTutorialFlagFile); }

std::optional<std::string> onboarding_preview_path() { return path_in_named_folder(kOnboardingPreviewFile); }

Status save_onboarding_preview(const OptionValues& values, FileSystem& fs) {
  const auto path = onboarding_preview_path();
  if (!path) return Status::ok();
  return write_atomic(*path, config_toml_text(values), fs);
}

std::optional<OptionValues> load_onboarding_preview(FileSystem& fs) {
  const auto path = onboarding_preview_path();
  if (!path) return std::nullopt;
  const auto text = read_text(*path, fs);
  if (!text) return std::nullopt;
  LoadedConfig loaded = load_config(*text);
  const bool syntax_error = std::any_of(loaded.warnings.begin(), loaded.warnings.end(),
                                        [](const ConfigWarning& w) { return w.is_syntax_error; });
  if (syntax_error) return std::nullopt;
  return loaded.values;
}

void remove_onboarding_preview(FileSystem& fs) {
  if (const auto path = onboarding_preview_path()) (void)fs.remove_file(*path);
}

}  // namespace velta
