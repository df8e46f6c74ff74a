#include <gtest/gtest.h>

#include "core/text/lowercase.h"

namespace velta {
namespace {

TEST(UnicodeLower, MapsEveryScriptWithCase) {
  struct Case {
    const char* in;
    const char* out;
    const char* what;
  };
  const Case cases[] = {
      {"", "", "empty"},
      {"OBS64.EXE", "obs64.exe", "ASCII"},
      {"Céu & Chuva!", "céu & chuva!", "Latin-1"},
      {"ÀÉÎÕÜ ÇÑ", "àéîõü çñ", "accented capitals"},
      {"ŁÓDŹ", "łódź", "Latin Extended-A"},
      {"ПРИВЕТ Мир", "привет мир", "Cyrillic"},
      {"ÇIĞ", "çiğ", "dotless-i rules are Turkish-only: I gives i"},
      {"İstanbul", "i\xCC\x87stanbul", "capital I with dot becomes i and a combining dot"},
      {"ẞ", "ß", "capital sharp s"},
      {"ǅ", "ǆ", "title-case digraph"},
      {"Ⅻ", "ⅻ", "Roman numeral (letter number)"},
      {"ⓐⒶ", "ⓐⓐ", "circled letters"},
      {"ᲐᲑ", "აბ", "Georgian Mtavruli"},
      {"Ꭰ", "ꭰ", "Cherokee"},
      {"𐐀𐐁", "𐐨𐐩", "Deseret, outside the basic plane"},
      {"ＡＢＣ", "ａｂｃ", "full-width Latin"},
      {"日本語 한국어", "日本語 한국어", "no case"},
      {"K", "k", "Kelvin sign"},
      {"Ω", "ω", "Ohm sign"},
  };
  for (const auto& c : cases) EXPECT_EQ(unicode_to_lower(c.in), c.out) << c.what;
}

TEST(UnicodeLower, CapitalSigmaTakesItsFinalFormAtTheEndOfAWord) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"ΟΔΟΣ", "οδος"},          // end of the text
      {"ΟΔΟΣ ΣΟΦΟΣ", "οδος σοφος"},  // end of a word, start of the next
      {"Σ", "σ"},                // alone: no cased letter before
      {"ΑΣ.", "ας."},            // punctuation after
      {"Α'Σ", "α'ς"},            // case-ignorable apostrophe before
      {"ΑΣ'Β", "ασ'β"},          // a cased letter after the apostrophe
      {"1Σ", "1σ"},              // a digit is not cased
  };
  for (const auto& c : cases) EXPECT_EQ(unicode_to_lower(c.in), c.out) << c.in;
}

TEST(UnicodeLower, InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::string out;
    const char* what;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"A\xFF" "B", "a" + fffd + "b", "a byte that never starts a character"},
      {"A\xC3", "a" + fffd, "truncated at the end"},
      {"\xE2\x82" "A", fffd + "a", "truncated before ASCII: one replacement"},
      {"\xC0\xAF", fffd + fffd, "overlong form"},
      {"\xED\xA0\x80", fffd + fffd + fffd, "surrogate"},
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd, "beyond U+10FFFF"},
      {"\x80" "É", fffd + "é", "lone continuation byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(unicode_to_lower(c.in), c.out) << c.what;
}

TEST(UnicodeLower, TablesNameTheirUnicodeVersion) { EXPECT_FALSE(unicode_tables_version().empty()); }

}  // namespace
}  // namespace velta
