// The tray menu model, the decoding of its item ids, and what each menu action does to the settings.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/app/menu_actions.h"
#include "core/app/tray_menu.h"
#include "core/settings/config.h"

namespace velta {
namespace {

struct DecodeCase {
  std::uint32_t id;
  MenuCommand command;
};

constexpr MenuCommand kNone{};

TEST(TrayMenu, DecodesItemIds) {
  const DecodeCase cases[] = {
      {100, {kMenuPauseToggle}},      {110, {kMenuWeather, 0}},        {116, {kMenuWeather, 6}},
      {117, kNone},                   {120, {kMenuIntensity, 0, 25}},  {122, {kMenuIntensity, 0, 100}},
      {124, {kMenuIntensity, 0, 200}}, {125, kNone},                   {130, {kMenuStyle, 0}},
      {131, {kMenuStyle, 1}},         {132, kNone},                    {140, {kMenuLayer, 0}},
      {141, {kMenuLayer, 1}},         {142, kNone},                    {150, {kMenuSettings}},
      {151, {kMenuGuide}},            {152, kNone},                    {153, {kMenuWelcomeTour}},
      {160, {kMenuQuit}},             {170, {kMenuPileToggle}},        {171, {kMenuAnimationsToggle}},
      {172, {kMenuInteractiveToggle}}, {173, {kMenuGamesToggle}},      {174, {kMenuMeetingsToggle}},
      {175, kNone},                   {180, {kMenuPace, 0}},           {182, {kMenuPace, 2}},
      {183, kNone},                   {190, {kMenuSoundToggle}},       {191, kNone},
      {200, {kMenuVolume, 0, 20}},    {204, {kMenuVolume, 0, 100}},    {205, kNone},
      {210, {kMenuSoundMode, 0}},     {215, {kMenuSoundMode, 5}},      {216, kNone},
      {220, {kMenuLightEditor}},      {221, {kMenuRest}},              {222, {kMenuRestThenLock}},
      {223, {kMenuLockNow}},          {224, kNone},                    {230, {kMenuAnimals, 0}},
      {236, {kMenuAnimals, 6}},       {237, kNone},                    {250, {kMenuWallpaper, 0}},
      {263, {kMenuWallpaper, 13}},    {264, kNone},                    {270, {kMenuWeatherVolume, 0, 0}},
      {274, {kMenuWeatherVolume, 0, 100}}, {280, {kMenuLofiVolume, 0, 0}}, {283, {kMenuLofiVolume, 0, 75}},
      {285, kNone},                   {300, {kMenuPreset, 0, 0, 0}},   {310, {kMenuPreset, 0, 0, 10}},
      {311, kNone},                   {339, kNone},                    {340, {kMenuUserSetup, 0, 0, 0}},
      {403, {kMenuUserSetup, 0, 0, 63}}, {404, kNone},                 {0, kNone},
      {99, kNone},                    {0x10000 + 100, kNone},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(decode_menu_command(c.id), c.command) << "id " << c.id;
}

// Every command item of a menu, submenus included.
void collect(const std::vector<MenuItem>& items, std::vector<const MenuItem*>& out) {
  for (const MenuItem& item : items) {
    if (item.kind == MenuItem::Kind::Command) out.push_back(&item);
    if (item.kind == MenuItem::Kind::Submenu) collect(item.items, out);
  }
}

const MenuItem* find_item(const std::vector<MenuItem>& menu, std::uint16_t id) {
  std::vector<const MenuItem*> all;
  collect(menu, all);
  for (const MenuItem* item : all)
    if (item->id == id) return item;
  return nullptr;
}

std::vector<std::uint16_t> checked_ids(const std::vector<MenuItem>& menu) {
  std::vector<const MenuItem*> all;
  collect(menu, all);
  std::vector<std::uint16_t> out;
  for (const MenuItem* item : all)
    if (item->checked) out.push_back(item->id);
  return out;
}

std::vector<velta::Setup> user_setups(std::size_t n) {
  std::vector<velta::Setup> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(setup_from_options("S" + std::to_string(i), default_options()));
  return out;
}

TEST(TrayMenu, LayoutAndIds) {
  const std::vector<MenuItem> menu = build_tray_menu(default_options(), {}, false);
  // The top level: nine submenus, a separator, the items and the last separator before Quit.
  std::vector<std::string> shape;
  for (const MenuItem& item : menu) {
    if (item.kind == MenuItem::Kind::Separator) {
      shape.push_back("-");
    } else if (item.kind == MenuItem::Kind::Submenu) {
      shape.push_back("sub " + std::to_string(*item.text));
    } else {
      shape.push_back(std::to_string(item.id));
    }
  }
  EXPECT_EQ(shape, (std::vector<std::string>{"sub 8", "sub 49", "sub 48", "sub 141", "sub 219", "sub 63", "sub 72",
                                             "sub 3", "sub 4", "-", "173", "174", "220", "sub 191", "100", "150",
                                             "153", "151", "-", "160"}));

  // Every item decodes to a command, and no two items share an id.
  const std::vector<MenuItem> with_setups = build_tray_menu(default_options(), user_setups(3), false);
  std::vector<const MenuItem*> all;
  collect(with_setups, all);
  std::set<std::uint16_t> ids;
  for (const MenuItem* item : all) {
    EXPECT_NE(decode_menu_command(item->id).action, kMenuNone) << item->id;
    EXPECT_TRUE(ids.insert(item->id).second) << item->id;
    EXPECT_TRUE(item->text.has_value() || !item->label.empty()) << item->id;
  }

  EXPECT_EQ(menu_item_text(*find_item(menu, 114), Language::En), "Snow");
  EXPECT_EQ(menu_item_text(*find_item(menu, 122), Language::En), "100%");
  EXPECT_EQ(menu_item_text(menu[7], Language::Ja), "Tobbo");
  EXPECT_EQ(menu_item_text(*find_item(menu, 300), Language::En), "Chuva & Lo-fi");  // shown as stored
}

TEST(TrayMenu, SetupsSubmenu) {
  const auto presets_only = build_tray_menu(default_options(), {}, false)[0].items;
  ASSERT_EQ(presets_only.size(), kBuiltinPresetCount);
  for (const MenuItem& item : presets_only) EXPECT_EQ(item.kind, MenuItem::Kind::Command);

  const auto many = build_tray_menu(default_options(), user_setups(70), false)[0].items;
  ASSERT_EQ(many.size(), kMaxMenuSetups + 1 + kBuiltinPresetCount);
  EXPECT_EQ(many[0].id, 340);
  EXPECT_EQ(many[0].label, "S0");
  EXPECT_EQ(many[63].id, 403);
  EXPECT_EQ(many[64].kind, MenuItem::Kind::Separator);
  EXPECT_EQ(many[65].id, 300);

  // Checked: the setups the settings match.
  OptionValues koi = apply_setup(builtin_presets()[6], default_options());
  koi.fps_limit = 15;  // machine keys do not matter
  const auto checked = build_tray_menu(koi, user_setups(2), false)[0].items;
  for (const MenuItem& item : checked) EXPECT_EQ(item.checked, item.id == 306) << item.id;
}

TEST(TrayMenu, Checks) {
  OptionValues s = default_options();
  s.weather = WeatherKind::Snow;
  s.animals = AnimalKind::Kitten;
  s.wallpaper = WallpaperChoice::NeonSchool;
  s.intensity = 105;  // between two steps: no check
  s.style = VisualStyle::Realistic;
  s.layer = ScreenLayer::AboveAll;
  s.pile_taskbar = false;
  s.mascot_animations = true;
  s.mascot_interactive = false;
  s.mascot_pace = MascotPace::Lively;
  s.sound_on = true;
  s.sound_mode = SoundMode::Lofi;
  s.volume = 30;  // no check among 20..100
  s.pause_games = false;
  s.pause_meetings = true;
  const auto ids = checked_ids(build_tray_menu(s, {}, false));
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{114, 235, 263, 131, 140, 171, 182, 190, 213, 174}));

  s.volume = 80;
  s.intensity = 150;
  const auto ids2 = checked_ids(build_tray_menu(s, {}, false));
  EXPECT_NE(std::find(ids2.begin(), ids2.end(), 203), ids2.end());
  EXPECT_NE(std::find(ids2.begin(), ids2.end(), 123), ids2.end());
}

TEST(TrayMenu, LayerVolumesOnlyForTheMixedModes) {
  for (SoundMode mode : {SoundMode::Weather, SoundMode::Rain, SoundMode::Snow, SoundMode::Lofi, SoundMode::RainLofi,
                         SoundMode::SnowLofi}) {
    OptionValues s = default_options();
    s.sound_mode = mode;
    s.volume_weather = 25;
    s.volume_lofi = 100;
    const auto menu = build_tray_menu(s, {}, false);
    const bool mixed = mode == SoundMode::RainLofi || mode == SoundMode::SnowLofi;
    const std::vector<MenuItem>& sound = menu[8].items;
    ASSERT_EQ(sound.size(), mixed ? 17u : 14u);
    EXPECT_EQ(find_item(menu, 270) != nullptr, mixed);
    if (mixed) {
      EXPECT_EQ(*sound[15].text, 157);
      EXPECT_EQ(*sound[16].text, 158);
      EXPECT_TRUE(find_item(menu, 271)->checked);
      EXPECT_TRUE(find_item(menu, 284)->checked);
    }
  }
}

TEST(TrayMenu, PausedItemAndTooltip) {
  const auto running = build_tray_menu(default_options(), {}, false);
  const auto paused = build_tray_menu(default_options(), {}, true);
  EXPECT_EQ(*find_item(running, 100)->text, 220);
  EXPECT_EQ(*find_item(paused, 100)->text, 221);
  EXPECT_EQ(menu_item_text(*find_item(paused, 100), Language::En), "Resume");
  EXPECT_EQ(tray_tooltip(true, Language::En), "Velta (paused)");
  EXPECT_EQ(tray_tooltip(false, Language::Ru), "Velta");
}

TEST(TrayMenu, NotifyTextFitsItsField) {
  EXPECT_EQ(notify_text_units(u"Velta", kTooltipUnits), 5u);
  const std::u16string long_text(300, u'a');
  EXPECT_EQ(notify_text_units(long_text, kBalloonTextUnits), 255u);
  EXPECT_EQ(notify_text_units(long_text, kBalloonTitleUnits), 63u);
  // A pair that would be cut in half is left out whole.
  std::u16string pairs(62, u'a');
  pairs += u"\U0001F327\U0001F327";
  EXPECT_EQ(notify_text_units(pairs, kBalloonTitleUnits), 62u);
  pairs = std::u16string(61, u'a') + u"\U0001F327";
  EXPECT_EQ(notify_text_units(pairs, kBalloonTitleUnits), 63u);
  EXPECT_EQ(notify_text_units(u"x", 0), 0u);
}

struct ActionCase {
  const char* name;
  std::function<void(OptionValues&)> current;
  MenuCommand command;
  // Absent: the command changes nothing. Otherwise what the new record must show.
  std::function<void(const OptionValues& before, const OptionValues& after)> check;
};

TEST(MenuActions, ChangeTheSettings) {
  const auto same = [](const OptionValues& b, const OptionValues& a) { EXPECT_FALSE(config_changed(b, a)); };
  const auto none = [](OptionValues&) {};
  const ActionCase cases[] = {
      {"weather", none, {kMenuWeather, 4}, [](auto&, auto& a) { EXPECT_EQ(a.weather, WeatherKind::Snow); }},
      {"the weather already set", none, {kMenuWeather, 1}, same},
      {"animals", none, {kMenuAnimals, 6}, [](auto&, auto& a) { EXPECT_EQ(a.animals, AnimalKind::NeonSchool); }},
      {"wallpaper", none, {kMenuWallpaper, 13},
       [](auto&, auto& a) { EXPECT_EQ(a.wallpaper, WallpaperChoice::NeonSchool); }},
      {"intensity", none, {kMenuIntensity, 0, 150}, [](auto&, auto& a) { EXPECT_EQ(a.intensity, 150); }},
      {"style", none, {kMenuStyle, 1}, [](auto&, auto& a) { EXPECT_EQ(a.style, VisualStyle::Realistic); }},
      {"layer", none, {kMenuLayer, 0}, [](auto&, auto& a) { EXPECT_EQ(a.layer, ScreenLayer::AboveAll); }},
      {"pile toggled", none, {kMenuPileToggle}, [](auto& b, auto& a) { EXPECT_NE(a.pile_taskbar, b.pile_taskbar); }},
      {"animations toggled", none, {kMenuAnimationsToggle},
       [](auto& b, auto& a) { EXPECT_NE(a.mascot_animations, b.mascot_animations); }},
      {"interaction toggled", none, {kMenuInteractiveToggle},
       [](auto& b, auto& a) { EXPECT_NE(a.mascot_interactive, b.mascot_interactive); }},
      {"game mode toggled", none, {kMenuGamesToggle}, [](auto& b, auto& a) { EXPECT_NE(a.pause_games, b.pause_games); }},
      {"meetings toggled", none, {kMenuMeetingsToggle},
       [](auto& b, auto& a) { EXPECT_NE(a.pause_meetings, b.pause_meetings); }},
      {"pace", none, {kMenuPace, 0}, [](auto&, auto& a) { EXPECT_EQ(a.mascot_pace, MascotPace::Calm); }},
      {"sound on with a saved volume of 0", [](OptionValues& v) { v.volume = 0; }, {kMenuSoundToggle},
       [](auto&, auto& a) {
         EXPECT_TRUE(a.sound_on);
         EXPECT_EQ(a.volume, 20);
       }},
      {"sound on with volume 35", [](OptionValues& v) { v.volume = 35; }, {kMenuSoundToggle},
       [](auto&, auto& a) { EXPECT_EQ(a.volume, 35); }},
      {"sound off keeps a volume of 0",
       [](OptionValues& v) {
         v.sound_on = true;
         v.volume = 0;
       },
       {kMenuSoundToggle},
       [](auto&, auto& a) {
         EXPECT_FALSE(a.sound_on);
         EXPECT_EQ(a.volume, 0);
       }},
      {"a sound mode turns the sound on", [](OptionValues& v) { v.volume = 0; }, {kMenuSoundMode, 3},
       [](auto&, auto& a) {
         EXPECT_TRUE(a.sound_on);
         EXPECT_EQ(a.sound_mode, SoundMode::Lofi);
         EXPECT_EQ(a.volume, 20);
       }},
      {"a sound mode while on keeps the volume",
       [](OptionValues& v) {
         v.sound_on = true;
         v.volume = 0;
       },
       {kMenuSoundMode, 4},
       [](auto&, auto& a) {
         EXPECT_EQ(a.sound_mode, SoundMode::RainLofi);
         EXPECT_EQ(a.volume, 0);
       }},
      {"volume", none, {kMenuVolume, 0, 60}, [](auto&, auto& a) { EXPECT_EQ(a.volume, 60); }},
      {"weather volume", none, {kMenuWeatherVolume, 0, 25}, [](auto&, auto& a) { EXPECT_EQ(a.volume_weather, 25); }},
      {"lo-fi volume", none, {kMenuLofiVolume, 0, 0}, [](auto&, auto& a) { EXPECT_EQ(a.volume_lofi, 0); }},
      {"a preset keeps the machine keys",
       [](OptionValues& v) {
         v.fps_limit = 15;
         v.monitors = MonitorChoice::PrimaryOnly;
         v.language = LanguageChoice::De;
       },
       {kMenuPreset, 0, 0, 6},
       [](auto&, auto& a) {
         EXPECT_TRUE(setup_matches(builtin_presets()[6], a));
         EXPECT_EQ(a.fps_limit, 15);
         EXPECT_EQ(a.monitors, MonitorChoice::PrimaryOnly);
         EXPECT_EQ(a.language, LanguageChoice::De);
       }},
      {"a choice out of range", none, {kMenuWeather, 7}, nullptr},
      {"a volume out of range", none, {kMenuVolume, 0, 101}, nullptr},
      {"a preset that does not exist", none, {kMenuPreset, 0, 0, 11}, nullptr},
      {"a user setup that no longer exists", none, {kMenuUserSetup, 0, 0, 2}, nullptr},
      {"pause toggle is no settings action", none, {kMenuPauseToggle}, nullptr},
      {"quit is no settings action", none, {kMenuQuit}, nullptr},
      {"none", none, kNone, nullptr},
  };
  const std::vector<velta::Setup> setups = user_setups(2);
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    OptionValues current = default_options();
    c.current(current);
    const auto change = menu_settings_change(c.command, current, setups);
    ASSERT_EQ(change.has_value(), c.check != nullptr);
    if (!change) continue;
    EXPECT_FALSE(change->wires.has_value());
    c.check(current, change->values);
  }
}

TEST(MenuActions, UserSetupBringsItsWiresOnlyForCustomLights) {
  OptionValues custom = default_options();
  custom.fairy_lights = FairyLights::WarmWhite;
  custom.fairy_lights_position = FairyLightsPosition::Custom;
  const WireList wires = {{{0.2f, 0.3f}}};
  std::vector<velta::Setup> setups = {setup_from_current("com fios", custom, wires)};
  ASSERT_TRUE(setups[0].wires.has_value());
  // A setup record holding wires while its lights are at the top (an older file, say).
  velta::Setup top = setups[0];
  top.values.fairy_lights_position = FairyLightsPosition::Top;
  setups.push_back(top);

  const auto with = menu_settings_change({kMenuUserSetup, 0, 0, 0}, default_options(), setups);
  ASSERT_TRUE(with);
  EXPECT_EQ(with->wires, wires);
  EXPECT_TRUE(setup_matches(setups[0], with->values));

  const auto without = menu_settings_change({kMenuUserSetup, 0, 0, 1}, default_options(), setups);
  ASSERT_TRUE(without);
  EXPECT_FALSE(without->wires);
}

TEST(MenuActions, SettingsActionsAreOneToNineteen) {
  for (int a = 0; a < 256; ++a) EXPECT_EQ(is_settings_action(static_cast<std::uint8_t>(a)), a >= 1 && a <= 19) << a;
}

}  // namespace
}  // namespace velta
