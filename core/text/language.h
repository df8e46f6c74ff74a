#pragma once
// The fourteen display languages, the process-wide current language and the choice of a language from the
// `idioma` setting and the system's display language.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velta {

// In catalogue order; Portuguese (Brazil) is the fall-back for any value out of range.
enum class Language : std::uint8_t { Pt, En, Es, Ja, De, Fr, Ko, Zh, It, Ru, Pl, Tr, Nl, Id };
inline constexpr std::size_t kLanguageCount = 14;

// The setting sistema.idioma: 0 automatic, then the 14 languages in catalogue order (pt, en, es, ja, de, fr,
// ko, zh, it, ru, pl, tr, nl, id).
enum class LanguageChoice : std::uint8_t {
  Automatic, Pt, En, Es, Ja, De, Fr, Ko, Zh, It, Ru, Pl, Tr, Nl, Id
};

// The number of a user text in the catalogue.
using TextId = std::uint8_t;

struct LanguageInfo {
  std::string_view code;    // the `idioma` word and the guide page's language code ("pt")
  TextId name_text;         // the language's own name in the catalogue (160 + index)
  std::string_view region;  // two-letter region shown beside the name ("BR")
};

// Language values out of range count as Portuguese.
const LanguageInfo& language_info(Language language);
// The language as an index 0..13; out of range gives 0.
std::size_t language_index(Language language);

// The language of a Windows language identifier (LANGID): its primary language (low 10 bits) looked up;
// English for any language Velta has no texts for.
Language language_from_langid(std::uint16_t langid);

// `idioma` Automatic gives the system language; Pt..Id give the fourteen languages; anything else Portuguese.
Language language_from_option(LanguageChoice choice, Language system);

// The user's display language; from the platform layer (GetUserDefaultUILanguage on Windows).
Language os_default_language();

// The process-wide current language: a single byte without a lock, written by the user-interface thread and
// the guide server's request threads; readers see the old or the new value. Portuguese until set.
Language current_language();
// A value out of range stores Portuguese.
void set_current_language(Language language);
// Sets the current language from the `idioma` setting and the system's display language.
void init_language(LanguageChoice choice);

}  // namespace velta
