// Setups: the presets, names and slugs, the setup builder's record, and "setups.toml" written, read and
// salvaged.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/platform/path.h"
#include "core/settings/config.h"
#include "core/settings/config_file.h"
#include "core/settings/setups.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::FaultyFs;
using testing::ScratchDir;

// Every machine key away from its default.
OptionValues odd_machine_keys(OptionValues v) {
  for (const ConfigKey& k : config_keys()) {
    if (is_setup_key(k.section, k.key)) continue;
    if (k.kind == KeyKind::FrameRate) {
      k.set(v, 30);
    } else {
      k.set(v, k.default_value == k.min ? k.max : k.min);
    }
  }
  return v;
}

bool machine_keys_default(const OptionValues& v) {
  const OptionValues d = default_options();
  for (const ConfigKey& k : config_keys())
    if (!is_setup_key(k.section, k.key) && k.get(v) != k.get(d)) return false;
  return true;
}

struct PresetSummary {
  std::string_view name;
  WeatherKind weather;
  std::uint16_t intensity;
  Wind wind;
  std::uint8_t opacity;
  WallpaperChoice wallpaper;
  bool pile, animations;
  MascotPace pace;
  AnimalKind animals;
  std::uint8_t count;
  SoundMode mode;
  LofiTrack track;
  // The named extras; everything not named holds the shared value.
  struct Extras {
    RainPalette rain = RainPalette::Blue;
    SnowPalette snow = SnowPalette::White;
    LeafPalette leaves = LeafPalette::Autumn;
    StarPalette stars = StarPalette::Classic;
    FairyLights lights = FairyLights::Off;
    FairyLightsPosition lights_at = FairyLightsPosition::Top;
    bool garland = false, fireflies = false, drops = false;
  } extras;
};

using W = WeatherKind;
using P = WallpaperChoice;
const PresetSummary kPresets[] = {
    {"Chuva & Lo-fi", W::LightRain, 100, Wind::Breeze, 80, P::Automatic, true, true, MascotPace::Normal,
     AnimalKind::Off, 7, SoundMode::RainLofi, LofiTrack::Sequence, {.drops = true}},
    {"Tempestade Neon", W::HeavyRain, 100, Wind::Strong, 80, P::NeonRain, true, true, MascotPace::Lively,
     AnimalKind::Off, 7, SoundMode::RainLofi, LofiTrack::Lofi2, {.rain = RainPalette::Neon, .fireflies = true}},
    {"Cabana na Tempestade", W::Storm, 100, Wind::Strong, 80, P::ElectricStorm, true, true, MascotPace::Lively,
     AnimalKind::Off, 7, SoundMode::Weather, LofiTrack::Sequence, {.drops = true}},
    {"Inverno Dourado", W::Snow, 100, Wind::Breeze, 80, P::GoldenWinter, true, true, MascotPace::Normal,
     AnimalKind::Off, 7, SoundMode::SnowLofi, LofiTrack::Lofi2, {.snow = SnowPalette::Golden,
     .lights = FairyLights::WarmWhite, .lights_at = FairyLightsPosition::Taskbar, .garland = true}},
    {"Aurora Glacial", W::Snow, 100, Wind::Strong, 80, P::IceBlue, true, true, MascotPace::Lively,
     AnimalKind::Off, 7, SoundMode::Snow, LofiTrack::Sequence, {.snow = SnowPalette::Bluish,
     .lights = FairyLights::Colorful}},
    {"Sakura & Borboletas", W::Autumn, 100, Wind::Breeze, 80, P::SakuraAutumn, true, true, MascotPace::Normal,
     AnimalKind::Butterflies, 9, SoundMode::Lofi, LofiTrack::Lofi3, {.leaves = LeafPalette::Sakura}},
    {"Lago de Carpas", W::LightRain, 45, Wind::Calm, 65, P::KoiPond, false, false, MascotPace::Normal,
     AnimalKind::Koi, 7, SoundMode::Rain, LofiTrack::Sequence, {}},
    {"Gatinho & Garoa", W::LightRain, 65, Wind::Calm, 80, P::KittenFrog, false, true, MascotPace::Normal,
     AnimalKind::Kitten, 3, SoundMode::RainLofi, LofiTrack::Lofi1, {}},
    {"Abismo Bioluminescente", W::Off, 100, Wind::Breeze, 80, P::Jellyfish, false, false, MascotPace::Normal,
     AnimalKind::Jellyfish, 8, SoundMode::Lofi, LofiTrack::Lofi2, {.rain = RainPalette::Neon, .fireflies = true}},
    {"Cardume Neon & Lo-fi", W::Autumn, 50, Wind::Calm, 80, P::NeonSchool, false, true, MascotPace::Normal,
     AnimalKind::NeonSchool, 12, SoundMode::Lofi, LofiTrack::Lofi3, {.leaves = LeafPalette::Sakura}},
    {"Noite de Meteoros", W::Starfall, 90, Wind::Calm, 80, P::IceBlue, false, true, MascotPace::Normal,
     AnimalKind::Off, 7, SoundMode::Weather, LofiTrack::Sequence, {.stars = StarPalette::Aurora,
     .fireflies = true}},
};

TEST(Setups, PresetsHoldTheirSummaries) {
  const auto presets = builtin_presets();
  ASSERT_EQ(presets.size(), std::size(kPresets));
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const PresetSummary& want = kPresets[i];
    const velta::Setup& got = presets[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(got.name, want.name);
    EXPECT_FALSE(got.wires.has_value());
    const OptionValues& v = got.values;
    EXPECT_EQ(v.weather, want.weather);
    EXPECT_EQ(v.intensity, want.intensity);
    EXPECT_EQ(v.wind, want.wind);
    EXPECT_EQ(v.opacity, want.opacity);
    EXPECT_EQ(v.wallpaper, want.wallpaper);
    EXPECT_EQ(v.pile_taskbar, want.pile);
    EXPECT_EQ(v.mascot_animations, want.animations);
    EXPECT_EQ(v.mascot_pace, want.pace);
    EXPECT_EQ(v.animals, want.animals);
    EXPECT_EQ(v.animal_count, want.count);
    EXPECT_EQ(v.sound_mode, want.mode);
    EXPECT_EQ(v.lofi_track, want.track);
    EXPECT_EQ(v.rain_palette, want.extras.rain);
    EXPECT_EQ(v.snow_palette, want.extras.snow);
    EXPECT_EQ(v.leaf_palette, want.extras.leaves);
    EXPECT_EQ(v.star_palette, want.extras.stars);
    EXPECT_EQ(v.fairy_lights, want.extras.lights);
    EXPECT_EQ(v.fairy_lights_position, want.extras.lights_at);
    EXPECT_EQ(v.garland, want.extras.garland);
    EXPECT_EQ(v.fireflies, want.extras.fireflies);
    EXPECT_EQ(v.glass_drops, want.extras.drops);
    // Shared by every preset.
    EXPECT_EQ(v.style, VisualStyle::Realistic);
    EXPECT_TRUE(v.sound_on && v.lightning);
    EXPECT_EQ(v.layer, ScreenLayer::Desktop);
    EXPECT_EQ(v.particle_size, ParticleSize::Standard);
    EXPECT_TRUE(v.pile_windows && v.pile_icons && v.shake_windows && v.pile_decorations && v.mascot_interactive);
    EXPECT_TRUE(v.lily_pads && v.animals_interactive);
    EXPECT_EQ(v.volume, 50);
    EXPECT_EQ(v.volume_weather, 100);
    EXPECT_EQ(v.volume_lofi, 100);
    EXPECT_TRUE(machine_keys_default(v));
  }
}

TEST(Setups, ListAndMatching) {
  const std::vector<velta::Setup> user = {setup_from_options("A", default_options())};
  const auto list = setup_list(user);
  ASSERT_EQ(list.size(), 1 + kBuiltinPresetCount);
  EXPECT_EQ(list[0].setup.name, "A");
  EXPECT_FALSE(list[0].builtin);
  EXPECT_EQ(list[1].setup.name, "Chuva & Lo-fi");
  EXPECT_TRUE(list.back().builtin);

  // Applying a preset takes its 36 keys and keeps the machine keys; it then matches whatever the machine
  // keys hold.
  const velta::Setup& koi = builtin_presets()[6];
  const OptionValues current = odd_machine_keys(default_options());
  const OptionValues applied = apply_setup(koi, current);
  EXPECT_TRUE(setup_matches(koi, applied));
  EXPECT_FALSE(setup_matches(koi, current));
  for (const ConfigKey& k : config_keys()) {
    if (is_setup_key(k.section, k.key)) continue;
    EXPECT_EQ(k.get(applied), k.get(current)) << k.section << "." << k.key;
  }

  OptionValues one_off = applied;
  one_off.volume_lofi = 99;
  EXPECT_FALSE(setup_matches(koi, one_off));
}

TEST(Setups, NamesAreNormalised) {
  EXPECT_EQ(normalize_setup_name("  Noite\r\nClara  "), "Noite  Clara");
  EXPECT_EQ(build_setup("  Noite\r\nClara  ", default_options(), std::nullopt).name, "Noite  Clara");
  EXPECT_EQ(build_setup("   ", default_options(), std::nullopt).name, "Meu Setup");
  EXPECT_EQ(setup_from_options("", default_options()).name, "Meu Setup");
  // Machine keys never travel with a setup.
  EXPECT_TRUE(machine_keys_default(setup_from_options("x", odd_machine_keys(default_options())).values));
}

TEST(Setups, WiresAreKeptOnlyForCustomLights) {
  const WireList wires = {{{0.1f, 0.2f}, {0.3f, 0.4f}}};
  OptionValues custom = default_options();
  custom.fairy_lights = FairyLights::Colorful;
  custom.fairy_lights_position = FairyLightsPosition::Custom;
  OptionValues top = custom;
  top.fairy_lights_position = FairyLightsPosition::Top;
  OptionValues off = custom;
  off.fairy_lights = FairyLights::Off;

  EXPECT_EQ(setup_from_current("x", custom, wires).wires, wires);
  EXPECT_FALSE(setup_from_current("x", top, wires).wires);
  EXPECT_FALSE(setup_from_current("x", off, wires).wires);
  EXPECT_FALSE(setup_from_current("x", custom, {}).wires);
  EXPECT_FALSE(setup_from_current("x", custom, {{}}).wires);
}

struct SlugCase {
  std::string_view name;
  std::string_view slug;
};

TEST(Setups, Slugs) {
  const SlugCase cases[] = {
      {"Céu & Chuva!", "ceu-chuva"},
      {"Tempestade Neon", "tempestade-neon"},
      {"--Ábc--", "abc"},
      {"Meu Setup", "meu-setup"},
      {"meu-setup", "meu-setup"},
      {"  MEU   SETUP  ", "meu-setup"},
      {"!!! ??? ...", ""},
      {"", ""},
      {"Ação Ñandú Über", "acao-nandu-uber"},
      {"Inverno 2024", "inverno-2024"},
      // Letters of other scripts are kept, lower-cased, so different names keep different slugs.
      {"雨の夜", "雨の夜"},
      {"雪の朝", "雪の朝"},
      {"Ночь Дождя", "ночь-дождя"},
      {"ΒΡΟΧΗ", "βροχη"},
      {"Łódź", "łodź"},
      {"हिन्दी", "हिन्दी"},  // combining vowel signs and the virama stay with their letters
      {"Chuva → Neve ★", "chuva-neve"},
  };
  for (const SlugCase& c : cases) EXPECT_EQ(slugify_name(c.name), c.slug) << c.name;
  EXPECT_NE(slugify_name("Дождь"), slugify_name("Снег"));
}

TEST(Setups, FindByName) {
  const std::vector<velta::Setup> user = {setup_from_options("Céu & Chuva!", default_options()),
                                          setup_from_options("Lago de Carpas", default_options()),
                                          setup_from_options("ÉTÉ", default_options())};
  const auto name_of = [&](std::string_view n) {
    const auto s = find_setup_by_name(n, user);
    return s ? s->name : std::string("-");
  };
  EXPECT_EQ(name_of("ceu-chuva"), "Céu & Chuva!");
  EXPECT_EQ(name_of("  céu & chuva!  "), "Céu & Chuva!");
  EXPECT_EQ(name_of("été"), "ÉTÉ");
  // A user setup and a preset of the same name: the user's.
  const auto koi = find_setup_by_name("LAGO DE CARPAS", user);
  ASSERT_TRUE(koi);
  EXPECT_EQ(koi->values, default_options());
  EXPECT_EQ(name_of("tempestade-neon"), "Tempestade Neon");
  EXPECT_EQ(name_of("!!!"), "-");  // an empty slug matches nothing
  EXPECT_EQ(name_of("nada"), "-");
}

TEST(Setups, NamedSetupReplacesOnlyTheSetupKeys) {
  OptionValues current = default_options();
  current.fps_limit = 15;
  current.language = LanguageChoice::Ja;
  current.pause_games = false;
  const OptionValues before = current;

  // A preset by its slug: its look, the machine keys of the running settings.
  OptionValues values = current;
  ASSERT_TRUE(apply_named_setup("lago-de-carpas", values, {}));
  EXPECT_TRUE(setup_matches(builtin_presets()[6], values));
  EXPECT_EQ(values.fps_limit, std::optional<std::uint8_t>(15));
  EXPECT_EQ(values.language, LanguageChoice::Ja);
  EXPECT_FALSE(values.pause_games);

  // A user setup of the same name comes first; its wires are not the command line's business.
  OptionValues mine = default_options();
  mine.weather = WeatherKind::Snow;
  mine.fairy_lights = FairyLights::Colorful;
  mine.fairy_lights_position = FairyLightsPosition::Custom;
  const std::vector<velta::Setup> user = {build_setup("Lago de Carpas", mine, WireList{{{0.1f, 0.2f}}})};
  values = current;
  ASSERT_TRUE(apply_named_setup("Lago de Carpas", values, user));
  EXPECT_EQ(values.weather, WeatherKind::Snow);
  EXPECT_EQ(values.fps_limit, std::optional<std::uint8_t>(15));

  values = current;
  EXPECT_FALSE(apply_named_setup("nada", values, user));
  EXPECT_EQ(values, before);
}

TEST(Setups, TomlQuote) {
  EXPECT_EQ(toml_quote("a\tb\"c\\d\ne\rf"), "\"a\\tb\\\"c\\\\d\\ne\\rf\"");
  EXPECT_EQ(toml_quote(std::string("\x01\x7F", 2)), "\"\\u0001\\u007F\"");
  EXPECT_EQ(toml_quote("Céu ☂"), "\"Céu ☂\"");
}

TEST(Setups, QuickSettings) {
  velta::Setup base = setup_from_options("Base", default_options());
  base.values.intensity = 140;
  base.values.lofi_track = LofiTrack::Lofi3;
  base.values.sound_mode = SoundMode::Snow;

  QuickSettings q;
  q.weather = WeatherKind::Storm;
  q.rain_palette = RainPalette::Silver;
  q.snow_palette = SnowPalette::Golden;
  q.leaf_palette = LeafPalette::Green;
  q.star_palette = StarPalette::Rose;
  q.style = VisualStyle::Realistic;
  q.layer = ScreenLayer::AboveAll;
  q.wallpaper = WallpaperChoice::KoiPond;
  q.animals = AnimalKind::Koi;
  q.garland = q.fireflies = q.glass_drops = true;

  struct Case {
    const char* what;
    std::function<void(QuickSettings&)> set;
    std::function<void(const velta::Setup&)> check;
  };
  const Case cases[] = {
      {"an empty name keeps the setup's", [](QuickSettings& x) { x.name = "  "; },
       [](const velta::Setup& s) { EXPECT_EQ(s.name, "Base"); }},
      {"a name replaces it, normalised", [](QuickSettings& x) { x.name = " Nova\nNoite "; },
       [](const velta::Setup& s) { EXPECT_EQ(s.name, "Nova Noite"); }},
      {"sound off keeps the mode", [](QuickSettings& x) { x.sound = 0; },
       [](const velta::Setup& s) {
         EXPECT_FALSE(s.values.sound_on);
         EXPECT_EQ(s.values.sound_mode, SoundMode::Snow);
       }},
      {"sound choice 4 is lo-fi", [](QuickSettings& x) { x.sound = 4; },
       [](const velta::Setup& s) {
         EXPECT_TRUE(s.values.sound_on);
         EXPECT_EQ(s.values.sound_mode, SoundMode::Lofi);
       }},
      {"sound choice 6 is snow and lo-fi", [](QuickSettings& x) { x.sound = 6; },
       [](const velta::Setup& s) { EXPECT_EQ(s.values.sound_mode, SoundMode::SnowLofi); }},
      {"sound choice 7 is off", [](QuickSettings& x) { x.sound = 7; },
       [](const velta::Setup& s) { EXPECT_FALSE(s.values.sound_on); }},
      {"mascot mode 1: animations only", [](QuickSettings& x) { x.mascot_mode = 1; },
       [](const velta::Setup& s) { EXPECT_TRUE(s.values.mascot_animations && !s.values.pile_taskbar); }},
      {"mascot mode 2: pile only", [](QuickSettings& x) { x.mascot_mode = 2; },
       [](const velta::Setup& s) { EXPECT_TRUE(!s.values.mascot_animations && s.values.pile_taskbar); }},
      {"mascot mode 3: neither", [](QuickSettings& x) { x.mascot_mode = 3; },
       [](const velta::Setup& s) { EXPECT_TRUE(!s.values.mascot_animations && !s.values.pile_taskbar); }},
      {"animal count limited below", [](QuickSettings& x) { x.animal_count = 0; },
       [](const velta::Setup& s) { EXPECT_EQ(s.values.animal_count, 2); }},
      {"animal count limited above", [](QuickSettings& x) { x.animal_count = 200; },
       [](const velta::Setup& s) { EXPECT_EQ(s.values.animal_count, 15); }},
      {"strands kept with custom lights",
       [](QuickSettings& x) {
         x.fairy_lights = FairyLights::WarmWhite;
         x.fairy_lights_position = FairyLightsPosition::Custom;
         x.strands = WireList{{{0.5f, 0.5f}}};
       },
       [](const velta::Setup& s) { EXPECT_EQ(s.wires, (WireList{{{0.5f, 0.5f}}})); }},
      {"strands dropped with the lights at the top",
       [](QuickSettings& x) {
         x.fairy_lights = FairyLights::WarmWhite;
         x.strands = WireList{{{0.5f, 0.5f}}};
       },
       [](const velta::Setup& s) { EXPECT_FALSE(s.wires); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    velta::Setup s = base;
    s.wires = WireList{{{0.9f, 0.9f}}};
    QuickSettings quick = q;
    c.set(quick);
    apply_quick_settings(s, quick);
    c.check(s);
    // What the builder always sets, and what it never touches.
    EXPECT_EQ(s.values.weather, WeatherKind::Storm);
    EXPECT_EQ(s.values.rain_palette, RainPalette::Silver);
    EXPECT_EQ(s.values.snow_palette, SnowPalette::Golden);
    EXPECT_EQ(s.values.leaf_palette, LeafPalette::Green);
    EXPECT_EQ(s.values.star_palette, StarPalette::Rose);
    EXPECT_EQ(s.values.style, VisualStyle::Realistic);
    EXPECT_EQ(s.values.layer, ScreenLayer::AboveAll);
    EXPECT_EQ(s.values.wallpaper, WallpaperChoice::KoiPond);
    EXPECT_EQ(s.values.animals, AnimalKind::Koi);
    EXPECT_TRUE(s.values.garland && s.values.fireflies && s.values.glass_drops);
    EXPECT_EQ(s.values.intensity, 140);
    EXPECT_EQ(s.values.lofi_track, LofiTrack::Lofi3);
  }
}

TEST(Setups, FileText) {
  const std::string text = setups_toml_text(std::vector<velta::Setup>{builtin_presets()[0]});
  const std::string_view expected_start =
      "# Velta \xE2\x80\x94 setups personalizados\n"
      "\n"
      "[[setup]]\n"
      "nome = \"Chuva & Lo-fi\"\n"
      "\n"
      "[setup.clima]\n"
      "tipo = \"chuva-leve\"\n"
      "intensidade = 100\n"
      "vento = \"brisa\"\n"
      "\n"
      "[setup.visual]\n"
      "estilo = \"realista\"\n"
      "opacidade = 80\n"
      "raios = true\n"
      "paleta_chuva = \"azul\"\n";
  EXPECT_TRUE(std::string_view(text).starts_with(expected_start)) << text;
  EXPECT_NE(text.find("wallpaper = \"automatico\"\n\n[setup.posicao]\nmodo = \"area-de-trabalho\"\n\n[setup.tobbo]\n"),
            std::string::npos);
  EXPECT_EQ(text.find("fps"), std::string::npos);
  EXPECT_EQ(text.find("monitores"), std::string::npos);
  EXPECT_EQ(text.find("sistema"), std::string::npos);
  EXPECT_TRUE(std::string_view(text).ends_with("volume_lofi = 100\n"));
  EXPECT_EQ(text.find("fios_custom"), std::string::npos);
}

TEST(Setups, RoundTrip) {
  OptionValues lights = default_options();
  lights.fairy_lights = FairyLights::Colorful;
  lights.fairy_lights_position = FairyLightsPosition::Custom;
  lights.weather = WeatherKind::Snow;
  std::vector<velta::Setup> setups = {
      setup_from_current("Tab\there \"quoted\" \\ back", lights, {{{0.25f, 0.5f}, {0.75f, 1}}, {{0, 0}}}),
      builtin_presets()[3],
      setup_from_options("Ночь ☂", odd_machine_keys(lights)),
  };
  ASSERT_TRUE(setups[0].wires.has_value());
  const std::string text = setups_toml_text(setups);
  EXPECT_EQ(parse_setups(text), setups);

  // Wires under lights that are off are neither written nor read back.
  velta::Setup off = setups[0];
  off.values.fairy_lights = FairyLights::Off;
  const std::string off_text = setups_toml_text(std::vector<velta::Setup>{off});
  EXPECT_EQ(off_text.find("fios_custom"), std::string::npos);
  const auto back = parse_setups(off_text);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_FALSE(back[0].wires);
}

struct ReadCase {
  const char* what;
  std::string text;
  std::vector<std::string> names;
  std::function<void(const std::vector<velta::Setup>&)> check = nullptr;
};

TEST(Setups, Reading) {
  const ReadCase cases[] = {
      {"the second of three setups is damaged: the others are salvaged in order",
       "# x\n[[setup]]\nnome = \"Um\"\n[setup.clima]\ntipo = \"neve\"\n\n"
       "[[setup]]\nnome = \"Dois\n[setup.clima]\ntipo = \"outono\"\n\n"
       "  [[setup]]  \r\nnome = \"Três\"\r\n[setup.som]\r\nvolume = 5\r\n",
       {"Um", "Três"},
       [](const std::vector<velta::Setup>& s) {
         EXPECT_EQ(s[0].values.weather, WeatherKind::Snow);
         EXPECT_EQ(s[1].values.volume, 5);
       }},
      {"a flat key goes to its section, everything else defaults", "[[setup]]\nnome = \"Plano\"\nopacidade = 60\n",
       {"Plano"},
       [](const std::vector<velta::Setup>& s) {
         OptionValues want = default_options();
         want.opacity = 60;
         EXPECT_TRUE(options_equal(s[0].values, want));
       }},
      {"flat tipo, modo and interativo go to the first section that has them",
       "[[setup]]\nnome = \"x\"\ntipo = \"neve\"\nmodo = \"sobre-tudo\"\ninterativo = false\n", {"x"},
       [](const std::vector<velta::Setup>& s) {
         EXPECT_EQ(s[0].values.weather, WeatherKind::Snow);
         EXPECT_EQ(s[0].values.layer, ScreenLayer::AboveAll);
         EXPECT_FALSE(s[0].values.mascot_interactive);
         EXPECT_TRUE(s[0].values.animals_interactive);
         EXPECT_EQ(s[0].values.sound_mode, SoundMode::Weather);
       }},
      {"machine keys in a setup are ignored",
       "[[setup]]\nnome = \"m\"\n[setup.sistema]\nidioma = \"ja\"\n[setup.visual]\nfps = 30\nopacidade = 40\n"
       "[setup.posicao]\nmonitores = \"principal\"\n",
       {"m"},
       [](const std::vector<velta::Setup>& s) {
         EXPECT_EQ(s[0].values.language, LanguageChoice::Automatic);
         EXPECT_FALSE(s[0].values.fps_limit);
         EXPECT_EQ(s[0].values.monitors, MonitorChoice::All);
         EXPECT_EQ(s[0].values.opacity, 40);
       }},
      {"a later entry for the same key wins", "[[setup]]\nnome = \"l\"\nopacidade = 60\n[setup.visual]\nopacidade = 70\n",
       {"l"}, [](const std::vector<velta::Setup>& s) { EXPECT_EQ(s[0].values.opacity, 70); }},
      {"bad values take their defaults", "[[setup]]\nnome = \"b\"\n[setup.clima]\ntipo = \"granizo\"\nintensidade = 999\n",
       {"b"},
       [](const std::vector<velta::Setup>& s) {
         EXPECT_EQ(s[0].values.weather, WeatherKind::LightRain);
         EXPECT_EQ(s[0].values.intensity, 100);
       }},
      {"name falls back to the English key; blank, missing or non-string names yield nothing",
       "[[setup]]\nname = \"Inglês\"\n[[setup]]\nnome = \"   \"\n[[setup]]\nopacidade = 50\n"
       "[[setup]]\nnome = 5\nname = \"no\"\n",
       {"Inglês"}},
      {"setup that is no array", "setup = 5\n", {}},
      {"array elements that are no tables are skipped", "setup = [1, {nome = \"t\"}, \"x\"]\n", {"t"}},
      {"lines before the first header of a damaged file are dropped",
       "nome = \"antes\"\n= broken\n[[setup]]\nnome = \"depois\"\n", {"depois"}},
      {"empty text", "", {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<velta::Setup> setups = parse_setups(c.text);
    std::vector<std::string> names;
    for (const velta::Setup& s : setups) names.push_back(s.name);
    EXPECT_EQ(names, c.names);
    if (c.check && setups.size() == c.names.size()) c.check(setups);
  }
}

// Points APPDATA at a scratch folder so that "setups.toml" goes to <scratch>/Velta.
class SetupsFile : public ::testing::Test {
 protected:
  std::string file() const { return path_join(path_join(scratch_.path(), "Velta"), "setups.toml"); }
  void put(std::string_view bytes) const {
    ASSERT_TRUE(real_fs().create_directories(path_join(scratch_.path(), "Velta")));
    ASSERT_TRUE(real_fs().write_file(file(), bytes, false));
  }

  ScratchDir scratch_;
  testing::ScopedEnv appdata_{"APPDATA", scratch_.path()};
};

TEST_F(SetupsFile, SaveAndLoad) {
  EXPECT_TRUE(load_setups().empty());
  const std::vector<velta::Setup> setups = {builtin_presets()[1], setup_from_options("Meu", default_options())};
  ASSERT_TRUE(save_setups(setups));
  EXPECT_EQ(testing::read_file_or_fail(file()), setups_toml_text(setups));
  EXPECT_EQ(load_setups(), setups);

  FaultyFs fs;
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t { return op == "read" ? 5 : 0; };
  EXPECT_TRUE(load_setups(fs).empty());
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t { return op == "write" ? 112 : 0; };
  const Status s = save_setups(setups, fs);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().code, 112u);
}

TEST_F(SetupsFile, NonUtf8FileGivesNone) {
  put("[[setup]]\nnome = \"caf\xE9\"\n");
  EXPECT_TRUE(load_setups().empty());
}

}  // namespace
}  // namespace velta
