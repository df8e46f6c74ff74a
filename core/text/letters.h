#pragma once
// Which characters count as part of a word in any script, for names made into slugs.
namespace velta {

// True for letters, combining marks and decimal digits of every script (Unicode General Category L*, M*
// or Nd).
bool is_letter_mark_or_digit(char32_t c);

}  // namespace velta
