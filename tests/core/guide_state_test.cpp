// The guide's JSON state: the twenty keys in order with their English words, and the state read afresh
// from the settings file (created when missing, defaults for a broken or unreachable file) with the
// language it sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/guide/guide_state.h"
#include "core/platform/path.h"
#include "core/settings/config.h"
#include "core/settings/config_file.h"
#include "core/text/language.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::FaultyFs;
using testing::ScratchDir;

constexpr std::uint8_t kEnglish = 1;

TEST(GuideStateJson, DefaultsInEnglish) {
  EXPECT_EQ(guide_state_json(default_options(), kEnglish),
            "{\"lang\":\"en\",\"clima\":\"light_rain\",\"paleta\":\"classic\",\"tamanho\":\"standard\","
            "\"fps\":\"auto\",\"estilo\":\"economy\",\"modo\":\"desktop\",\"pisca\":\"off\",\"pisca_pos\":\"top\","
            "\"animal\":\"off\",\"animal_qtd\":7,\"guirlanda\":false,\"vagalumes\":false,\"gotas\":false,"
            "\"tobbo\":true,\"vol_clima\":100,\"vol_lofi\":100,\"pausar_jogos\":true,\"pausar_reunioes\":true,"
            "\"acao_pausa\":\"pause_all\"}");
}

TEST(GuideStateJson, LanguageCodes) {
  const char* codes[] = {"pt", "en", "es", "ja", "de", "fr", "ko", "zh", "it", "ru", "pl", "tr", "nl", "id"};
  for (std::uint8_t i = 0; i < 14; ++i) EXPECT_EQ(guide_language_code(i), codes[i]);
  EXPECT_EQ(guide_language_code(14), "pt");
  EXPECT_EQ(guide_language_code(255), "pt");
  EXPECT_TRUE(guide_state_json(default_options(), 200).starts_with("{\"lang\":\"pt\","));
}

// One field changed from the defaults gives one value in the state.
TEST(GuideStateJson, ValueWords) {
  struct Case {
    const char* what;
    void (*change)(OptionValues&);
    const char* expected;  // "key":value as written
  };
  const Case cases[] = {
      {"weather off: the rain palette", [](OptionValues& o) { o.weather = WeatherKind::Off; o.rain_palette = RainPalette::Neon; }, "\"clima\":\"off\",\"paleta\":\"neon\""},
      {"heavy rain", [](OptionValues& o) { o.weather = WeatherKind::HeavyRain; o.rain_palette = RainPalette::Silver; }, "\"clima\":\"heavy_rain\",\"paleta\":\"silver\""},
      {"storm: the rain palette", [](OptionValues& o) { o.weather = WeatherKind::Storm; o.rain_palette = RainPalette::Neon; o.snow_palette = SnowPalette::Golden; }, "\"clima\":\"storm\",\"paleta\":\"neon\""},
      {"snow reads its own palette", [](OptionValues& o) { o.weather = WeatherKind::Snow; o.rain_palette = RainPalette::Neon; o.snow_palette = SnowPalette::Bluish; }, "\"clima\":\"snow\",\"paleta\":\"ice_blue\""},
      {"snow, golden", [](OptionValues& o) { o.weather = WeatherKind::Snow; o.snow_palette = SnowPalette::Golden; }, "\"paleta\":\"golden\""},
      {"snow, white", [](OptionValues& o) { o.weather = WeatherKind::Snow; }, "\"paleta\":\"classic\""},
      {"autumn", [](OptionValues& o) { o.weather = WeatherKind::Autumn; }, "\"clima\":\"autumn\",\"paleta\":\"autumn\""},
      {"autumn, sakura", [](OptionValues& o) { o.weather = WeatherKind::Autumn; o.leaf_palette = LeafPalette::Sakura; }, "\"paleta\":\"sakura\""},
      {"autumn, green", [](OptionValues& o) { o.weather = WeatherKind::Autumn; o.leaf_palette = LeafPalette::Green; }, "\"paleta\":\"green\""},
      {"starfall, aurora", [](OptionValues& o) { o.weather = WeatherKind::Starfall; o.star_palette = StarPalette::Aurora; }, "\"clima\":\"starfall\",\"paleta\":\"aurora\""},
      {"starfall, rose", [](OptionValues& o) { o.weather = WeatherKind::Starfall; o.star_palette = StarPalette::Rose; }, "\"paleta\":\"rose\""},
      {"delicate", [](OptionValues& o) { o.particle_size = ParticleSize::Delicate; }, "\"tamanho\":\"delicate\""},
      {"bold", [](OptionValues& o) { o.particle_size = ParticleSize::Bold; }, "\"tamanho\":\"bold\""},
      {"fps 15", [](OptionValues& o) { o.fps_limit = 15; }, "\"fps\":\"15\""},
      {"fps 18", [](OptionValues& o) { o.fps_limit = 18; }, "\"fps\":\"15\""},
      {"fps 19", [](OptionValues& o) { o.fps_limit = 19; }, "\"fps\":\"30\""},
      {"fps 30", [](OptionValues& o) { o.fps_limit = 30; }, "\"fps\":\"30\""},
      {"fps 35", [](OptionValues& o) { o.fps_limit = 35; }, "\"fps\":\"30\""},
      {"fps 36", [](OptionValues& o) { o.fps_limit = 36; }, "\"fps\":\"60\""},
      {"fps 60", [](OptionValues& o) { o.fps_limit = 60; }, "\"fps\":\"60\""},
      {"realistic", [](OptionValues& o) { o.style = VisualStyle::Realistic; }, "\"estilo\":\"realistic\""},
      {"above all windows", [](OptionValues& o) { o.layer = ScreenLayer::AboveAll; }, "\"modo\":\"above\""},
      {"warm white lights", [](OptionValues& o) { o.fairy_lights = FairyLights::WarmWhite; }, "\"pisca\":\"warm_white\""},
      {"colourful lights on the taskbar", [](OptionValues& o) { o.fairy_lights = FairyLights::Colorful; o.fairy_lights_position = FairyLightsPosition::Taskbar; }, "\"pisca\":\"colorful\",\"pisca_pos\":\"taskbar\""},
      {"custom wires", [](OptionValues& o) { o.fairy_lights_position = FairyLightsPosition::Custom; }, "\"pisca_pos\":\"custom\""},
      {"koi", [](OptionValues& o) { o.animals = AnimalKind::Koi; }, "\"animal\":\"carpas\""},
      {"jellyfish", [](OptionValues& o) { o.animals = AnimalKind::Jellyfish; }, "\"animal\":\"aguas_vivas\""},
      {"songbirds", [](OptionValues& o) { o.animals = AnimalKind::Songbirds; }, "\"animal\":\"passaros\""},
      {"butterflies", [](OptionValues& o) { o.animals = AnimalKind::Butterflies; }, "\"animal\":\"borboletas\""},
      {"kitten", [](OptionValues& o) { o.animals = AnimalKind::Kitten; }, "\"animal\":\"gatinho\""},
      {"neon school", [](OptionValues& o) { o.animals = AnimalKind::NeonSchool; }, "\"animal\":\"cardume\""},
      {"quantity below 2 clamped", [](OptionValues& o) { o.animal_count = 0; }, "\"animal_qtd\":2,"},
      {"quantity above 15 clamped", [](OptionValues& o) { o.animal_count = 200; }, "\"animal_qtd\":15,"},
      {"quantity 15", [](OptionValues& o) { o.animal_count = 15; }, "\"animal_qtd\":15,"},
      {"switches on", [](OptionValues& o) { o.garland = o.fireflies = o.glass_drops = true; o.mascot_animations = false; }, "\"guirlanda\":true,\"vagalumes\":true,\"gotas\":true,\"tobbo\":false"},
      {"volumes above 100", [](OptionValues& o) { o.volume_weather = 101; o.volume_lofi = 255; }, "\"vol_clima\":100,\"vol_lofi\":100"},
      {"volumes", [](OptionValues& o) { o.volume_weather = 0; o.volume_lofi = 35; }, "\"vol_clima\":0,\"vol_lofi\":35"},
      {"pause switches", [](OptionValues& o) { o.pause_games = false; o.pause_meetings = false; }, "\"pausar_jogos\":false,\"pausar_reunioes\":false"},
      {"mute only", [](OptionValues& o) { o.pause_action = PauseAction::MuteOnly; }, "\"acao_pausa\":\"mute_only\"}"},
  };
  for (const Case& c : cases) {
    OptionValues o = default_options();
    c.change(o);
    const std::string json = guide_state_json(o, kEnglish);
    EXPECT_NE(json.find(c.expected), std::string::npos) << c.what << ": " << json;
    EXPECT_EQ(json.find_first_of(" \t\r\n"), std::string::npos) << c.what;
  }
}

// APPDATA points at a scratch folder; the current language is put back afterwards.
class GuideStateFromConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    old_language_ = current_language();
    ASSERT_EQ(settings_dir(), folder());
  }
  void TearDown() override { set_current_language(old_language_); }
  std::string folder() const { return path_join(scratch_.path(), "Velta"); }
  std::string config() const { return path_join(folder(), "config.toml"); }
  void put_config(std::string_view text) const {
    ASSERT_TRUE(real_fs().create_directories(folder()));
    ASSERT_TRUE(real_fs().write_file(config(), text, false));
  }

  ScratchDir scratch_;
  testing::ScopedEnv appdata_{"APPDATA", scratch_.path()};
  Language old_language_ = Language::Pt;
};

TEST_F(GuideStateFromConfig, MissingFileIsCreatedWithTheDefaults) {
  const GuideState state = guide_state_from_config();
  EXPECT_TRUE(options_equal(state.options, default_options()));
  EXPECT_EQ(testing::read_file_or_fail(config()), config_toml_text(default_options()));
}

TEST_F(GuideStateFromConfig, ReadsTheFileAndSetsTheLanguage) {
  put_config("[clima]\ntipo = \"neve\"\n[sistema]\nidioma = \"ja\"\n[som]\nvolume_lofi = 40\n");
  set_current_language(Language::Pt);
  const GuideState state = guide_state_from_config();
  EXPECT_EQ(state.options.weather, WeatherKind::Snow);
  EXPECT_EQ(state.language, 3);
  EXPECT_EQ(current_language(), Language::Ja);
  const std::string json = guide_state_json(state);
  EXPECT_TRUE(json.starts_with("{\"lang\":\"ja\",\"clima\":\"snow\",")) << json;
  EXPECT_NE(json.find("\"vol_lofi\":40,"), std::string::npos) << json;

  // Afresh at every call: a changed file is seen at once.
  put_config("[sistema]\nidioma = \"de\"\n");
  EXPECT_EQ(guide_state_from_config().language, 4);
  EXPECT_EQ(current_language(), Language::De);
}

TEST_F(GuideStateFromConfig, SyntaxErrorGivesTheDefaults) {
  put_config("[clima]\ntipo = \"neve\n[sistema]\nidioma = \"en\"\n");
  const GuideState state = guide_state_from_config();
  EXPECT_TRUE(options_equal(state.options, default_options()));
  EXPECT_EQ(testing::read_file_or_fail(config()), "[clima]\ntipo = \"neve\n[sistema]\nidioma = \"en\"\n");
}

TEST_F(GuideStateFromConfig, UnreachableFileGivesTheDefaults) {
  FaultyFs fs;
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t {
    return op == "read" || op == "write" || op == "mkdir" ? 5 : 0;
  };
  const GuideState state = guide_state_from_config(fs);
  EXPECT_TRUE(options_equal(state.options, default_options()));
}

}  // namespace
}  // namespace velta
