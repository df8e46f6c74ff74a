#pragma once
// Where the settings file and its folder are, the atomic writer every settings-folder file goes through,
// the fresh text of a settings file, and the loader that creates a missing settings file.
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/fs.h"
#include "core/settings/config.h"
#include "core/util/result.h"

namespace velta {

// The settings file's name inside the settings folder.
inline constexpr std::string_view kConfigFileName = "config.toml";

// Sets the "--config" path for the whole process, as written on the command line. Only the first call
// counts (it returns true); start-up makes it before anything asks for a path.
bool set_config_override_path(std::string path);
// The "--config" path, when one was given.
std::optional<std::string> config_override_path();

// The settings file path for a given "--config" path and APPDATA value: the "--config" path itself, else
// APPDATA, "Velta", "config.toml", else the relative "Velta", "config.toml".
std::string config_path_for(const std::optional<std::string>& override_path,
                            const std::optional<std::string>& appdata);
// The settings file path of this process.
std::string config_path();
// The folder of the settings file; empty for a bare file name or a root.
std::string settings_dir();
// A file of the settings folder (relative to the current folder when the settings folder is empty).
std::string settings_file(std::string_view name);

// Replaces the file at target with bytes so that a reader sees the old or the new content whole: the
// bytes go to a temporary file beside it, which is then moved over the target (5 tries, 50 ms apart).
// After a successful move, temporary files of the target that a crash left behind (untouched for more
// than 10 minutes) are removed.
Status write_atomic(const std::string& target, std::string_view bytes, FileSystem& fs = real_fs());

// Bytes as UTF-8 text, every ill-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The text of the settings file; absent when it cannot be read (missing included).
std::optional<std::string> read_config_text(FileSystem& fs = real_fs());
std::optional<std::string> read_config_text_at(const std::string& path, FileSystem& fs = real_fs());

// The fresh text of a settings file holding the record.
std::string config_toml_text(const OptionValues& values);

// The message of the warning for a settings file that could not be read.
inline constexpr std::string_view kUnreadableMessage = "não foi possível ler o arquivo";

struct LoadedConfigFile {
  LoadedConfig config;
  std::string text;  // the text that was read
};

// Reads the settings file, first writing the defaults' fresh text when no file exists there. Absent when
// no file existed and none could be created. A file that cannot be queried or read gives the defaults, an
// empty text and the one warning is_unreadable; an existing file is never rewritten.
std::optional<LoadedConfigFile> load_or_create_config(FileSystem& fs = real_fs());
std::optional<LoadedConfigFile> load_or_create_config_at(const std::string& path, FileSystem& fs = real_fs());

}  // namespace velta
