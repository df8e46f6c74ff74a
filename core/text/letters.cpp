#include "core/text/letters.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace velta {
namespace {

// An inclusive range of code points.
struct CodeRange {
  char32_t first;
  char32_t last;
};

#include "core/text/letters_table.inc"

}  // namespace

bool is_letter_mark_or_digit(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  const auto* it = std::upper_bound(std::begin(kLetterMarkDigit), std::end(kLetterMarkDigit), c,
                                    [](char32_t v, const CodeRange& r) { return v < r.first; });
  return it != std::begin(kLetterMarkDigit) && c <= (it - 1)->last;
}

}  // namespace velta
