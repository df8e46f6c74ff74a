#include "core/text/translate.h"

#include <array>

namespace velta {
namespace {

using Texts = std::array<std::string_view, kLanguageCount>;

struct CatalogueEntry {
  TextId id;
  bool shared;  // one text for every language
  Texts texts;
};

// The rows of core/text/catalogue.toml, in number order.
constexpr CatalogueEntry kEntries[] = {
#include "core/text/catalogue_table.inc"
};

struct Slot {
  bool present = false;
  bool shared = false;
  Texts texts{};
};

// Indexed by every possible TextId, so a number without an entry reads an empty slot, never past the end.
constexpr std::array<Slot, 256> kTable = [] {
  std::array<Slot, 256> table{};
  for (const auto& e : kEntries) table[e.id] = Slot{true, e.shared, e.texts};
  return table;
}();

}  // namespace

std::string_view translate(Language language, TextId id) {
  const Slot& slot = kTable[id];
  if (!slot.present) return std::string_view("", 0);
  return slot.texts[language_index(language)];
}

std::string_view translate_current(TextId id) { return translate(current_language(), id); }

std::string translate_with_count(Language language, TextId id, std::uint64_t count) {
  constexpr std::string_view kPlaceholder = "{n}";
  const std::string_view text = translate(language, id);
  const std::string digits = std::to_string(count);
  std::string out;
  out.reserve(text.size() + digits.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(kPlaceholder, pos)) != std::string_view::npos;
       pos = hit + kPlaceholder.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(digits);
  }
  out.append(text.substr(pos));
  return out;
}

bool catalogue_has_entry(TextId id) { return kTable[id].present; }

bool catalogue_entry_is_shared(TextId id) { return kTable[id].shared; }

}  // namespace velta
