#include "tests/support/user_texts.h"

#include "core/onboarding/tour.h"
#include "core/onboarding/tour_drawing.h"
#include "core/onboarding/tour_texts.h"
#include "core/text/translate.h"

namespace velta::testing {

std::vector<UserText> every_user_text() {
  std::vector<UserText> texts;
  for (std::size_t l = 0; l < kLanguageCount; ++l) {
    const Language language = Language(l);
    for (unsigned id = 0; id < 256; ++id)
      if (catalogue_has_entry(TextId(id))) texts.push_back({language, translate(language, TextId(id))});
    for (std::size_t label = 0; label < kTourLabelCount; ++label)
      texts.push_back({language, tour_label(language, TourLabel(label))});
    for (std::uint64_t page = 0; page < kTourPageCount; ++page) {
      const TourPageTexts t = tour_page_texts(language, page);
      for (std::string_view s : {t.eyebrow, t.title, t.body, t.hint}) texts.push_back({language, s});
    }
    for (const TourLanguageCell& cell : tour_language_cells()) {
      texts.push_back({language, cell.region});
      texts.push_back({language, cell.name});
    }
    for (std::string_view s : {kTourWindowName, kTourLiveLabel}) texts.push_back({language, s});
    // The title bar's and the check box's glyphs, bold.
    for (std::string_view s : {kTourMinimiseGlyph, kTourCloseGlyph, kTourCheckGlyph}) texts.push_back({language, s, 700});
  }
  return texts;
}

}  // namespace velta::testing
