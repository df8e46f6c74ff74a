// The key table: defaults, canonical value texts, equality, setup keys, and the line scan.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/settings/config.h"

namespace velta {
namespace {

// Checks that the table from config_keys() and the OptionValues record describe the same settings.
// Rows are reached by position, by section and key, or by option id, and their get and set
// functions move values in and out of a record as 32-bit integers. config_entries turns a record
// into value texts, and the comparison and setup-key tests build on the same keys; find_key_line
// is tried on raw text and gives line numbers. dotted() writes a row as "section.key" for failure
// messages and for the comparison with the id list.
std::string dotted(const ConfigKey& k) { return std::string(k.section) + "." + std::string(k.key); }

TEST(ConfigKeys, TableAgreesWithTheRecordsOwnDefaults) {
  // OptionValues carries the same defaults as its initialisers; the table is what the program uses.
  EXPECT_EQ(default_options(), OptionValues{});
  ASSERT_EQ(config_keys().size(), 52u);
  // The loop variable must be a reference: the look-ups below are compared by address, and a copy
  // would have a different one.
  for (const ConfigKey& k : config_keys()) {
    EXPECT_TRUE(key_value_valid(k, k.default_value)) << dotted(k);
    EXPECT_EQ(k.get(default_options()), k.default_value) << dotted(k);
    // Both look-ups must return the row inside the table itself, so a pointer from either can be
    // compared with &k.
    EXPECT_EQ(find_config_key(k.section, k.key), &k) << dotted(k);
    EXPECT_EQ(config_key_for_option(k.option_id), &k) << dotted(k);
  }
  EXPECT_EQ(find_config_key("clima", "nada"), nullptr);
  // Section names are matched with case, so "Clima" is not "clima".
  EXPECT_EQ(find_config_key("Clima", "tipo"), nullptr);
  // Ids run from 0 to 51, which makes 52 the first one without a row.
  EXPECT_EQ(config_key_for_option(52), nullptr);
}

// The index in this list is the option id, and it differs from the file order: visual.raios has id
// 3 but is row 5 in config_entries. Moving a row in the table must not change its id.
TEST(ConfigKeys, OptionIdsNameTheseKeys) {
  // Option id order, written out independently of the table's file order.
  const char* by_id[52] = {
      "clima.tipo", "clima.intensidade", "clima.vento", "visual.raios", "visual.estilo", "visual.opacidade",
      "visual.fps", "posicao.modo", "posicao.monitores", "visual.paleta_chuva", "visual.paleta_neve",
      "visual.paleta_folhas", "visual.paleta_estrelas", "visual.tamanho_particula", "visual.pisca_pisca",
      "visual.posicao_pisca_pisca", "visual.guirlanda", "visual.vagalumes", "visual.gotas_vidro",
      "visual.wallpaper", "tobbo.acumulo", "tobbo.acumulo_janelas", "tobbo.acumulo_icones",
      "tobbo.chacoalho_janelas", "tobbo.decoracoes_acumulo", "tobbo.animacoes", "tobbo.interativo",
      "tobbo.ritmo", "animais.tipo", "animais.quantidade", "animais.vitorias_regias", "animais.interativo",
      "som.ligado", "som.modo", "som.faixa_lofi", "som.volume", "som.volume_clima", "som.volume_lofi",
      "sistema.idioma", "sistema.iniciar_com_windows", "sistema.pausar_tela_cheia", "sistema.pausar_em_jogos",
      "sistema.pausar_em_reunioes", "sistema.acao_pausa_app", "sistema.reduzir_na_bateria",
      "sistema.diagnostico", "sistema.descanso_automatico", "sistema.descanso_minutos",
      "sistema.descanso_escurecimento", "sistema.descanso_relogio", "sistema.bloquear_ao_acordar",
      "sistema.wallpaper_tela_bloqueio"};
  for (std::uint8_t id = 0; id < 52; ++id) {
    const ConfigKey* k = config_key_for_option(id);
    // Stops the test here, because the next line dereferences the pointer.
    ASSERT_NE(k, nullptr);
    // The id is cast for the message, since a std::uint8_t would be printed as a character.
    EXPECT_EQ(dotted(*k), by_id[id]) << int(id);
  }
}

TEST(ConfigKeys, EveryRowOwnsExactlyOneField) {
  // Changing one key through its row changes that row's reading and no other, and the record differs:
  // no row reads a field that another row writes, and no row writes nothing.
  const auto keys = config_keys();
  for (const ConfigKey& k : keys) {
    // A fresh default record for each key, so changes from earlier rows cannot hide or cause a
    // difference.
    OptionValues v = default_options();
    // Picks a valid value that differs from the default: the maximum, or the minimum if the
    // default already is the maximum. visual.raios defaults to 1 in the range 0 to 1, so it gets
    // 0. The frame rate accepts a few separate values instead of a range, so it gets 30.
    const std::int32_t other = k.kind == KeyKind::FrameRate ? 30 : (k.default_value == k.max ? k.min : k.max);
    k.set(v, other);
    EXPECT_EQ(k.get(v), other) << dotted(k);
    // The record's own comparison and options_equal are both checked, so a field missing from
    // either one shows up.
    EXPECT_NE(v, default_options()) << dotted(k);
    EXPECT_FALSE(options_equal(v, default_options())) << dotted(k);
    for (const ConfigKey& j : keys) {
      // Rows are told apart by address; the changed row was already checked above.
      if (&j != &k) {
        EXPECT_EQ(j.get(v), j.default_value) << dotted(k) << " touched " << dotted(j);
      }
    }
  }
}

TEST(ConfigKeys, WordListsAndRanges) {
  // words is the length of the row's word list and 0 for numbers and switches; min and max are
  // both allowed values. For a word row the value is an index, so 7 words give 0 to 6.
  struct Case {
    const char* key;
    std::size_t words;
    std::int32_t min, max;
  };
  const Case cases[] = {
      {"clima.tipo", 7, 0, 6},        {"clima.intensidade", 0, 10, 200}, {"visual.opacidade", 0, 20, 100},
      {"visual.wallpaper", 14, 0, 13}, {"sistema.idioma", 15, 0, 14},     {"sistema.descanso_minutos", 0, 1, 60},
      {"sistema.descanso_escurecimento", 0, 20, 100}, {"animais.quantidade", 0, 2, 15},
      {"som.volume", 0, 0, 100},      {"som.faixa_lofi", 4, 0, 3},       {"visual.raios", 0, 0, 1},
  };
  for (const auto& c : cases) {
    std::string_view key = c.key;
    // Splits at the first dot: in "clima.tipo" it is at position 5, which gives "clima" and
    // "tipo".
    const ConfigKey* k = find_config_key(key.substr(0, key.find('.')), key.substr(key.find('.') + 1));
    ASSERT_NE(k, nullptr) << c.key;
    EXPECT_EQ(k->words.size(), c.words) << c.key;
    EXPECT_EQ(k->min, c.min) << c.key;
    EXPECT_EQ(k->max, c.max) << c.key;
    EXPECT_TRUE(key_value_valid(*k, c.min)) << c.key;
    EXPECT_TRUE(key_value_valid(*k, c.max)) << c.key;
    // One step outside each end must be refused, which fixes both limits as inclusive.
    EXPECT_FALSE(key_value_valid(*k, c.min - 1)) << c.key;
    EXPECT_FALSE(key_value_valid(*k, c.max + 1)) << c.key;
  }
  const ConfigKey& fps = *find_config_key("visual", "fps");
  EXPECT_EQ(fps.kind, KeyKind::FrameRate);
  for (std::int32_t ok : {kAutomaticFps, 15, 30, 60}) EXPECT_TRUE(key_value_valid(fps, ok)) << ok;
  // Accepted rates are a set, not a range: 45 lies between two good values and is still refused,
  // as are the direct neighbours of 15 and 60.
  for (std::int32_t bad : {0, 14, 16, 45, 59, 61, 120, -2}) EXPECT_FALSE(key_value_valid(fps, bad)) << bad;
}

TEST(ConfigEntries, DefaultsInFileOrder) {
  const auto rows = config_entries(default_options());
  ASSERT_EQ(rows.size(), 52u);
  // Value texts are in the form used in the file, so words carry their quotes and numbers do not.
  EXPECT_EQ(rows[0], (ConfigEntry{"clima", "tipo", "\"chuva-leve\""}));
  EXPECT_EQ(rows[1], (ConfigEntry{"clima", "intensidade", "100"}));
  EXPECT_EQ(rows[2], (ConfigEntry{"clima", "vento", "\"brisa\""}));
  // The automatic frame rate has a row here, although config_toml_text writes no fps line for it.
  // The list therefore has 52 rows whatever the record holds.
  EXPECT_EQ(rows[6], (ConfigEntry{"visual", "fps", "\"automatico\""}));
  EXPECT_EQ(rows[51], (ConfigEntry{"som", "volume_lofi", "100"}));
  std::set<std::string> seen;
  // insert reports false in second for a name already in the set, so a repeated key fails at its
  // own row.
  for (const auto& r : rows) EXPECT_TRUE(seen.insert(std::string(r.section) + "." + std::string(r.key)).second);
}

TEST(ConfigEntries, ValueTexts) {
  // change is a plain function pointer, so the lambdas may not capture anything. row is the
  // zero-based position in config_entries; inserting a key in the table shifts the numbers after
  // it.
  struct Case {
    const char* what;
    void (*change)(OptionValues&);
    std::size_t row;
    const char* text;
  };
  const Case cases[] = {
      {"fps 30", [](OptionValues& v) { v.fps_limit = 30; }, 6, "30"},
      {"fps 15", [](OptionValues& v) { v.fps_limit = 15; }, 6, "15"},
      {"idioma pt", [](OptionValues& v) { v.language = LanguageChoice::Pt; }, 27, "\"pt\""},
      {"idioma id", [](OptionValues& v) { v.language = LanguageChoice::Id; }, 27, "\"id\""},
      {"guirlanda on", [](OptionValues& v) { v.garland = true; }, 14, "true"},
      {"raios off", [](OptionValues& v) { v.lightning = false; }, 5, "false"},
      {"volume 0", [](OptionValues& v) { v.volume = 0; }, 49, "0"},
      {"intensidade 105", [](OptionValues& v) { v.intensity = 105; }, 1, "105"},
      {"intensidade 10", [](OptionValues& v) { v.intensity = 10; }, 1, "10"},
      {"neve", [](OptionValues& v) { v.weather = WeatherKind::Snow; }, 0, "\"neve\""},
      {"wallpaper", [](OptionValues& v) { v.wallpaper = WallpaperChoice::KittenFrog; }, 17, "\"gatinho-sapo\""},
  };
  for (const auto& c : cases) {
    OptionValues v = default_options();
    c.change(v);
    const auto rows = config_entries(v);
    EXPECT_EQ(rows[c.row].value, c.text) << c.what;
    // Two records differ in a key exactly when that key's value text differs.
    const auto base = config_entries(default_options());
    // The other 51 rows must equal the default ones, so a change cannot leak into another key's
    // text.
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i != c.row) {
        EXPECT_EQ(rows[i], base[i]) << c.what << " row " << i;
      }
    }
  }
}

TEST(ConfigEntries, OutOfRangeWordIsWrittenAsItsDefault) {
  // Only a record built by hand can hold this; the text must still read back as a valid word.
  OptionValues v = default_options();
  // clima.tipo has words for 0 to 6, so 200 has no entry and the writer must not use it as an
  // index.
  v.weather = static_cast<WeatherKind>(200);
  EXPECT_EQ(config_entries(v)[0].value, "\"chuva-leve\"");
}

TEST(OptionsEqual, Cases) {
  const OptionValues d = default_options();
  // An empty frame rate against a filled one must count as a difference.
  OptionValues fps60 = d;
  fps60.fps_limit = 60;
  OptionValues lofi = d;
  // volume_lofi is the last row in file order, so a comparison that stops early would miss this
  // change.
  lofi.volume_lofi = 99;
  // Two records filled separately with the same rate: the values inside must be compared, not just
  // whether one is present.
  OptionValues fps30 = d, fps30b = d;
  fps30.fps_limit = 30;
  fps30b.fps_limit = 30;
  EXPECT_FALSE(options_equal(d, fps60));
  EXPECT_TRUE(config_changed(d, fps60));
  EXPECT_FALSE(options_equal(d, lofi));
  EXPECT_TRUE(options_equal(d, OptionValues(d)));
  EXPECT_FALSE(config_changed(d, OptionValues(d)));
  EXPECT_TRUE(options_equal(fps30, fps30b));
  EXPECT_FALSE(options_equal(fps30, fps60));
}

// The rule in these rows: the whole sistema section stays out of a setup, even for an unknown key,
// and so do visual.fps and posicao.monitores. Other names count as setup keys, including unknown
// sections and keys.
TEST(IsSetupKey, MachineKeysAndOthers) {
  struct Case {
    const char* section;
    const char* key;
    bool setup;
  };
  const Case cases[] = {
      {"sistema", "idioma", false},      {"sistema", "pausar_em_jogos", false},
      {"sistema", "qualquer", false},    {"visual", "fps", false},
      {"posicao", "monitores", false},   {"posicao", "modo", true},
      {"visual", "opacidade", true},     {"clima", "tipo", true},
      {"som", "volume", true},           {"desconhecida", "chave", true},
      {"visual", "desconhecida", true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_setup_key(c.section, c.key), c.setup) << c.section << "." << c.key;
  int setup_keys = 0;
  for (const ConfigKey& k : config_keys()) setup_keys += is_setup_key(k.section, k.key) ? 1 : 0;
  // 52 rows less the 14 in sistema, visual.fps and posicao.monitores leave 36. A new key outside
  // those exceptions raises the number.
  EXPECT_EQ(setup_keys, 36);
}

// The scan works on lines, not on full TOML. A header sets the current section, and the text
// before "=" is compared with the key after trimming spaces and tabs, so quoted keys, dotted keys
// and inline tables are not found. A header's name ends at the first "]", which is why "[[setup]]"
// is searched for as "[setup".
TEST(FindKeyLine, Rules) {
  // line counts from 1 and is empty when the key is not found. An empty section means the lines
  // before the first header.
  struct Case {
    const char* what;
    const char* text;
    const char* section;
    const char* key;
    std::optional<std::uint64_t> line;
  };
  const Case cases[] = {
      {"plain", "[clima]\ntipo = \"neve\"\n", "clima", "tipo", 2},
      {"crlf", "# c\r\n[clima]\r\n\r\ntipo = 1\r\n", "clima", "tipo", 4},
      {"no spaces", "[clima]\ntipo=1", "clima", "tipo", 2},
      {"indented, tabs", "  [ clima ]  \n\t tipo \t= 1\n", "clima", "tipo", 2},
      {"other section", "[visual]\ntipo = 1\n", "clima", "tipo", std::nullopt},
      {"same key in two sections", "[animais]\ntipo = 1\n[clima]\ntipo = 2\n", "clima", "tipo", 4},
      {"first of two", "[clima]\ntipo = 1\ntipo = 2\n", "clima", "tipo", 2},
      {"longer key is another key", "[clima]\ntipo_x = 1\ntipo = 2\n", "clima", "tipo", 3},
      {"comment line", "[clima]\n# tipo = 1\ntipo = 2\n", "clima", "tipo", 3},
      {"comment after header", "[clima] # x\ntipo = 2\n", "clima", "tipo", 2},
      {"header without ] keeps section", "[clima]\n[visual\ntipo = 1\n", "clima", "tipo", 3},
      {"array of tables", "[[setup]]\nnome = \"a\"\n", "[setup", "nome", 2},
      {"array of tables is not the table", "[[clima]]\ntipo = 1\n", "clima", "tipo", std::nullopt},
      {"top level before headers", "tipo = 1\n[clima]\n", "", "tipo", 1},
      {"dotted key at top", "clima.tipo = 1\n", "clima", "tipo", std::nullopt},
      {"quoted key", "[clima]\n\"tipo\" = 1\n", "clima", "tipo", std::nullopt},
      {"inline table", "clima = { tipo = 1 }\n", "clima", "tipo", std::nullopt},
      {"no equals", "[clima]\ntipo\n", "clima", "tipo", std::nullopt},
      {"last line without line feed", "[clima]\n\ntipo = 1", "clima", "tipo", 3},
      {"lone carriage returns", "[clima]\r\r\ntipo = 1\n", "clima", "tipo", 2},
      {"empty text", "", "clima", "tipo", std::nullopt},
      {"section name is case sensitive", "[Clima]\ntipo = 1\n", "clima", "tipo", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(find_key_line(c.text, c.section, c.key), c.line) << c.what;
}

}  // namespace
}  // namespace velta
