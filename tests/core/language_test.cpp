#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/settings/config.h"
#include "core/text/language.h"
#include "core/text/translate.h"

namespace velta {
namespace {

// Restores the process-wide language after each test.
class LanguageTest : public ::testing::Test {
 protected:
  void TearDown() override { set_current_language(Language::Pt); }
};

TEST(Language, SystemLanguageIdentifiers) {
  struct Case {
    std::uint16_t langid;
    Language expected;
    const char* what;
  };
  const Case cases[] = {
      {0x0416, Language::Pt, "Portuguese (Brazil)"},
      {0x0816, Language::Pt, "Portuguese (Portugal)"},
      {0x0409, Language::En, "English (US)"},
      {0x0809, Language::En, "English (UK)"},
      {0x0C0A, Language::Es, "Spanish (Spain)"},
      {0x080A, Language::Es, "Spanish (Mexico)"},
      {0x0411, Language::Ja, "Japanese"},
      {0x0407, Language::De, "German"},
      {0x0807, Language::De, "German (Switzerland)"},
      {0x040C, Language::Fr, "French"},
      {0x0C0C, Language::Fr, "French (Canada)"},
      {0x0412, Language::Ko, "Korean"},
      {0x0804, Language::Zh, "Chinese (PRC)"},
      {0x0404, Language::Zh, "Chinese (Taiwan): Traditional still shows Simplified"},
      {0x0C04, Language::Zh, "Chinese (Hong Kong)"},
      {0x7C04, Language::Zh, "Chinese (Traditional), sub-language bits high"},
      {0x0410, Language::It, "Italian"},
      {0x0419, Language::Ru, "Russian"},
      {0x0415, Language::Pl, "Polish"},
      {0x041F, Language::Tr, "Turkish"},
      {0x0413, Language::Nl, "Dutch"},
      {0x0813, Language::Nl, "Dutch (Belgium)"},
      {0x0421, Language::Id, "Indonesian"},
      {0x0403, Language::En, "Catalan"},
      {0x041D, Language::En, "Swedish"},
      {0x0422, Language::En, "Ukrainian"},
      {0x0000, Language::En, "neutral"},
      {0xFFFF, Language::En, "all bits set"},
      {0x0416 | 0xFC00, Language::Pt, "only the low 10 bits name the language"},
  };
  for (const auto& c : cases) EXPECT_EQ(language_from_langid(c.langid), c.expected) << c.what;
}

TEST(Language, FromTheSetting) {
  struct Case {
    std::uint8_t idioma;
    Language system;
    Language expected;
  };
  const Case cases[] = {
      {0, Language::Pt, Language::Pt},  // automatic follows the system
      {0, Language::En, Language::En},
      {0, Language::Zh, Language::Zh},
      {0, static_cast<Language>(20), Language::Pt},
      {1, Language::Ja, Language::Pt},  // "pt"
      {2, Language::Ja, Language::En},
      {4, Language::De, Language::Ja},  // "ja" whatever the system
      {4, Language::Pt, Language::Ja},
      {14, Language::En, Language::Id},  // "id"
      {15, Language::En, Language::Pt},  // out of range
      {255, Language::En, Language::Pt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(language_from_option(static_cast<LanguageChoice>(c.idioma), c.system), c.expected)
        << "idioma " << int(c.idioma) << ", system " << int(c.system);
}

TEST(Language, CodesNamesAndRegionsFollowTheTable) {
  const char* codes[] = {"pt", "en", "es", "ja", "de", "fr", "ko", "zh", "it", "ru", "pl", "tr", "nl", "id"};
  const char* regions[] = {"BR", "US", "ES", "JP", "DE", "FR", "KR", "CN", "IT", "RU", "PL", "TR", "NL", "ID"};
  for (std::size_t i = 0; i < kLanguageCount; ++i) {
    const LanguageInfo& info = language_info(static_cast<Language>(i));
    EXPECT_EQ(info.code, codes[i]);
    EXPECT_EQ(info.region, regions[i]);
    EXPECT_EQ(info.name_text, 160 + i);
  }
  EXPECT_EQ(language_info(static_cast<Language>(14)).code, "pt");
  EXPECT_EQ(language_index(static_cast<Language>(200)), 0u);
}

TEST(Language, CodesAreTheWordsOfTheSetting) {
  const ConfigKey* idioma = find_config_key("sistema", "idioma");
  ASSERT_NE(idioma, nullptr);
  ASSERT_EQ(idioma->words.size(), kLanguageCount + 1);
  for (std::size_t i = 0; i < kLanguageCount; ++i)
    EXPECT_EQ(language_info(static_cast<Language>(i)).code, idioma->words[i + 1]);
}

TEST_F(LanguageTest, CurrentLanguageFallsBackToPortuguese) {
  EXPECT_EQ(current_language(), Language::Pt);
  set_current_language(Language::Ja);
  EXPECT_EQ(current_language(), Language::Ja);
  EXPECT_EQ(translate_current(1), "天気");
  set_current_language(static_cast<Language>(20));
  EXPECT_EQ(current_language(), Language::Pt);
  EXPECT_EQ(translate_current(1), "Clima");
}

TEST_F(LanguageTest, InitLanguageUsesTheSystemOnlyWhenAutomatic) {
  init_language(LanguageChoice::Ja);
  EXPECT_EQ(current_language(), Language::Ja);
  init_language(LanguageChoice::Automatic);
  EXPECT_EQ(current_language(), os_default_language());
  init_language(static_cast<LanguageChoice>(99));
  EXPECT_EQ(current_language(), Language::Pt);
}

TEST(Translate, CountsFillThePlaceholder) {
  struct Case {
    Language language;
    TextId id;
    std::uint64_t count;
    const char* expected;
  };
  const Case cases[] = {
      {Language::En, 217, 12, "The settings file has an error on line 12."},
      {Language::Pt, 233, 3, "Linha 3:"},
      {Language::Pt, 217, 0, "O arquivo de configurações tem um erro na linha 0."},
      {Language::En, 233, std::numeric_limits<std::uint64_t>::max(), "Line 18446744073709551615:"},
      {Language::Ja, 233, 7, "7 行目:"},
      {Language::En, 1, 5, "Weather"},  // no placeholder: unchanged
      {Language::En, 245, 5, "New version v{v} available — Download"},  // "{v}" is the caller's
      {Language::En, 240, 5, ""},  // no entry
  };
  for (const auto& c : cases)
    EXPECT_EQ(translate_with_count(c.language, c.id, c.count), c.expected) << "text " << int(c.id);
}

TEST(Translate, NumbersWithoutEntryGiveTheEmptyText) {
  for (int id = 0; id < 256; ++id) {
    const bool gap = (id >= 235 && id <= 243) || id >= 246;
    EXPECT_EQ(catalogue_has_entry(static_cast<TextId>(id)), !gap) << id;
    if (!gap) continue;
    for (std::size_t l = 0; l < kLanguageCount; ++l) {
      const std::string_view text = translate(static_cast<Language>(l), static_cast<TextId>(id));
      EXPECT_TRUE(text.empty()) << id;
      ASSERT_NE(text.data(), nullptr) << "callers may pass the text on as a C string";
    }
  }
}

TEST(Translate, LanguageOutOfRangeReadsPortuguese) {
  EXPECT_EQ(translate(static_cast<Language>(14), 4), "Som");
  EXPECT_EQ(translate(static_cast<Language>(255), 4), "Som");
}

TEST(Translate, TextsAreNulTerminated) {
  const std::string_view text = translate(Language::En, 222);
  EXPECT_EQ(text.data()[text.size()], '\0');
}

}  // namespace
}  // namespace velta
