#pragma once
// The key table of "config.toml" and what is built on it: the canonical value texts of a settings record,
// its defaults, equality, the split between setup keys and machine keys, and the reader of a settings text.
// The table is the one place that names sections, keys and words; everything else goes through it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/options.h"

namespace velta {

enum class KeyKind : std::uint8_t {
  Word,       // an enumeration stored as one of its words
  Integer,    // an inclusive range
  OnOff,      // true or false
  FrameRate,  // visual.fps: a bare limit, or the word for automatic
};

// The value of a key as one number: a word's index, the integer itself, 0 or 1 for on/off, and for the
// frame-rate limit the limit or kAutomaticFps.
inline constexpr std::int32_t kAutomaticFps = -1;
// The limits visual.fps may hold, in the order the settings window offers them after "automatic".
inline constexpr std::uint8_t kFpsLimits[] = {15, 30, 60};

struct ConfigKey {
  std::string_view section;
  std::string_view key;
  std::uint8_t option_id;
  KeyKind kind;
  // Word: the words by index. FrameRate: one word, the one stored for automatic.
  std::span<const std::string_view> words;
  // Integer: the inclusive range.
  std::int32_t min;
  std::int32_t max;
  std::int32_t default_value;
  // A machine key: a saved setup never carries it (all of sistema, visual.fps, posicao.monitores).
  bool machine;
  std::int32_t (*get)(const OptionValues&);
  // Stores a value without checking it; callers pass values that key_value_valid accepts.
  void (*set)(OptionValues&, std::int32_t);
};

// Every key, in settings-file order (52 rows).
std::span<const ConfigKey> config_keys();
// The row of section.key, or null.
const ConfigKey* find_config_key(std::string_view section, std::string_view key);
// The row of an option id 0..51, or null.
const ConfigKey* config_key_for_option(std::uint8_t option_id);

// Whether the value keeps the key's invariant (word index inside its list, integer inside its range,
// on/off 0 or 1, frame rate automatic or one of kFpsLimits).
bool key_value_valid(const ConfigKey& key, std::int32_t value);
// What the settings file holds right of the "=" for that value: "\"neve\"", "100", "true", "30",
// "\"automatico\"".
std::string key_value_text(const ConfigKey& key, std::int32_t value);

// One row of the canonical text of a record.
struct ConfigEntry {
  std::string_view section;
  std::string_view key;
  std::string value;

  bool operator==(const ConfigEntry&) const = default;
};

// The record whose every field holds its key's default.
OptionValues default_options();
// The 52 rows of the record, in settings-file order.
std::vector<ConfigEntry> config_entries(const OptionValues& values);
// Every one of the 52 fields equal (an automatic frame rate equals only another automatic one).
bool options_equal(const OptionValues& a, const OptionValues& b);
bool config_changed(const OptionValues& old_values, const OptionValues& new_values);
// False for the machine keys (all of sistema, visual.fps, posicao.monitores); true for everything else,
// pairs that are no key included.
bool is_setup_key(std::string_view section, std::string_view key);

// One problem met while reading a settings text.
struct ConfigWarning {
  struct Field {
    std::string section;
    std::string key;
    bool operator==(const Field&) const = default;
  };
  std::optional<std::uint64_t> line;  // 1-based
  std::string message;                // Portuguese
  std::optional<Field> field;
  bool is_syntax_error = false;
  // The file exists (or cannot even be queried) but could not be read: the defaults stand in for it, and
  // nothing may be written over it.
  bool is_unreadable = false;

  bool operator==(const ConfigWarning&) const = default;
};

struct LoadedConfig {
  OptionValues values;
  std::vector<ConfigWarning> warnings;  // in the order met
};

// Reads a settings text. Never fails: a text that is no TOML gives the defaults and one syntax warning;
// a rejected value gives its key's default and a warning; anything missing or unknown is silent.
LoadedConfig load_config(std::string_view text);

// The 1-based line on which section.key is assigned, by a plain line scan (no TOML): absent for keys
// assigned through dotted names, quoted names or inline tables.
std::optional<std::uint64_t> find_key_line(std::string_view text, std::string_view section,
                                           std::string_view key);

}  // namespace velta
