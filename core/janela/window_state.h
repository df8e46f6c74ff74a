#pragma once
// What the settings window knows, as one plain record, and the small rules of its shell: which settings
// file it serves (the identity its one-window rule compares), how a settings text becomes the window's
// view of the file, and how Ctrl+Tab moves between its seven pages. The Windows side keeps the controls,
// handles and clock beside this record; every decision about them is made in core/janela.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/config.h"
#include "core/settings/light_wires.h"
#include "core/settings/options.h"
#include "core/settings/setups.h"

namespace velta {

// Pages in tab order: 0 Weather, 1 Appearance, 2 Tobbo, 3 Animals, 4 Sound, 5 System, 6 Setups. Pages 0..5
// show the rows of tab groups 0..5 of the options table.
inline constexpr std::uint8_t kSettingsPageCount = 7;
inline constexpr std::uint8_t kAppearancePage = 1;
inline constexpr std::uint8_t kSystemPage = 5;
inline constexpr std::uint8_t kSetupsPage = 6;

// The part of the state that comes from the settings text; always replaced as a whole.
struct SettingsFileState {
  bool syntax_error = false;
  std::uint64_t syntax_line = 1;  // 1-based, meaningful while syntax_error is set
  std::string text;               // the settings text last read or written by the window
  OptionValues values = default_options();
  bool save_failed = false;

  bool operator==(const SettingsFileState&) const = default;
};

// The text read leniently: its values, whether it is no valid TOML and on which line (1 when the reader
// gives none), a copy of the text, and no failed save.
SettingsFileState settings_state_from_text(std::string_view text);

// The slider throttle: a dragged slider saves at most every 100 ms; a value that had to wait is pending
// until the 150 ms timer saves it.
struct SliderThrottle {
  bool dragging = false;
  std::size_t dragged_row = 0;
  bool pending = false;
  std::size_t pending_row = 0;
  std::int32_t pending_value = 0;

  bool operator==(const SliderThrottle&) const = default;
};

struct SettingsWindowState {
  SettingsFileState file;
  SliderThrottle slider;
  std::vector<Setup> user_setups;
  // The setups builder's values and custom strands between uses.
  OptionValues draft = default_options();
  std::optional<WireList> draft_strands;
  std::uint8_t page = 0;
  // Milliseconds since the window was built at which the last change was saved; 0 before any.
  std::uint64_t last_save_ms = 0;
  // A "--config" path names the settings file: the log-on entry is then never touched.
  bool config_override = false;
};

// The page after Ctrl+Tab (next) or Ctrl+Shift+Tab (previous), wrapping around the seven pages.
std::uint8_t ctrl_tab_page(std::uint8_t current, bool shift);
// The page a tab index or page command selects: the smaller of the index and the last page.
std::uint8_t clamp_settings_page(std::int64_t index);

// The settings file a settings window serves, and the mutex that keeps it to one window per file.
struct SettingsWindowIdentity {
  std::uint64_t value = 1;  // stored in the window property "VeltaArquivo"
  std::string mutex_name;   // UTF-8
};

// FNV-1a (64 bits) of the path's UTF-8 bytes after full Unicode lower-casing; invalid UTF-8 is read as
// U+FFFD first.
std::uint64_t config_path_hash(std::string_view path);
// Without a "--config" path: value 1 and "Local\Velta.Janela". With one: the hash (1 when it is 0) and
// "Local\Velta.Janela." followed by the hash in 16 lower-case hexadecimal digits.
SettingsWindowIdentity settings_window_identity(const std::optional<std::string>& config_path);

// Whether two setup lists differ: in count, or at some position in name (exact), values or wires (one with
// and one without, a different number of wires or points, or a coordinate that is not equal; NaN never
// equals anything).
bool setup_lists_differ(const std::vector<Setup>& a, const std::vector<Setup>& b);

}  // namespace velta
