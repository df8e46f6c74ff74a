// The in-place editor of the settings file: which bytes change, where missing keys go, what is refused,
// and what reaches the disk.
#include <gtest/gtest.h>

#include <functional>

#include "core/settings/config_editor.h"
#include "core/settings/config_file.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::FaultyFs;
using testing::ScratchDir;

using Change = std::function<void(OptionValues&)>;

OptionValues changed(Change change, OptionValues base = default_options()) {
  change(base);
  return base;
}

struct TextCase {
  const char* name;
  std::string file;
  Change change;
  std::string expected;
};

// Files that edit cleanly: the exact text after the edit from the defaults.
const TextCase kTextCases[] = {
    {"only the value changes, spacing, comment and CRLF stay",
     "# meu arquivo\r\n[clima]\r\n# tempo\r\ntipo = \"neve\"   # minha escolha\r\nvento = \"brisa\"\r\n",
     [](OptionValues& v) { v.weather = WeatherKind::Autumn; },
     "# meu arquivo\r\n[clima]\r\n# tempo\r\ntipo = \"outono\"   # minha escolha\r\nvento = \"brisa\"\r\n"},
    {"a byte-order mark stays and a header right after it counts",
     "\xEF\xBB\xBF[clima]\nintensidade = 100\n",
     [](OptionValues& v) { v.intensity = 150; },
     "\xEF\xBB\xBF[clima]\nintensidade = 150\n"},
    {"a missing section is appended after one empty line, in the file's line ends",
     "[clima]\r\ntipo = \"chuva-leve\"\r\n\r\n[som]\r\nligado = false\r\n",
     [](OptionValues& v) { v.opacity = 60; },
     "[clima]\r\ntipo = \"chuva-leve\"\r\n\r\n[som]\r\nligado = false\r\n\r\n[visual]\r\nopacidade = 60\r\n"},
    {"two keys of a missing section land under one header, in file order",
     "[clima]\ntipo = \"chuva-leve\"\n",
     [](OptionValues& v) {
       v.lightning = false;
       v.opacity = 60;
     },
     "[clima]\ntipo = \"chuva-leve\"\n\n[visual]\nopacidade = 60\nraios = false\n"},
    {"a missing key goes after the section's last key line, before its closing blank line and comment",
     "[clima]\ntipo = \"neve\"\n\n# fim do clima\n[visual]\nestilo = \"economia\"\n",
     [](OptionValues& v) { v.wind = Wind::Strong; },
     "[clima]\ntipo = \"neve\"\nvento = \"forte\"\n\n# fim do clima\n[visual]\nestilo = \"economia\"\n"},
    {"a section with only its header gets the key right after it",
     "[visual]\n# nada\n",
     [](OptionValues& v) { v.opacity = 30; },
     "[visual]\nopacidade = 30\n# nada\n"},
    {"no trailing line end: a line end comes before the new line",
     "[clima]\ntipo = \"neve\"",
     [](OptionValues& v) { v.wind = Wind::Calm; },
     "[clima]\ntipo = \"neve\"\nvento = \"calmo\"\n"},
    {"no trailing line end and a missing section",
     "[clima]\r\ntipo = \"neve\"",
     [](OptionValues& v) { v.volume = 10; },
     "[clima]\r\ntipo = \"neve\"\r\n\r\n[som]\r\nvolume = 10\r\n"},
    {"an empty file gets the section without a leading blank line",
     "",
     [](OptionValues& v) { v.sound_on = true; },
     "[som]\nligado = true\n"},
    {"a file of only a byte-order mark keeps it and gets no blank line",
     "\xEF\xBB\xBF",
     [](OptionValues& v) { v.sound_on = true; },
     "\xEF\xBB\xBF[som]\nligado = true\n"},
    {"a key whose name begins another key's name is not taken for it",
     "[som]\nvolume_clima = 40\nvolume = 50\n",
     [](OptionValues& v) { v.volume = 70; },
     "[som]\nvolume_clima = 40\nvolume = 70\n"},
    {"quoted values with escapes and literal strings are replaced whole",
     "[clima]\ntipo = 'neve' # a\nvento = \"br\\\"isa\"#b\n",
     [](OptionValues& v) {
       v.weather = WeatherKind::Off;
       v.wind = Wind::Calm;
     },
     "[clima]\ntipo = \"desligado\" # a\nvento = \"calmo\"#b\n"},
    {"spacing around = and a bare value before a comment",
     "[visual]\n  opacidade=80#x\n\traios   =   true   \n",
     [](OptionValues& v) {
       v.opacity = 20;
       v.lightning = false;
     },
     "[visual]\n  opacidade=20#x\n\traios   =   false   \n"},
    {"an array-of-tables header and a section of another name end the section",
     "[visual]\nestilo = \"economia\"\n[[visual.x]]\na = 1\n[visualizar]\nb = 2\n",
     [](OptionValues& v) { v.opacity = 25; },
     "[visual]\nestilo = \"economia\"\nopacidade = 25\n[[visual.x]]\na = 1\n[visualizar]\nb = 2\n"},
    {"a header with spaces and a comment is recognised",
     "[ som ] # sons\nligado = false\n",
     [](OptionValues& v) { v.sound_on = true; },
     "[ som ] # sons\nligado = true\n"},
    {"a key that only the file holds differently stays as the file has it",
     "[clima]\ntipo = \"neve\"\nintensidade = 40\n",
     [](OptionValues& v) { v.intensity = 120; },  // tipo differs from the defaults only in the file
     "[clima]\ntipo = \"neve\"\nintensidade = 120\n"},
    {"mixed line ends: existing lines keep theirs, added lines use CRLF",
     "[clima]\ntipo = \"neve\"\r\n",
     [](OptionValues& v) { v.wind = Wind::Calm; },
     "[clima]\ntipo = \"neve\"\r\nvento = \"calmo\"\r\n"},
};

TEST(ConfigEditor, EditsOnlyWhatChanged) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    const ConfigTextEdit edit = edit_config_text(c.file, default_options(), changed(c.change));
    ASSERT_EQ(edit.outcome, ConfigTextOutcome::Edited);
    EXPECT_EQ(edit.text, c.expected);
  }
}

TEST(ConfigEditor, FrameRateLineIsAddedThenRewrittenInPlace) {
  const std::string fresh = config_toml_text(default_options());
  const OptionValues limited = changed([](OptionValues& v) { v.fps_limit = 30; });
  const ConfigTextEdit add = edit_config_text(fresh, default_options(), limited);
  ASSERT_EQ(add.outcome, ConfigTextOutcome::Edited);
  EXPECT_NE(add.text.find("wallpaper = \"sistema\"\nfps = 30\n\n[posicao]\n"), std::string::npos);

  const ConfigTextEdit back = edit_config_text(add.text, limited, default_options());
  ASSERT_EQ(back.outcome, ConfigTextOutcome::Edited);
  EXPECT_NE(back.text.find("wallpaper = \"sistema\"\nfps = \"automatico\"\n\n[posicao]\n"), std::string::npos);
  EXPECT_EQ(back.changed, (std::vector<std::size_t>{6}));
}

TEST(ConfigEditor, EqualRecordsGiveTheTextUnchanged) {
  const std::string text = "# só comentário\r\n[clima]\r\ntipo = \"neve\"\r\n";
  const ConfigTextEdit edit = edit_config_text(text, default_options(), default_options());
  ASSERT_EQ(edit.outcome, ConfigTextOutcome::Edited);
  EXPECT_EQ(edit.text, text);
  EXPECT_TRUE(edit.changed.empty());
}

struct RefusedCase {
  const char* name;
  std::string file;
  Change change;
  ConfigTextOutcome outcome;
  std::optional<std::uint64_t> syntax_line;
};

const RefusedCase kRefusedCases[] = {
    {"an unclosed string anywhere blocks every change", "[clima]\ntipo = \"neve\"\n[som]\nx = \"aberto\n",
     [](OptionValues& v) { v.weather = WeatherKind::Snow; }, ConfigTextOutcome::SyntaxError, 4},
    {"a syntax error blocks even equal records", "[clima\n", [](OptionValues&) {},
     ConfigTextOutcome::SyntaxError, 1},
    {"a dotted name under the section: the added line would redefine it", "[clima]\nvento.x = 1\n",
     [](OptionValues& v) { v.wind = Wind::Strong; }, ConfigTextOutcome::WouldBreak, std::nullopt},
    {"a quoted key name: the added line would duplicate it", "[clima]\n\"vento\" = \"brisa\"\n",
     [](OptionValues& v) { v.wind = Wind::Strong; }, ConfigTextOutcome::WouldBreak, std::nullopt},
    {"a key assigned through a top-level dotted name", "clima.tipo = \"neve\"\n",
     [](OptionValues& v) { v.weather = WeatherKind::Autumn; }, ConfigTextOutcome::WouldBreak, std::nullopt},
    {"a key in an inline table", "clima = { tipo = \"neve\" }\n",
     [](OptionValues& v) { v.weather = WeatherKind::Autumn; }, ConfigTextOutcome::WouldBreak, std::nullopt},
    {"a multi-line string value replaced on its first line only",
     "[clima]\ntipo = \"\"\"\nneve\"\"\"\n",
     [](OptionValues& v) { v.weather = WeatherKind::Autumn; }, ConfigTextOutcome::WouldBreak, std::nullopt},
    {"a value split over lines", "[clima]\ntipo = [\n  1,\n]\n",
     [](OptionValues& v) { v.weather = WeatherKind::Autumn; }, ConfigTextOutcome::WouldBreak, std::nullopt},
};

TEST(ConfigEditor, RefusesWhatCannotBeEditedSafely) {
  for (const RefusedCase& c : kRefusedCases) {
    SCOPED_TRACE(c.name);
    const ConfigTextEdit edit = edit_config_text(c.file, default_options(), changed(c.change));
    EXPECT_EQ(edit.outcome, c.outcome);
    if (c.outcome == ConfigTextOutcome::SyntaxError) {
      ASSERT_TRUE(edit.syntax.has_value());
      EXPECT_TRUE(edit.syntax->is_syntax_error);
      EXPECT_EQ(edit.syntax->line, c.syntax_line);
    }
    if (c.outcome != ConfigTextOutcome::Edited) {
      EXPECT_TRUE(edit.text.empty());
    }
  }
}

TEST(ConfigEditor, AnEditThatWouldChangeAnotherKeyIsRefused) {
  // The "[clima]" inside the string fools the line scan: the line it takes for clima.tipo is animais.tipo.
  // Setting clima.tipo back to its default would read back fine for clima.tipo, but would turn the user's
  // kitten into an invalid value.
  const std::string file = "[animais]\ns = \"\"\"\n[clima]\n\"\"\"\ntipo = \"gatinho\"\n";
  ASSERT_EQ(load_config(file).values.animals, AnimalKind::Kitten);
  const OptionValues old_values = changed([](OptionValues& v) { v.weather = WeatherKind::Snow; });
  const ConfigTextEdit edit = edit_config_text(file, old_values, default_options());
  EXPECT_EQ(edit.outcome, ConfigTextOutcome::WouldBreak);
}

// Writes a settings file in a scratch folder and edits it through the file system.
class ConfigEditorFile : public ::testing::Test {
 protected:
  std::string path() const { return scratch_.file("sub/config.toml"); }
  void put(std::string_view bytes) {
    ASSERT_TRUE(real_fs().create_directories(scratch_.file("sub")));
    ASSERT_TRUE(real_fs().write_file(path(), bytes, false));
  }
  std::string on_disk() const { return testing::read_file_or_fail(path()); }
  bool exists() const { return real_fs().stat(path()).value() == PathKind::File; }

  ScratchDir scratch_;
};

TEST_F(ConfigEditorFile, WritesTheEditAndReturnsTheText) {
  put("[clima]\r\ntipo = \"neve\" # x\r\n");
  const OptionValues old_values = changed([](OptionValues& v) { v.weather = WeatherKind::Snow; });
  const OptionValues new_values = changed([](OptionValues& v) { v.weather = WeatherKind::Storm; });
  const ConfigEditResult r = edit_config_in_place_at(path(), old_values, new_values);
  ASSERT_TRUE(r.written());
  EXPECT_EQ(r.text, "[clima]\r\ntipo = \"tempestade\" # x\r\n");
  EXPECT_EQ(on_disk(), r.text);
}

TEST_F(ConfigEditorFile, MissingFileGetsEverythingTheCallerHolds) {
  // The caller's old record already differs from the defaults (it came from a file since deleted): those
  // values must reach the new file as well as the one the caller just changed.
  OptionValues old_values = default_options();
  old_values.weather = WeatherKind::Snow;
  old_values.volume = 10;
  old_values.language = LanguageChoice::Ja;
  OptionValues new_values = old_values;
  new_values.opacity = 55;

  const ConfigEditResult r = edit_config_in_place_at(path(), old_values, new_values);
  ASSERT_TRUE(r.written());
  EXPECT_EQ(on_disk(), r.text);
  const LoadedConfig back = load_config(on_disk());
  EXPECT_TRUE(back.warnings.empty());
  EXPECT_TRUE(options_equal(back.values, new_values));

  // In place in the fresh layout: the same text as the fresh text of the new record.
  EXPECT_EQ(r.text, config_toml_text(new_values));
}

TEST_F(ConfigEditorFile, SyntaxErrorOnDiskIsNeverWritten) {
  const std::string bad = "[clima]\ntipo = \"neve\n";
  put(bad);
  const ConfigEditResult r =
      edit_config_in_place_at(path(), default_options(), changed([](OptionValues& v) { v.volume = 1; }));
  EXPECT_EQ(r.outcome, ConfigEditOutcome::SyntaxError);
  ASSERT_TRUE(r.syntax.has_value());
  EXPECT_EQ(r.syntax->line, 2u);
  EXPECT_EQ(on_disk(), bad);
}

TEST_F(ConfigEditorFile, FailuresWriteNothing) {
  struct Case {
    const char* name;
    std::string file;
    std::function<std::uint32_t(const std::string&, const std::string&)> fail;
    std::uint32_t code;
    std::string what;
  };
  const std::uint32_t invalid = invalid_data_code();
  const Case cases[] = {
      {"not UTF-8", "[clima]\n# caf\xE9\ntipo = \"neve\"\n", nullptr, invalid, "settings file is not UTF-8"},
      {"edit would not read back", "clima.tipo = \"neve\"\n", nullptr, invalid, std::string(kEditWouldBreakFile)},
      {"unreadable", "[clima]\n", [](const std::string& op, const std::string&) -> std::uint32_t {
         return op == "read" ? 5 : 0;
       }, 5, ""},
      {"stat fails", "[clima]\n", [](const std::string& op, const std::string&) -> std::uint32_t {
         return op == "stat" ? 21 : 0;
       }, 21, ""},
      {"write fails", "[clima]\n", [](const std::string& op, const std::string&) -> std::uint32_t {
         return op == "write" ? 112 : 0;
       }, 112, ""},
      {"every move fails", "[clima]\n", [](const std::string& op, const std::string&) -> std::uint32_t {
         return op == "replace" ? 32 : 0;
       }, 32, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(c.file);
    FaultyFs fs;
    fs.fail = c.fail;
    const ConfigEditResult r = edit_config_in_place_at(
        path(), default_options(), changed([](OptionValues& v) { v.weather = WeatherKind::Autumn; }), fs);
    EXPECT_EQ(r.outcome, ConfigEditOutcome::Failed);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(r.error->code, c.code);
    if (!c.what.empty()) {
      EXPECT_EQ(r.error->what, c.what);
    }
    EXPECT_EQ(on_disk(), c.file);
  }
}

TEST_F(ConfigEditorFile, ReadFailureOfAMissingFileIsNotTakenForMissing) {
  // Only a file that certainly does not exist starts from the defaults.
  put("[clima]\ntipo = \"neve\"\n");
  FaultyFs fs;
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t { return op == "read" ? 2 : 0; };
  const ConfigEditResult r =
      edit_config_in_place_at(path(), default_options(), changed([](OptionValues& v) { v.volume = 3; }), fs);
  EXPECT_EQ(r.outcome, ConfigEditOutcome::Failed);
  EXPECT_EQ(on_disk(), "[clima]\ntipo = \"neve\"\n");
}

}  // namespace
}  // namespace velta
