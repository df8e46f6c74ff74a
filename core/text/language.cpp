#include "core/text/language.h"

#include <atomic>

namespace velta {
namespace {

constexpr std::array<LanguageInfo, kLanguageCount> kLanguages = {{
    {"pt", 160, "BR"},
    {"en", 161, "US"},
    {"es", 162, "ES"},
    {"ja", 163, "JP"},
    {"de", 164, "DE"},
    {"fr", 165, "FR"},
    {"ko", 166, "KR"},
    {"zh", 167, "CN"},
    {"it", 168, "IT"},
    {"ru", 169, "RU"},
    {"pl", 170, "PL"},
    {"tr", 171, "TR"},
    {"nl", 172, "NL"},
    {"id", 173, "ID"},
}};

// Primary language identifiers (the low 10 bits of a LANGID) that have texts.
struct PrimaryLanguage {
  std::uint16_t primary;
  Language language;
};
constexpr PrimaryLanguage kPrimaryLanguages[] = {
    {0x04, Language::Zh},  // every Chinese variant shows Simplified Chinese
    {0x07, Language::De}, {0x0A, Language::Es}, {0x0C, Language::Fr}, {0x10, Language::It},
    {0x11, Language::Ja}, {0x12, Language::Ko}, {0x13, Language::Nl}, {0x15, Language::Pl},
    {0x16, Language::Pt}, {0x19, Language::Ru}, {0x1F, Language::Tr}, {0x21, Language::Id},
};

// Shared with the guide server's threads, hence atomic; relaxed is enough for a lone byte.
std::atomic<std::uint8_t> g_current{0};

}  // namespace

std::size_t language_index(Language language) {
  auto i = static_cast<std::size_t>(language);
  return i < kLanguageCount ? i : 0;
}

const LanguageInfo& language_info(Language language) { return kLanguages[language_index(language)]; }

Language language_from_langid(std::uint16_t langid) {
  const std::uint16_t primary = langid & 0x3FF;
  for (const auto& p : kPrimaryLanguages)
    if (p.primary == primary) return p.language;
  return Language::En;
}

Language language_from_option(LanguageChoice choice, Language system) {
  const auto value = static_cast<std::uint8_t>(choice);
  if (choice == LanguageChoice::Automatic) return static_cast<Language>(language_index(system));
  if (value <= kLanguageCount) return static_cast<Language>(value - 1);
  return Language::Pt;
}

Language current_language() {
  return static_cast<Language>(language_index(static_cast<Language>(g_current.load(std::memory_order_relaxed))));
}

void set_current_language(Language language) {
  g_current.store(static_cast<std::uint8_t>(language_index(language)), std::memory_order_relaxed);
}

void init_language(LanguageChoice choice) { set_current_language(language_from_option(choice, os_default_language())); }

}  // namespace velta
