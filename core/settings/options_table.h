#pragma once
// The options table: all 52 options in the order the settings window shows them, each with how it is
// edited (a list of choices, an integer range, or on/off), its page and its label. The operations below set
// an option from an edited value, read it back as the window shows it, fetch the translated labels and
// tell why an option cannot be edited now. Constant data and pure functions; texts by number.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/settings/options.h"
#include "core/text/language.h"

namespace velta {

enum class OptionKindTag : std::uint8_t { Choices, Range, OnOff };

struct OptionKind {
  OptionKindTag tag = OptionKindTag::OnOff;
  // Choices: the label of each choice; choice index i stands for the option's value i.
  std::span<const TextId> choices;
  // Range: the inclusive range and the settings window's slider step (not enforced on the record).
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t step = 0;
};

struct OptionRow {
  OptionKind kind;
  std::uint8_t tab = 0;        // 0 Weather, 1 Appearance, 2 Tobbo, 3 Animals, 4 Sound, 5 System
  std::uint8_t option_id = 0;  // the option's number, 0..51
  TextId label = 0;
};

inline constexpr std::size_t kOptionRowCount = 52;
inline constexpr std::uint8_t kOptionTabCount = 6;
// What disabled_reason answers for an option that can be edited.
inline constexpr TextId kNoDisabledReason = 255;

// The 52 rows in screen order; rows of one tab are contiguous.
std::span<const OptionRow> option_rows();
// The first row of the option id, or null.
const OptionRow* option_row(std::uint8_t option_id);
// The index of that row in option_rows(), or kOptionRowCount.
std::size_t option_row_index(std::uint8_t option_id);

// A copy of the values with at most the one option changed: Choices 0 <= value < count, Range
// min <= value <= max, OnOff 0 or 1; any other value leaves the copy unchanged. visual.fps takes
// automatic for 0 and 15, 30, 60 for 1, 2, 3. An id the table lacks stops the program.
OptionValues apply_option_choice(const OptionValues& values, std::uint8_t option_id, std::int32_t value);
// The value as the window shows it; the inverse of apply_option_choice for every valid value. A stored
// word without a choice, and any frame-rate limit other than 15, 30, 60, give 0; an unknown id gives 0.
std::int32_t current_choice_index(const OptionValues& values, std::uint8_t option_id);
// The translated labels of a Choices row in choice order; empty for other rows and unknown ids.
std::vector<std::string> choice_labels(std::uint8_t option_id, Language language);
// The label of the current choice; empty for Range and OnOff rows.
std::string current_choice_label(const OptionValues& values, std::uint8_t option_id, Language language);
// The text number of the reason the option cannot be edited with these values, or kNoDisabledReason.
TextId disabled_reason(const OptionValues& values, std::uint8_t option_id);

// The setups builder's combined sound choice: 0 "Off", 1..6 the sound modes 0..5.
inline constexpr std::uint8_t kSoundChoiceCount = 7;
std::string sound_choice_label(std::uint8_t choice, Language language);
// The setups builder's combined mascot-and-pile mode 0..3.
inline constexpr std::uint8_t kMascotModeCount = 4;
std::string tobbo_mode_label(std::uint8_t mode, Language language);

}  // namespace velta
