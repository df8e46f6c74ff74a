#pragma once
// The welcome tour's own texts in the fourteen languages: its button and card labels, and each page's
// eyebrow (or step), title, body and hint. They follow the tour's language choice, not the process's.
#include <cstdint>
#include <string_view>

#include "core/text/language.h"

namespace velta {

enum class TourLabel : std::uint8_t {
  Back, Next, ShowMe, StartUsing, Skip, KeepWallpaper, AboveAll, AboveAllText, DesktopOnly, DesktopOnlyText,
  Recommended, StartWithSystem, SoundQuiet, SoundWeather, SoundLofi, SoundMix,
};
inline constexpr std::size_t kTourLabelCount = 16;

struct TourPageTexts {
  std::string_view eyebrow;  // or the step ("1 of 6"); empty on page 0
  std::string_view title;
  std::string_view body;
  std::string_view hint;     // empty on pages 0 and 1
};

// Empty for a row or page out of range; a language out of range counts as Portuguese.
std::string_view tour_label(Language language, TourLabel label);
TourPageTexts tour_page_texts(Language language, std::uint64_t page);

}  // namespace velta
