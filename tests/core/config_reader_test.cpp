// Reading a settings text: accepted and rejected values, warnings with their lines and order, syntax
// errors; and the loader that creates a missing settings file.
#include <gtest/gtest.h>

#include <map>

#include "core/platform/path.h"
#include "core/settings/config_file.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::FaultyFs;
using testing::ScratchDir;

std::string settings_data(const char* name) {
  return testing::read_file_or_fail(path_join(path_join(testing::data_dir(), "settings"), name));
}

std::string invalid(const std::string& dotted) { return dotted + ": valor inválido, usando o padrão"; }

ConfigWarning value_warning(std::optional<std::uint64_t> line, const char* section, const char* key) {
  return {line, invalid(std::string(section) + "." + key), ConfigWarning::Field{section, key}, false};
}

ConfigWarning syntax_warning(std::uint64_t line) { return {line, "erro de sintaxe", std::nullopt, true}; }

TEST(LoadConfig, MessagesAreTheseBytes) {
  const LoadedConfig r = load_config("[clima]\ntipo = \"Neve\"\n");
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].message, "clima.tipo: valor inv\xC3\xA1lido, usando o padr\xC3\xA3o");
  const LoadedConfig s = load_config("[clima\n");
  ASSERT_EQ(s.warnings.size(), 1u);
  EXPECT_EQ(s.warnings[0].message, "erro de sintaxe");
}

TEST(LoadConfig, CommittedFilesReadBackWithoutWarnings) {
  const LoadedConfig d = load_config(settings_data("default_config.toml"));
  EXPECT_TRUE(d.warnings.empty());
  EXPECT_EQ(d.values, default_options());
  const LoadedConfig a = load_config(settings_data("all_changed.toml"));
  EXPECT_TRUE(a.warnings.empty());
  const LoadedConfig a_text = load_config(config_toml_text(a.values));
  EXPECT_EQ(a_text.values, a.values);
  // Every field took the non-default value the file holds.
  for (const ConfigKey& k : config_keys()) EXPECT_NE(k.get(a.values), k.default_value) << k.section << "." << k.key;
}

struct ValueCase {
  const char* what;
  const char* text;
  const char* section;
  const char* key;
  std::int32_t value;  // as the key table numbers it
  bool warns;
};

TEST(LoadConfig, AcceptedAndRejectedValues) {
  const ValueCase cases[] = {
      {"word", "[clima]\ntipo = \"neve\"", "clima", "tipo", 4, false},
      {"word with capital", "[clima]\ntipo = \"Neve\"", "clima", "tipo", 1, true},
      {"word with space", "[clima]\ntipo = \"neve \"", "clima", "tipo", 1, true},
      {"word as integer", "[clima]\ntipo = 4", "clima", "tipo", 1, true},
      {"word from another key", "[clima]\nvento = \"neve\"", "clima", "vento", 1, true},
      {"literal string", "[clima]\ntipo = 'outono'", "clima", "tipo", 5, false},
      {"escaped string", "[clima]\ntipo = \"out\\u006Fno\"", "clima", "tipo", 5, false},
      {"last word", "[sistema]\nidioma = \"id\"", "sistema", "idioma", 14, false},
      {"integer in range", "[clima]\nintensidade = 105", "clima", "intensidade", 105, false},
      {"integer minimum", "[clima]\nintensidade = 10", "clima", "intensidade", 10, false},
      {"integer maximum", "[clima]\nintensidade = 200", "clima", "intensidade", 200, false},
      {"integer too big", "[clima]\nintensidade = 250", "clima", "intensidade", 100, true},
      {"integer too small", "[clima]\nintensidade = 9", "clima", "intensidade", 100, true},
      {"integer negative", "[som]\nvolume = -1", "som", "volume", 50, true},
      {"integer 2^32 + 100", "[clima]\nintensidade = 4294967396", "clima", "intensidade", 100, true},
      {"integer 2^16 + 100", "[clima]\nintensidade = 65636", "clima", "intensidade", 100, true},
      {"byte 256 + 50", "[som]\nvolume = 306", "som", "volume", 50, true},
      {"integer max int64", "[som]\nvolume = 9223372036854775807", "som", "volume", 50, true},
      {"integer hex", "[som]\nvolume = 0x1F", "som", "volume", 31, false},
      {"integer with underscore", "[clima]\nintensidade = 1_0_0", "clima", "intensidade", 100, false},
      {"integer as float", "[clima]\nintensidade = 100.0", "clima", "intensidade", 100, true},
      {"integer as string", "[clima]\nintensidade = \"100\"", "clima", "intensidade", 100, true},
      {"integer as boolean", "[som]\nvolume = true", "som", "volume", 50, true},
      {"integer zero", "[som]\nvolume_clima = 0", "som", "volume_clima", 0, false},
      {"on/off true", "[som]\nligado = true", "som", "ligado", 1, false},
      {"on/off false", "[visual]\nraios = false", "visual", "raios", 0, false},
      {"on/off as integer", "[som]\nligado = 1", "som", "ligado", 0, true},
      {"on/off as string", "[som]\nligado = \"true\"", "som", "ligado", 0, true},
      {"fps 30", "[visual]\nfps = 30", "visual", "fps", 30, false},
      {"fps 15", "[visual]\nfps = 15", "visual", "fps", 15, false},
      {"fps 60", "[visual]\nfps = 60", "visual", "fps", 60, false},
      {"fps 45", "[visual]\nfps = 45", "visual", "fps", kAutomaticFps, true},
      {"fps 0", "[visual]\nfps = 0", "visual", "fps", kAutomaticFps, true},
      {"fps string 30", "[visual]\nfps = \"30\"", "visual", "fps", kAutomaticFps, true},
      {"fps automatico", "[visual]\nfps = \"automatico\"", "visual", "fps", kAutomaticFps, false},
      {"fps Automatico", "[visual]\nfps = \"Automatico\"", "visual", "fps", kAutomaticFps, true},
      {"fps float", "[visual]\nfps = 30.0", "visual", "fps", kAutomaticFps, true},
      {"fps 30 + 2^32", "[visual]\nfps = 4294967326", "visual", "fps", kAutomaticFps, true},
      {"date", "[clima]\ntipo = 1979-05-27", "clima", "tipo", 1, true},
      {"array", "[clima]\ntipo = [\"neve\"]", "clima", "tipo", 1, true},
      {"inline table value", "[clima]\ntipo = { a = 1 }", "clima", "tipo", 1, true},
      {"key in inline section", "clima = { tipo = \"neve\" }", "clima", "tipo", 4, false},
      {"dotted key", "clima.tipo = \"neve\"", "clima", "tipo", 4, false},
      {"quoted key", "[clima]\n\"tipo\" = \"neve\"", "clima", "tipo", 4, false},
      {"dotted header", "[\"clima\"]\ntipo = \"neve\"", "clima", "tipo", 4, false},
  };
  for (const auto& c : cases) {
    const LoadedConfig r = load_config(c.text);
    const ConfigKey* k = find_config_key(c.section, c.key);
    ASSERT_NE(k, nullptr) << c.what;
    EXPECT_EQ(k->get(r.values), c.value) << c.what;
    ASSERT_EQ(r.warnings.size(), c.warns ? 1u : 0u) << c.what;
    if (c.warns) {
      EXPECT_EQ(r.warnings[0].field, (ConfigWarning::Field{c.section, c.key})) << c.what;
      EXPECT_EQ(r.warnings[0].message, invalid(std::string(c.section) + "." + c.key)) << c.what;
      EXPECT_FALSE(r.warnings[0].is_syntax_error) << c.what;
    }
    // Nothing else moved.
    OptionValues expected = default_options();
    k->set(expected, c.value);
    EXPECT_EQ(r.values, expected) << c.what;
  }
}

TEST(LoadConfig, ValueWarningLines) {
  struct Case {
    const char* what;
    const char* text;
    ConfigWarning warning;
  };
  const Case cases[] = {
      {"second line", "[clima]\ntipo = \"Neve\"\n", value_warning(2, "clima", "tipo")},
      {"CRLF", "# x\r\n\r\n[clima]\r\ntipo = \"Neve\"\r\n", value_warning(4, "clima", "tipo")},
      {"after a byte-order mark", "\xEF\xBB\xBF[clima]\ntipo = 3.5\n", value_warning(2, "clima", "tipo")},
      {"dotted key at top level", "clima.tipo = 1\n", value_warning(std::nullopt, "clima", "tipo")},
      {"inline table", "clima = { tipo = 1 }\n", value_warning(std::nullopt, "clima", "tipo")},
      {"quoted key", "[clima]\n\"tipo\" = 1\n", value_warning(std::nullopt, "clima", "tipo")},
      {"dotted key in section", "[visual]\nx = 1\n\n[clima]\nz.y = 2\ntipo = 1\n", value_warning(6, "clima", "tipo")},
      {"same name in another section first", "[animais]\ntipo = \"gatinho\"\n[clima]\ntipo = \"gatinho\"\n",
       value_warning(4, "clima", "tipo")},
  };
  for (const auto& c : cases) {
    const LoadedConfig r = load_config(c.text);
    ASSERT_EQ(r.warnings.size(), 1u) << c.what;
    EXPECT_EQ(r.warnings[0], c.warning) << c.what;
  }
}

TEST(LoadConfig, SyntaxErrors) {
  struct Case {
    const char* what;
    std::string text;
    std::uint64_t line;
  };
  const Case cases[] = {
      {"fourth line", "[clima]\ntipo = \"neve\"\n\nvento = \n[som]\nvolume = 3\n", 4},
      {"unclosed string on line 4", "[clima]\ntipo = \"neve\"\n# c\nvento = \"forte\n", 4},
      {"first line", "[clima\ntipo = \"neve\"\n", 1},
      {"at the very end", "[som]\nvolume = 3\n[", 3},
      {"duplicate key", "[clima]\ntipo = \"neve\"\ntipo = \"outono\"\n", 3},
      {"duplicate table", "[clima]\n[som]\n[clima]\n", 3},
      {"CRLF lines", "[clima]\r\ntipo = \"neve\"\r\n=\r\n", 3},
      {"after a byte-order mark", "\xEF\xBB\xBF[clima]\ntipo = \n", 2},
      {"NUL byte", std::string("[clima]\ntipo = \"a\0b\"\n", 21), 2},
      {"invalid UTF-8", "[clima]\n# \xC3\n", 2},
  };
  for (const auto& c : cases) {
    // The values of a file with a syntax error are never looked at, even the ones before the error.
    const LoadedConfig r = load_config(c.text);
    EXPECT_EQ(r.values, default_options()) << c.what;
    ASSERT_EQ(r.warnings.size(), 1u) << c.what;
    EXPECT_EQ(r.warnings[0], syntax_warning(c.line)) << c.what;
  }
}

TEST(LoadConfig, SilentDefaults) {
  const char* cases[] = {
      "",
      "\xEF\xBB\xBF",
      "# nada\n\n",
      "clima = 5\n",
      "clima = \"neve\"\nvisual = [1, 2]\nsom = true\n",
      "[[clima]]\ntipo = \"neve\"\n",
      "[clima]\nnada = 1\n[extra]\ntipo = \"qualquer\"\n[som.sub]\nvolume = 3\n",
      "[Clima]\ntipo = \"neve\"\n",
      "tipo = \"neve\"\nintensidade = 5000\n",
  };
  for (const char* text : cases) {
    const LoadedConfig r = load_config(text);
    EXPECT_EQ(r.values, default_options()) << text;
    EXPECT_TRUE(r.warnings.empty()) << text;
  }
}

TEST(LoadConfig, ByteOrderMarkReadsLikeItsAbsence) {
  const std::string text = "[clima]\ntipo = \"neve\"\nvento = 7\n\n[som]\nvolume = 250\nligado = true\n";
  const LoadedConfig plain = load_config(text);
  const LoadedConfig marked = load_config("\xEF\xBB\xBF" + text);
  EXPECT_EQ(marked.values, plain.values);
  EXPECT_EQ(marked.warnings, plain.warnings);
  EXPECT_EQ(plain.warnings.size(), 2u);
  EXPECT_EQ(plain.values.weather, WeatherKind::Snow);
  EXPECT_TRUE(plain.values.sound_on);
}

TEST(LoadConfig, WarningsFollowTheReadingOrder) {
  // Every key of the table holds a value no key accepts, in settings-file order; the warnings come in
  // the reading order, each with the line of its key.
  std::string text = "# all wrong\n";
  std::string section;
  std::map<std::string, std::uint64_t> lines;
  std::uint64_t line = 1;
  for (const ConfigKey& k : config_keys()) {
    if (k.section != section) {
      section = k.section;
      text += "\n[" + section + "]\n";
      line += 2;
    }
    text += std::string(k.key) + " = 2001-02-03\n";
    lines[section + "." + std::string(k.key)] = ++line;
  }
  const char* reading_order[] = {
      "clima.tipo", "clima.intensidade", "clima.vento", "visual.estilo", "visual.opacidade", "visual.raios",
      "visual.fps", "posicao.modo", "posicao.monitores", "sistema.pausar_tela_cheia", "sistema.pausar_em_jogos",
      "sistema.pausar_em_reunioes", "sistema.acao_pausa_app", "sistema.reduzir_na_bateria",
      "sistema.iniciar_com_windows", "sistema.diagnostico", "tobbo.acumulo", "tobbo.acumulo_janelas",
      "tobbo.acumulo_icones", "tobbo.chacoalho_janelas", "tobbo.decoracoes_acumulo", "tobbo.animacoes",
      "tobbo.interativo", "tobbo.ritmo", "som.ligado", "som.modo", "som.faixa_lofi", "som.volume",
      "som.volume_clima", "som.volume_lofi", "sistema.idioma", "visual.paleta_chuva", "visual.paleta_folhas",
      "visual.paleta_neve", "visual.paleta_estrelas", "visual.tamanho_particula", "visual.pisca_pisca",
      "visual.posicao_pisca_pisca", "visual.guirlanda", "visual.vagalumes", "visual.gotas_vidro",
      "visual.wallpaper", "animais.tipo", "animais.quantidade", "animais.vitorias_regias", "animais.interativo",
      "sistema.descanso_automatico", "sistema.descanso_minutos", "sistema.bloquear_ao_acordar",
      "sistema.descanso_relogio", "sistema.descanso_escurecimento", "sistema.wallpaper_tela_bloqueio"};
  const LoadedConfig r = load_config(text);
  EXPECT_EQ(r.values, default_options());
  ASSERT_EQ(r.warnings.size(), 52u);
  for (std::size_t i = 0; i < 52; ++i) {
    const ConfigWarning& w = r.warnings[i];
    ASSERT_TRUE(w.field.has_value());
    const std::string dotted = w.field->section + "." + w.field->key;
    EXPECT_EQ(dotted, reading_order[i]) << i;
    EXPECT_EQ(w.message, invalid(dotted));
    EXPECT_EQ(w.line, lines[dotted]) << dotted;
  }
}

TEST(LoadConfig, VolumeWarningComesBeforeLanguage) {
  const LoadedConfig r = load_config("[sistema]\nidioma = \"xx\"\n\n[som]\nvolume = 101\n");
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_EQ(r.warnings[0], value_warning(5, "som", "volume"));
  EXPECT_EQ(r.warnings[1], value_warning(2, "sistema", "idioma"));
}

TEST(LoadConfig, FreshTextRoundTrips) {
  std::vector<OptionValues> records = {default_options()};
  for (const ConfigKey& k : config_keys()) {
    for (std::int32_t v : {k.min, k.max}) {
      OptionValues r = default_options();
      k.set(r, k.kind == KeyKind::FrameRate ? (v == 0 ? 15 : 60) : v);
      records.push_back(r);
    }
  }
  for (const OptionValues& r : records) {
    const LoadedConfig back = load_config(config_toml_text(r));
    EXPECT_TRUE(back.warnings.empty());
    EXPECT_EQ(back.values, r);
  }
}

// ---- the loader that creates a missing file


TEST(LoadOrCreateConfig, MissingFileIsCreatedWithTheDefaults) {
  ScratchDir dir;
  const std::string path = path_join(path_join(dir.path(), "Velta"), "config.toml");
  const auto r = load_or_create_config_at(path);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->config.values, default_options());
  EXPECT_TRUE(r->config.warnings.empty());
  const std::string expected = settings_data("default_config.toml");
  EXPECT_EQ(r->text, expected);
  EXPECT_EQ(testing::read_file_or_fail(path), expected);
}

TEST(LoadOrCreateConfig, ExistingFilesAreNeverRewritten) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;  // as returned
    OptionValues values;
    std::vector<ConfigWarning> warnings;
  };
  OptionValues snow = default_options();
  snow.weather = WeatherKind::Snow;
  const Case cases[] = {
      {"valid", "# meu\n[clima]\ntipo = \"neve\"\n", "# meu\n[clima]\ntipo = \"neve\"\n", snow, {}},
      {"syntax error", "[clima]\ntipo = \"neve\n", "[clima]\ntipo = \"neve\n", default_options(),
       {syntax_warning(2)}},
      {"bad value", "[clima]\ntipo = \"x\"\n", "[clima]\ntipo = \"x\"\n", default_options(),
       {value_warning(2, "clima", "tipo")}},
      {"invalid UTF-8", "[clima]\ntipo = \"n\xE9ve\"\n", "[clima]\ntipo = \"n\xEF\xBF\xBDve\"\n", default_options(),
       {value_warning(2, "clima", "tipo")}},
      {"empty", "", "", default_options(), {}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    const std::string path = dir.file("config.toml");
    ASSERT_TRUE(real_fs().write_file(path, c.bytes, false));
    FaultyFs fs;
    const auto r = load_or_create_config_at(path, fs);
    ASSERT_TRUE(r.has_value()) << c.what;
    EXPECT_EQ(r->text, c.text) << c.what;
    EXPECT_EQ(r->config.values, c.values) << c.what;
    EXPECT_EQ(r->config.warnings, c.warnings) << c.what;
    EXPECT_EQ(fs.calls["write"] + fs.calls["replace"] + fs.calls["remove"] + fs.calls["mkdir"], 0) << c.what;
    EXPECT_EQ(testing::read_file_or_fail(path), c.bytes) << c.what;
  }
}

TEST(LoadOrCreateConfig, FailuresTouchNothingAndAnUnreadableFileIsReported) {
  // A file that exists, or may exist, but cannot be read gives the defaults with the warning that says so;
  // a missing file that cannot be created gives nothing. Neither is written.
  struct Case {
    const char* what;
    const char* failing_op;
    bool file_exists;
    bool unreadable;  // else absent
  };
  const Case cases[] = {
      {"file cannot be queried", "stat", true, true},
      {"file cannot be queried, maybe missing", "stat", false, true},
      {"file cannot be read", "read", true, true},
      {"missing file cannot be created", "write", false, false},
      {"missing file cannot be moved into place", "replace", false, false},
      {"folder cannot be created", "mkdir", false, false},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    const std::string path = path_join(dir.file("Velta"), "config.toml");
    const std::string mine = "[som]\nvolume = 7\n";
    if (c.file_exists) {
      ASSERT_TRUE(real_fs().create_directories(dir.file("Velta")));
      ASSERT_TRUE(real_fs().write_file(path, mine, false));
    }
    FaultyFs fs;
    const std::string op = c.failing_op;
    fs.fail = [&](const std::string& o, const std::string&) -> std::uint32_t { return o == op ? 5 : 0; };
    const std::optional<LoadedConfigFile> loaded = load_or_create_config_at(path, fs);
    ASSERT_EQ(loaded.has_value(), c.unreadable) << c.what;
    if (c.unreadable) {
      EXPECT_EQ(loaded->config.values, default_options()) << c.what;
      EXPECT_EQ(loaded->text, "") << c.what;
      ASSERT_EQ(loaded->config.warnings.size(), 1u) << c.what;
      EXPECT_TRUE(loaded->config.warnings[0].is_unreadable) << c.what;
      EXPECT_FALSE(loaded->config.warnings[0].is_syntax_error) << c.what;
    }
    if (c.file_exists) {
      EXPECT_EQ(testing::read_file_or_fail(path), mine) << c.what;
      EXPECT_EQ(fs.calls["write"] + fs.calls["replace"], 0) << c.what;
    } else {
      EXPECT_EQ(*real_fs().stat(path), PathKind::Missing) << c.what;
      if (op == "stat") {
        EXPECT_EQ(fs.calls["write"], 0) << c.what;
      }
    }
  }
}

TEST(LoadOrCreateConfig, FolderInPlaceOfTheFile) {
  ScratchDir dir;
  const std::string path = dir.file("config.toml");
  ASSERT_TRUE(real_fs().create_directories(path));
  FaultyFs fs;
  const std::optional<LoadedConfigFile> loaded = load_or_create_config_at(path, fs);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->config.warnings.size(), 1u);
  EXPECT_TRUE(loaded->config.warnings[0].is_unreadable);
  EXPECT_EQ(fs.calls["write"], 0);
  EXPECT_EQ(*real_fs().stat(path), PathKind::Directory);
}

}  // namespace
}  // namespace velta
