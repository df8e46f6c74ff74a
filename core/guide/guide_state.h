#pragma once
// The settings as the guide page sees them: a record read afresh from the settings file and the display
// language, written as a one-line JSON state of twenty keys with English value words.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/platform/fs.h"
#include "core/settings/options.h"

namespace velta {

struct GuideState {
  OptionValues options;
  std::uint8_t language = 0;  // the language code index 0..13; anything else counts as 0

  bool operator==(const GuideState&) const = default;
};

// The two-letter code of a language code index: "pt", "en", "es", "ja", "de", "fr", "ko", "zh", "it",
// "ru", "pl", "tr", "nl", "id"; an index of 14 or more gives "pt".
std::string_view guide_language_code(std::uint8_t index);

// The current language as a code index.
std::uint8_t current_guide_language();

// Loads the settings file (written with the defaults when missing; a syntax error gives the defaults; a
// file that can be neither written nor read gives the defaults too), sets the process's current
// language from its `idioma`, and gives the record with that language.
GuideState guide_state_from_config(FileSystem& fs = real_fs());

// The JSON state: one line, no white space, the twenty keys in their fixed order.
std::string guide_state_json(const OptionValues& options, std::uint8_t language);
inline std::string guide_state_json(const GuideState& state) {
  return guide_state_json(state.options, state.language);
}

}  // namespace velta
