#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/language.h"
#include "core/text/translate.h"

namespace velta {
namespace {

std::vector<TextId> catalogue_ids() {
  std::vector<TextId> ids;
  for (int id = 0; id <= 234; ++id) ids.push_back(static_cast<TextId>(id));
  ids.push_back(244);
  ids.push_back(245);
  return ids;
}

// Code points of valid UTF-8; empty and ok=false on any invalid sequence.
std::vector<char32_t> code_points(std::string_view s, bool& ok) {
  std::vector<char32_t> out;
  ok = true;
  for (std::size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    const std::size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return ok = false, std::vector<char32_t>{};
    char32_t cp = len == 1 ? b0 : b0 & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return ok = false, std::vector<char32_t>{};
      cp = (cp << 6) | (b & 0x3F);
    }
    const char32_t min[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < min[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return ok = false, std::vector<char32_t>{};
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::size_t utf16_units(std::string_view s) {
  bool ok = false;
  std::size_t n = 0;
  for (char32_t cp : code_points(s, ok)) n += cp >= 0x10000 ? 2 : 1;
  return n;
}

// Every "{...}" in the text, in order.
std::vector<std::string> placeholders(std::string_view s) {
  std::vector<std::string> out;
  for (std::size_t at = s.find('{'); at != std::string_view::npos; at = s.find('{', at + 1)) {
    const std::size_t close = s.find('}', at);
    out.emplace_back(s.substr(at, close == std::string_view::npos ? std::string_view::npos : close - at + 1));
  }
  return out;
}

std::string where(TextId id, std::size_t language) {
  return "text " + std::to_string(id) + " in " + std::string(language_info(static_cast<Language>(language)).code);
}

TEST(Catalogue, HoldsExactlyTheNumberedEntries) {
  const auto ids = catalogue_ids();
  EXPECT_EQ(ids.size(), 237u);
  std::size_t present = 0;
  for (int id = 0; id < 256; ++id) present += catalogue_has_entry(static_cast<TextId>(id));
  EXPECT_EQ(present, ids.size());
  for (TextId id : ids) EXPECT_TRUE(catalogue_has_entry(id)) << int(id);
}

TEST(Catalogue, EveryEntryIsWellFormedInEveryLanguage) {
  for (TextId id : catalogue_ids()) {
    const std::string_view en = translate(Language::En, id);
    for (std::size_t l = 0; l < kLanguageCount; ++l) {
      const std::string_view text = translate(static_cast<Language>(l), id);
      SCOPED_TRACE(where(id, l) + ": " + std::string(text));
      ASSERT_FALSE(text.empty());
      bool ok = false;
      const auto cps = code_points(text, ok);
      EXPECT_TRUE(ok) << "not UTF-8";
      for (char32_t cp : cps) EXPECT_FALSE(cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) << "control character";
      EXPECT_NE(text.front(), ' ');
      EXPECT_NE(text.back(), ' ');
      EXPECT_EQ(placeholders(text), placeholders(en)) << "placeholders differ from English";
      // The typographic characters of the source text are kept.
      const bool en_dots = en.ends_with("..."), en_ellipsis = en.ends_with("…");
      EXPECT_EQ(text.ends_with("..."), en_dots);
      EXPECT_EQ(text.ends_with("…"), en_ellipsis);
      EXPECT_EQ(text.find("—") != std::string_view::npos, en.find("—") != std::string_view::npos);
    }
  }
}

TEST(Catalogue, PlaceholdersSitWhereTheirCallersFillThem) {
  for (TextId id : catalogue_ids()) {
    const auto p = placeholders(translate(Language::En, id));
    if (id == 217 || id == 233) {
      EXPECT_EQ(p, std::vector<std::string>{"{n}"}) << int(id);
    } else if (id == 245) {
      EXPECT_EQ(p, std::vector<std::string>{"{v}"}) << int(id);
    } else {
      EXPECT_TRUE(p.empty()) << int(id);
    }
  }
}

TEST(Catalogue, SharedEntriesAreTheSameInEveryLanguage) {
  struct Case {
    TextId id;
    const char* text;
  };
  const Case cases[] = {
      {3, "Tobbo"},        {69, "15"},          {70, "30"},       {71, "60"},          {91, "Lo-fi"},
      {160, "Português"},  {161, "English"},    {162, "Español"}, {163, "日本語"},     {164, "Deutsch"},
      {165, "Français"},   {166, "한국어"},     {167, "简体中文"}, {168, "Italiano"},  {169, "Русский"},
      {170, "Polski"},     {171, "Türkçe"},     {172, "Nederlands"}, {173, "Bahasa Indonesia"},
  };
  std::size_t shared = 0;
  for (TextId id : catalogue_ids()) shared += catalogue_entry_is_shared(id);
  EXPECT_EQ(shared, std::size(cases));
  for (const auto& c : cases) {
    EXPECT_TRUE(catalogue_entry_is_shared(c.id)) << int(c.id);
    for (std::size_t l = 0; l < kLanguageCount; ++l)
      EXPECT_EQ(translate(static_cast<Language>(l), c.id), c.text) << where(c.id, l);
  }
  // Each language's own name is the one the language table names.
  for (std::size_t l = 0; l < kLanguageCount; ++l)
    EXPECT_EQ(language_info(static_cast<Language>(l)).name_text, cases[5 + l].id);
}

TEST(Catalogue, TrayTextsFitTheNotificationFields) {
  // The notification fields hold 128, 64 and 256 UTF-16 units with the terminating zero.
  struct Case {
    TextId id;
    std::size_t limit;
    const char* field;
  };
  const Case cases[] = {
      {224, 127, "tooltip"},      {225, 63, "balloon title"}, {226, 255, "balloon text"}, {227, 255, "balloon text"},
      {228, 255, "balloon text"}, {229, 255, "balloon text"}, {230, 255, "balloon text"},
  };
  for (const auto& c : cases)
    for (std::size_t l = 0; l < kLanguageCount; ++l)
      EXPECT_LE(utf16_units(translate(static_cast<Language>(l), c.id)), c.limit) << where(c.id, l) << " " << c.field;
}

TEST(Catalogue, PortugueseAndEnglishKeepTheirExactCharacters) {
  struct Case {
    TextId id;
    const char* pt;
    const char* en;
  };
  const Case cases[] = {
      {0, "Velta - Configurações", "Velta - Settings"},
      {96, "Lo-fi 1 — Chuva na Janela", "Lo-fi 1 — Rain on Window"},
      {131, "Passar fios do pisca-pisca...", "Draw fairy light strands..."},
      {134,
       "Clique = colocar gancho  |  Arraste = mover  |  Botão dir. = novo fio / apagar  |  Backspace = desfazer  |  "
       "Enter/Esc = salvar",
       "Click = pin  |  Drag = move  |  Right-click = new strand / remove  |  Backspace = undo  |  Enter/Esc = save"},
      {218, "Não foi possível gravar o arquivo de configurações.", "Couldn't save the settings file."},
      {222, "Configurações…", "Settings…"},
      {224, "Velta (pausado)", "Velta (paused)"},
      {230, "O arquivo de configurações tem um erro; a mudança vale só até fechar o Velta.",
       "The settings file has an error; the change lasts only until Velta closes."},
      {232, "valor inválido, usando o padrão", "invalid value, using the default"},
      {244, "Boas-vindas e tour…", "Welcome tour…"},
      {245, "Nova versão v{v} disponível — Baixar", "New version v{v} available — Download"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(translate(Language::Pt, c.id), c.pt) << int(c.id);
    EXPECT_EQ(translate(Language::En, c.id), c.en) << int(c.id);
  }
}

}  // namespace
}  // namespace velta
