#pragma once
// User texts by number, from the constant catalogue (core/text/catalogue.toml, compiled into a table).
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/language.h"

namespace velta {

// The constant text (static storage, NUL-terminated, never freed). A number without an entry gives the
// empty text; a language out of range counts as Portuguese.
std::string_view translate(Language language, TextId id);
// The text in the current language.
std::string_view translate_current(TextId id);
// The text with every "{n}" replaced by the count in decimal digits.
std::string translate_with_count(Language language, TextId id, std::uint64_t count);

// Whether the catalogue has an entry with this number.
bool catalogue_has_entry(TextId id);
// Whether the entry holds one text for every language (the mascot's name, the language names...).
bool catalogue_entry_is_shared(TextId id);

}  // namespace velta
