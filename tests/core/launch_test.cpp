#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/launch.h"

namespace velta {
namespace {

using Args = std::vector<std::string>;

LaunchArgs parse(Args rest) {
  rest.insert(rest.begin(), "C:\\Velta\\velta.exe");
  return parse_launch_args(rest);
}

struct RoleCase {
  Args args;
  ProcessRole role;
  LaunchMode mode;
};

TEST(Launch, RoleAndModeFromTheSwitches) {
  const RoleCase cases[] = {
      {{}, ProcessRole::Animation, LaunchMode::None},
      {{"--descanso"}, ProcessRole::Animation, LaunchMode::Rest},
      {{"--screensaver"}, ProcessRole::Animation, LaunchMode::Rest},
      {{"/s"}, ProcessRole::Animation, LaunchMode::Rest},
      {{"/S"}, ProcessRole::Animation, LaunchMode::Rest},
      {{"--DESCANSO"}, ProcessRole::Animation, LaunchMode::Rest},
      {{"--bloquear"}, ProcessRole::Animation, LaunchMode::LockScreen},
      {{"--LOCK-SCREEN"}, ProcessRole::Animation, LaunchMode::LockScreen},
      {{"--travar-agora"}, ProcessRole::LockNow, LaunchMode::LockScreen},
      {{"--Travar-Agora"}, ProcessRole::LockNow, LaunchMode::LockScreen},
      // A later mode wins; a later rest or lock-screen switch clears lock-now.
      {{"--travar-agora", "--descanso"}, ProcessRole::Animation, LaunchMode::Rest},
      {{"--descanso", "--travar-agora"}, ProcessRole::LockNow, LaunchMode::LockScreen},
      {{"--travar-agora", "--bloquear"}, ProcessRole::Animation, LaunchMode::LockScreen},
      {{"/s", "--lock-screen"}, ProcessRole::Animation, LaunchMode::LockScreen},
      {{"--lock-screen", "/s"}, ProcessRole::Animation, LaunchMode::Rest},
      // Other screensaver verbs mean nothing.
      {{"/c"}, ProcessRole::Animation, LaunchMode::None},
      {{"/p", "1234"}, ProcessRole::Animation, LaunchMode::None},
      // The tour wins over the settings window; lock-now over both.
      {{"--configurar"}, ProcessRole::SettingsWindow, LaunchMode::None},
      {{"--boas-vindas"}, ProcessRole::WelcomeTour, LaunchMode::None},
      {{"--configurar", "--boas-vindas"}, ProcessRole::WelcomeTour, LaunchMode::None},
      {{"--boas-vindas", "--travar-agora"}, ProcessRole::LockNow, LaunchMode::LockScreen},
      {{"--descanso", "--configurar"}, ProcessRole::SettingsWindow, LaunchMode::Rest},
      // Role switches are exact.
      {{"--Configurar"}, ProcessRole::Animation, LaunchMode::None},
      {{"--BOAS-VINDAS"}, ProcessRole::Animation, LaunchMode::None},
  };
  for (const auto& c : cases) {
    LaunchArgs l = parse(c.args);
    std::string name = c.args.empty() ? "(none)" : c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(launch_role(l), c.role) << name;
    EXPECT_EQ(l.mode, c.mode) << name;
  }
}

TEST(Launch, TheProgramItselfIsNoSwitch) {
  LaunchArgs l = parse_launch_args(Args{"--travar-agora"});
  EXPECT_EQ(launch_role(l), ProcessRole::Animation);
  EXPECT_EQ(l.mode, LaunchMode::None);
  EXPECT_TRUE(parse_launch_args(Args{}).content.empty());
}

TEST(Launch, FirstConfigWithAPathIsTheOverride) {
  struct Case {
    Args args;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"--config"}, std::nullopt},
      {{"--config", "C:\\a b\\x.toml"}, "C:\\a b\\x.toml"},
      {{"--config", "a.toml", "--config", "b.toml"}, "a.toml"},
      {{"--descanso", "--config", "rel\\c.toml", "/s"}, "rel\\c.toml"},
      {{"--CONFIG", "a.toml"}, std::nullopt},
      // The value is used as written, even when it looks like a switch.
      {{"--config", "--config", "b.toml"}, "--config"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.args).config_path, c.path);
}

TEST(Launch, SecondStartPassesTheModeOn) {
  EXPECT_EQ(second_start_action(parse({})), SecondStartAction::RunSettingsWindow);
  EXPECT_EQ(second_start_action(parse({"/S"})), SecondStartAction::RequestRest);
  EXPECT_EQ(second_start_action(parse({"--screensaver"})), SecondStartAction::RequestRest);
  EXPECT_EQ(second_start_action(parse({"--LOCK-SCREEN"})), SecondStartAction::RequestLock);
  EXPECT_EQ(second_start_action(parse({"--bloquear", "/c"})), SecondStartAction::RequestLock);
}

TEST(Launch, WelcomeTourStartsUnlessASwitchOrTheRecordStopsIt) {
  struct Case {
    Args args;
    bool completed;
    bool launch;
  };
  const Case cases[] = {
      {{}, false, true},
      {{}, true, false},
      {{"--config", "x.toml"}, false, false},
      {{"--sem-onboarding"}, false, false},
      {{"--descanso"}, false, false},
      {{"--acumulo", "40"}, false, false},
      {{"--acumulo"}, false, false},
      {{"--tobbo", "pa"}, false, false},
      // The test is exact: another spelling rests but still starts the tour.
      {{"--Descanso"}, false, true},
      {{"/s"}, false, true},
      {{"--SEM-ONBOARDING"}, false, true},
      {{"--clima", "neve"}, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(should_launch_tour(parse(c.args), c.completed), c.launch)
        << (c.args.empty() ? "" : c.args.front()) << " completed=" << c.completed;
  }
}

OptionValues apply(Args args, LaunchContent* content = nullptr, const SetupApplier& setups = {}) {
  OptionValues v;
  LaunchContent c = apply_content_switches(parse(std::move(args)), v, setups);
  if (content) *content = c;
  return v;
}

TEST(Launch, WordSwitchesChangeTheRecord) {
  const OptionValues d;
  EXPECT_EQ(apply({"--modo", "sobre-tudo"}).layer, ScreenLayer::AboveAll);
  EXPECT_EQ(apply({"--modo", "sobre-tudo", "--modo", "area-de-trabalho"}).layer, ScreenLayer::Desktop);
  EXPECT_EQ(apply({"--clima", "desligado"}).weather, WeatherKind::Off);
  EXPECT_EQ(apply({"--clima", "chuva-pesada"}).weather, WeatherKind::HeavyRain);
  EXPECT_EQ(apply({"--clima", "tempestade"}).weather, WeatherKind::Storm);
  EXPECT_EQ(apply({"--clima", "neve"}).weather, WeatherKind::Snow);
  EXPECT_EQ(apply({"--clima", "outono"}).weather, WeatherKind::Autumn);
  EXPECT_EQ(apply({"--clima", "chuva-estrelas"}).weather, WeatherKind::Starfall);
  EXPECT_EQ(apply({"--clima", "starfall"}).weather, WeatherKind::Starfall);
  EXPECT_EQ(apply({"--animal", "carpas"}).animals, AnimalKind::Koi);
  EXPECT_EQ(apply({"--animal", "aguas-vivas"}).animals, AnimalKind::Jellyfish);
  EXPECT_EQ(apply({"--animal", "passaros"}).animals, AnimalKind::Songbirds);
  EXPECT_EQ(apply({"--animal", "borboletas"}).animals, AnimalKind::Butterflies);
  EXPECT_EQ(apply({"--animal", "gatinho"}).animals, AnimalKind::Kitten);
  EXPECT_EQ(apply({"--animal", "cardume"}).animals, AnimalKind::NeonSchool);
  EXPECT_EQ(apply({"--estilo", "realista"}).style, VisualStyle::Realistic);
  EXPECT_EQ(apply({"--estilo", "realista", "--estilo", "economia"}).style, VisualStyle::Economy);
  // Unknown words, other spellings and a missing value leave the record alone.
  EXPECT_EQ(apply({"--clima", "Neve"}), d);
  EXPECT_EQ(apply({"--clima", "chuva-de-estrelas"}), d);
  EXPECT_EQ(apply({"--animal", "koi"}), d);
  EXPECT_EQ(apply({"--modo", " sobre-tudo"}), d);
  EXPECT_EQ(apply({"--estilo"}), d);
  EXPECT_EQ(apply({"--CLIMA", "neve"}), d);
  // A switch can be the value of the one before it, and still counts as a switch itself.
  OptionValues v = apply({"--clima", "--animal", "gatinho"});
  EXPECT_EQ(v.weather, d.weather);
  EXPECT_EQ(v.animals, AnimalKind::Kitten);
}

TEST(Launch, WallpaperWordsAreNormalised) {
  struct Case {
    const char* value;
    std::optional<std::uint8_t> index;
  };
  const Case cases[] = {
      {"sistema", 0}, {"system", 0}, {"desligado", 0}, {"OFF", 0},
      {"automatico", 1}, {"auto", 1},
      {"chuva-neon", 2}, {"neon", 2},
      {"tempestade-eletrica", 3}, {"Tempestade_Eletrica", 3}, {"tempestade", 3},
      {"inverno-dourado", 4}, {"dourado", 4},
      {"neve-azul-gelo", 5}, {"azul_gelo", 5}, {"aurora", 5},
      {"outono-sakura", 6}, {"sakura", 6},
      {"outono-classico", 7}, {"outono", 7},
      {"lago-carpas", 8}, {"carpas", 8},
      {"aguas-vivas", 9}, {"medusas", 9},
      {"passaros-janela", 10}, {"passaros", 10},
      {"borboletas-jardim", 11}, {"borboletas", 11},
      {"gatinho-sapo", 12}, {"gatinho", 12}, {"sapo", 12},
      {"cardume-lofi", 13}, {"cardume", 13}, {" LoFi\t", 13},
      {"", std::nullopt}, {"neon-chuva", std::nullopt}, {"automático", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(wallpaper_switch_value(c.value), c.index) << c.value;
  EXPECT_EQ(apply({"--wallpaper", "Tempestade_Eletrica"}).wallpaper, WallpaperChoice::ElectricStorm);
  EXPECT_EQ(apply({"--wallpaper", "nenhum"}).wallpaper, OptionValues{}.wallpaper);
}

TEST(Launch, NumberSwitchesKeepToTheirRanges) {
  struct Case {
    const char* value;
    std::optional<std::uint8_t> volume;
    std::optional<std::uint16_t> intensity;
  };
  const Case cases[] = {
      {"0", 0, std::nullopt},
      {"7", 7, std::nullopt},
      {"+7", 7, std::nullopt},
      {"007", 7, std::nullopt},
      {"10", 10, 10},
      {"100", 100, 100},
      {"101", std::nullopt, 101},
      {"200", std::nullopt, 200},
      {"+200", std::nullopt, 200},
      {"201", std::nullopt, std::nullopt},
      {"9", 9, std::nullopt},
      {"-5", std::nullopt, std::nullopt},
      {"-0", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"++5", std::nullopt, std::nullopt},
      {" 5", std::nullopt, std::nullopt},
      {"5 ", std::nullopt, std::nullopt},
      {"5.0", std::nullopt, std::nullopt},
      {"1e2", std::nullopt, std::nullopt},
      {"99999999999999999999", std::nullopt, std::nullopt},
      {"65636", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(volume_switch_value(c.value), c.volume) << c.value;
    EXPECT_EQ(intensity_switch_value(c.value), c.intensity) << c.value;
  }

  OptionValues v = apply({"--som", "+7"});
  EXPECT_EQ(v.volume, 7);
  EXPECT_TRUE(v.sound_on);
  EXPECT_EQ(apply({"--som", "101"}), OptionValues{});
  EXPECT_EQ(apply({"--som", "-5"}), OptionValues{});
  EXPECT_EQ(apply({"--intensidade", "150"}).intensity, 150);
  EXPECT_EQ(apply({"--intensidade", "5"}), OptionValues{});
}

TEST(Launch, PileLevelFromADecimalPercentage) {
  struct Case {
    const char* value;
    std::optional<float> level;
  };
  const Case cases[] = {
      {"40", 0.4f},   {"0", 0.0f},     {"100", 1.0f},  {"+50", 0.5f}, {"-0", 0.0f},
      {"12.5", 0.125f}, {".5", 0.005f}, {"5.", 0.05f},  {"1e1", 0.1f}, {"2.5E+1", 0.25f},
      {"150", std::nullopt}, {"100.01", std::nullopt}, {"-1", std::nullopt}, {"neve", std::nullopt},
      {"", std::nullopt},    {".", std::nullopt},      {"1e", std::nullopt}, {"nan", std::nullopt},
      {"inf", std::nullopt}, {"0x10", std::nullopt},   {" 40", std::nullopt}, {"40%", std::nullopt},
      {"1e999", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = pile_switch_value(c.value);
    ASSERT_EQ(got.has_value(), c.level.has_value()) << c.value;
    if (got) {
      EXPECT_FLOAT_EQ(*got, *c.level) << c.value;
    }
  }

  LaunchContent content;
  apply({"--acumulo", "40"}, &content);
  ASSERT_TRUE(content.pile_level);
  EXPECT_FLOAT_EQ(*content.pile_level, 0.4f);
  // A later invalid value cancels an earlier valid one.
  apply({"--acumulo", "40", "--acumulo", "neve"}, &content);
  EXPECT_FALSE(content.pile_level);
  apply({"--acumulo", "150"}, &content);
  EXPECT_FALSE(content.pile_level);
}

TEST(Launch, MascotRequestByExactName) {
  const char* names[] = {"pa", "treno", "rodo", "boia", "guarda_chuva", "guarda_chuva_avesso",
                         "frio", "varrer_folhas", "passeio_outono", "varinha"};
  LaunchContent content;
  for (std::uint8_t i = 0; i < 10; ++i) {
    apply({"--tobbo", names[i]}, &content);
    EXPECT_EQ(content.mascot_request, i) << names[i];
  }
  apply({}, &content);
  EXPECT_EQ(content.mascot_request, 255);
  apply({"--tobbo", "pa", "--tobbo", "PA"}, &content);
  EXPECT_EQ(content.mascot_request, 255);
  apply({"--tobbo", "guarda-chuva"}, &content);
  EXPECT_EQ(content.mascot_request, 255);
}

TEST(Launch, SetupSwitchGoesToTheApplierInCommandLineOrder) {
  std::vector<std::string> asked;
  SetupApplier setups = [&](std::string_view name, OptionValues& v) {
    asked.emplace_back(name);
    if (name != "Neve") return false;
    v.weather = WeatherKind::Snow;
    v.animals = AnimalKind::Koi;
    return true;
  };
  // The setup replaces what came before it; a later switch replaces the setup's value.
  OptionValues v = apply({"--animal", "gatinho", "--setup", "Neve", "--clima", "outono"}, nullptr, setups);
  EXPECT_EQ(v.weather, WeatherKind::Autumn);
  EXPECT_EQ(v.animals, AnimalKind::Koi);
  v = apply({"--setup", " Nada ", "--setup", "Neve"}, nullptr, setups);
  EXPECT_EQ(asked, (std::vector<std::string>{"Neve", " Nada ", "Neve"}));
  EXPECT_EQ(v.weather, WeatherKind::Snow);
  // Without setups the switch changes nothing.
  EXPECT_EQ(apply({"--setup", "Neve"}), OptionValues{});
}

}  // namespace
}  // namespace velta
