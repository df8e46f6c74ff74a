#pragma once
// Full Unicode lower-casing of UTF-8 text, for comparing and sorting names (setups, programs, paths).
#include <string>
#include <string_view>

namespace velta {

// The default full lower-case mapping of the Unicode standard, language-independent: one character may
// become several ("İ" becomes "i" and a combining dot), and a capital sigma at the end of a word becomes
// the final form "ς". Invalid UTF-8 sequences become U+FFFD.
std::string unicode_to_lower(std::string_view utf8);

// Only "A".."Z" lowered; every other byte kept. For protocol words (host names, header names) that must
// not match through Unicode case folding.
std::string ascii_lower(std::string_view text);

// The Unicode version the mapping tables were generated from ("15.0.0").
std::string_view unicode_tables_version();

}  // namespace velta
