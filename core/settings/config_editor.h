#pragma once
// Saving a settings change into the user's own settings file. Only the values that changed are replaced;
// comments, blank lines, key order, spacing, the quoting of unchanged values, line ends and a byte-order
// mark stay as the user had them. A key the file lacks is added to its section, a missing section is
// appended. The edited text must read back to every changed value before anything is written, and a file
// that is no valid TOML is never touched.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/fs.h"
#include "core/settings/config.h"
#include "core/util/result.h"

namespace velta {

// The error of an edit whose result would not read back to the new values.
inline constexpr std::string_view kEditWouldBreakFile = "edição deixaria o arquivo inválido";

// The system code for data that cannot be used: ERROR_INVALID_DATA on Windows, EILSEQ elsewhere.
std::uint32_t invalid_data_code();

enum class ConfigEditOutcome : std::uint8_t {
  Written,      // the file now holds exactly `text`
  SyntaxError,  // the file on disk is no valid TOML; nothing was written
  Failed,       // nothing was written (or the atomic write itself failed): `error` says why
};

struct ConfigEditResult {
  ConfigEditOutcome outcome = ConfigEditOutcome::Failed;
  // Written: the new text of the file, which the caller keeps as the settings text it last wrote.
  std::string text;
  // SyntaxError: the reader's syntax warning, with the line of the error.
  std::optional<ConfigWarning> syntax;
  // Failed: the system error, or invalid_data_code() for a file that is not UTF-8 and for an edit that
  // would not read back (what = kEditWouldBreakFile).
  std::optional<SysError> error;

  bool written() const { return outcome == ConfigEditOutcome::Written; }
};

// The text with section.key set to value_text (the text right of "="): the value of the key's first line
// in the section replaced in place (its spacing and trailing comment kept), or, when the section has no
// such line, a line added after the section's last key line, or, without the section, the section
// appended after one empty line. Added lines use CRLF when the text has any CRLF, else LF. The text is not
// checked; edit_config_text checks the whole result.
std::string set_config_key_text(std::string_view text, std::string_view section, std::string_view key,
                                std::string_view value_text);

enum class ConfigTextOutcome : std::uint8_t { Edited, SyntaxError, WouldBreak };

struct ConfigTextEdit {
  ConfigTextOutcome outcome = ConfigTextOutcome::WouldBreak;
  std::string text;                      // Edited: the new text
  std::optional<ConfigWarning> syntax;   // SyntaxError: the syntax warning of the given text
  std::vector<std::size_t> changed;      // indexes into config_keys() of the keys written, in file order
};

// The edit on a text alone: the keys whose value texts differ between the two records are set in file
// order, and the result is read back: it must give every changed key its new value and every other key
// the value the text gave before. Equal records give the text unchanged.
ConfigTextEdit edit_config_text(std::string_view text, const OptionValues& old_values,
                                const OptionValues& new_values);

// Edits the settings file at config_path() and writes it with write_atomic. A missing file starts from
// the defaults' fresh text and is compared with the defaults rather than with old_values, so that every
// value the caller holds reaches the new file.
ConfigEditResult edit_config_in_place(const OptionValues& old_values, const OptionValues& new_values,
                                      FileSystem& fs = real_fs());
ConfigEditResult edit_config_in_place_at(const std::string& path, const OptionValues& old_values,
                                         const OptionValues& new_values, FileSystem& fs = real_fs());

}  // namespace velta
