#pragma once
// The small files of the settings folder beside the settings file: the user's fairy-light wires, the
// pause list, the one-shot flag files through which the processes ask each other for things, and the
// welcome tour's live preview. Readers are lenient (a missing, unreadable or non-UTF-8 file gives the empty
// form); every file is written through write_atomic.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/fs.h"
#include "core/settings/light_wires.h"
#include "core/settings/options.h"
#include "core/util/result.h"

namespace velta {

// File names inside the settings folder.
inline constexpr std::string_view kLightWiresFile = "fios.toml";
inline constexpr std::string_view kPauseAppsFile = "pausa_apps.txt";
inline constexpr std::string_view kRestFlagFile = "descanso.flag";
inline constexpr std::string_view kLightEditingFlagFile = "editar_fios.flag";
inline constexpr std::string_view kTutorialFlagFile = "tutorial.flag";
inline constexpr std::string_view kOnboardingFlagFile = "onboarding.flag";
inline constexpr std::string_view kOnboardingPreviewFile = "onboarding_preview.toml";

// What "descanso.flag" holds: rest mode, or lock-screen mode.
inline constexpr std::string_view kRestFlagRest = "descanso";
inline constexpr std::string_view kRestFlagLock = "bloqueio";
// What "editar_fios.flag" and "tutorial.flag" hold.
inline constexpr std::string_view kFlagOn = "1";

// "fios.toml": the wires, or none.
WireList load_fairy_lights(FileSystem& fs = real_fs());
Status save_fairy_lights(const WireList& wires, FileSystem& fs = real_fs());

// "pausa_apps.txt": the names, or none.
std::vector<std::string> load_pause_apps(FileSystem& fs = real_fs());
Status save_pause_apps(const std::vector<std::string>& names, FileSystem& fs = real_fs());

// Writes "descanso.flag" ("bloqueio" with lock, else "descanso"); a failure is ignored.
void request_rest_mode(bool lock, FileSystem& fs = real_fs());
// Writes "editar_fios.flag" ("1"); a failure is ignored.
void request_light_editing(FileSystem& fs = real_fs());

// The paths of "tutorial.flag" and "onboarding_preview.toml"; absent when the settings folder is the empty
// path (a bare "--config" file name), where the other side files fall back to the current folder.
std::optional<std::string> tutorial_flag_path();
std::optional<std::string> onboarding_preview_path();

// Writes the record's fresh settings text as the preview; success without writing when the path is absent.
Status save_onboarding_preview(const OptionValues& values, FileSystem& fs = real_fs());
// The preview's record; absent when there is no path or file, it cannot be read or is not UTF-8, or it has
// a syntax error. Value warnings are dropped.
std::optional<OptionValues> load_onboarding_preview(FileSystem& fs = real_fs());
// Deletes the preview; every failure, a missing file included, is ignored.
void remove_onboarding_preview(FileSystem& fs = real_fs());

}  // namespace velta
