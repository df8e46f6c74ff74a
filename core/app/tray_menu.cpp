#include "core/app/tray_menu.h"

#include <algorithm>
#include <iterator>

#include "core/text/translate.h"

namespace velta {
namespace {

// Submenu titles.
constexpr TextId kTextSetups = 8;
constexpr TextId kTextWeather = 49;
constexpr TextId kTextAnimals = 48;
constexpr TextId kTextWallpaper = 141;
constexpr TextId kTextIntensity = 219;
constexpr TextId kTextStyle = 63;
constexpr TextId kTextPosition = 72;
constexpr TextId kTextMascot = 3;
constexpr TextId kTextSound = 4;
constexpr TextId kTextWeatherVolume = 157;
constexpr TextId kTextLofiVolume = 158;
constexpr TextId kTextSleepAndLock = 191;
// First labels of the choice lists, one text per choice in order.
constexpr TextId kTextWeatherOff = 50;    // 50..56
constexpr TextId kTextAnimalsOff = 37;    // 37..43
constexpr TextId kTextWallpaperSystem = 142;  // 142..155
constexpr TextId kTextEconomy = 64;       // 64..65
constexpr TextId kTextAboveAll = 73;      // 73..74
constexpr TextId kTextPaceCalm = 82;      // 82..84
constexpr TextId kTextSoundWeather = 88;  // 88..93
// Single items.
constexpr TextId kTextPile = 78;
constexpr TextId kTextAnimations = 79;
constexpr TextId kTextInteractive = 80;
constexpr TextId kTextSoundOn = 85;
constexpr TextId kTextGameMode = 185;
constexpr TextId kTextMeetings = 186;
constexpr TextId kTextLightEditor = 131;
constexpr TextId kTextRest = 192;
constexpr TextId kTextRestThenLock = 193;
constexpr TextId kTextLockNow = 194;
constexpr TextId kTextPause = 220;
constexpr TextId kTextResume = 221;
constexpr TextId kTextSettings = 222;
constexpr TextId kTextWelcomeTour = 244;
constexpr TextId kTextGuide = 207;
constexpr TextId kTextQuit = 223;

constexpr std::uint16_t kWeatherCount = 7;
constexpr std::uint16_t kAnimalCount = 7;
constexpr std::uint16_t kWallpaperCount = 14;
constexpr std::uint16_t kStyleCount = 2;
constexpr std::uint16_t kLayerCount = 2;
constexpr std::uint16_t kPaceCount = 3;
constexpr std::uint16_t kSoundModeCount = 6;

MenuItem command(std::uint16_t id, TextId text, bool checked = false) {
  MenuItem item;
  item.id = id;
  item.text = text;
  item.checked = checked;
  return item;
}

MenuItem labelled(std::uint16_t id, std::string label, bool checked) {
  MenuItem item;
  item.id = id;
  item.label = std::move(label);
  item.checked = checked;
  return item;
}

MenuItem separator() {
  MenuItem item;
  item.kind = MenuItem::Kind::Separator;
  return item;
}

MenuItem submenu(TextId title, std::vector<MenuItem> items) {
  MenuItem item;
  item.kind = MenuItem::Kind::Submenu;
  item.text = title;
  item.items = std::move(items);
  return item;
}

std::string percent(unsigned value) { return std::to_string(value) + "%"; }

// One item per choice, labelled by consecutive texts, the current one checked.
void append_choices(std::vector<MenuItem>& items, std::uint16_t first_id, TextId first_text, std::uint16_t count,
                    unsigned current) {
  for (std::uint16_t i = 0; i < count; ++i)
    items.push_back(command(static_cast<std::uint16_t>(first_id + i), static_cast<TextId>(first_text + i), current == i));
}

template <class T, std::size_t N>
void append_steps(std::vector<MenuItem>& items, std::uint16_t first_id, const T (&steps)[N], unsigned current) {
  for (std::size_t i = 0; i < N; ++i)
    items.push_back(labelled(static_cast<std::uint16_t>(first_id + i), percent(steps[i]), current == steps[i]));
}

// The index of id in [first, first + count), or absent.
std::optional<std::uint16_t> offset_in(std::uint32_t id, std::uint16_t first, std::size_t count) {
  if (id < first || id >= first + count) return std::nullopt;
  return static_cast<std::uint16_t>(id - first);
}

MenuCommand make(MenuAction action, std::uint8_t choice = 0, std::uint16_t value = 0, std::uint64_t index = 0) {
  return {action, choice, value, index};
}

}  // namespace

MenuCommand decode_menu_command(std::uint32_t id) {
  switch (id) {
    case kMenuIdPause: return make(kMenuPauseToggle);
    case kMenuIdSettings: return make(kMenuSettings);
    case kMenuIdGuide: return make(kMenuGuide);
    case kMenuIdWelcomeTour: return make(kMenuWelcomeTour);
    case kMenuIdQuit: return make(kMenuQuit);
    case kMenuIdPile: return make(kMenuPileToggle);
    case kMenuIdAnimations: return make(kMenuAnimationsToggle);
    case kMenuIdInteractive: return make(kMenuInteractiveToggle);
    case kMenuIdGames: return make(kMenuGamesToggle);
    case kMenuIdMeetings: return make(kMenuMeetingsToggle);
    case kMenuIdSound: return make(kMenuSoundToggle);
    case kMenuIdLightEditor: return make(kMenuLightEditor);
    case kMenuIdRest: return make(kMenuRest);
    case kMenuIdRestThenLock: return make(kMenuRestThenLock);
    case kMenuIdLockNow: return make(kMenuLockNow);
    default: break;
  }
  struct ChoiceRange {
    std::uint16_t first;
    std::uint16_t count;
    MenuAction action;
  };
  static constexpr ChoiceRange kChoices[] = {
      {kMenuIdWeather, kWeatherCount, kMenuWeather},       {kMenuIdAnimals, kAnimalCount, kMenuAnimals},
      {kMenuIdWallpaper, kWallpaperCount, kMenuWallpaper}, {kMenuIdStyle, kStyleCount, kMenuStyle},
      {kMenuIdLayer, kLayerCount, kMenuLayer},             {kMenuIdPace, kPaceCount, kMenuPace},
      {kMenuIdSoundMode, kSoundModeCount, kMenuSoundMode},
  };
  for (const ChoiceRange& r : kChoices)
    if (auto i = offset_in(id, r.first, r.count)) return make(r.action, static_cast<std::uint8_t>(*i));
  if (auto i = offset_in(id, kMenuIdIntensity, std::size(kMenuIntensities)))
    return make(kMenuIntensity, 0, kMenuIntensities[*i]);
  if (auto i = offset_in(id, kMenuIdVolume, std::size(kMenuVolumes))) return make(kMenuVolume, 0, kMenuVolumes[*i]);
  if (auto i = offset_in(id, kMenuIdWeatherVolume, std::size(kMenuLayerVolumes)))
    return make(kMenuWeatherVolume, 0, kMenuLayerVolumes[*i]);
  if (auto i = offset_in(id, kMenuIdLofiVolume, std::size(kMenuLayerVolumes)))
    return make(kMenuLofiVolume, 0, kMenuLayerVolumes[*i]);
  if (auto i = offset_in(id, kMenuIdPreset, kBuiltinPresetCount)) return make(kMenuPreset, 0, 0, *i);
  if (auto i = offset_in(id, kMenuIdUserSetup, kMaxMenuSetups)) return make(kMenuUserSetup, 0, 0, *i);
  return MenuCommand{};
}

std::vector<MenuItem> build_tray_menu(const OptionValues& s, std::span<const Setup> user_setups, bool paused) {
  std::vector<MenuItem> menu;

  std::vector<MenuItem> setups;
  const std::size_t listed = std::min(user_setups.size(), kMaxMenuSetups);
  for (std::size_t i = 0; i < listed; ++i)
    setups.push_back(labelled(static_cast<std::uint16_t>(kMenuIdUserSetup + i), user_setups[i].name,
                              setup_matches(user_setups[i], s)));
  const auto presets = builtin_presets();
  if (listed > 0 && !presets.empty()) setups.push_back(separator());
  for (std::size_t i = 0; i < presets.size(); ++i)
    setups.push_back(labelled(static_cast<std::uint16_t>(kMenuIdPreset + i), presets[i].name,
                              setup_matches(presets[i], s)));
  menu.push_back(submenu(kTextSetups, std::move(setups)));

  std::vector<MenuItem> items;
  append_choices(items, kMenuIdWeather, kTextWeatherOff, kWeatherCount, static_cast<unsigned>(s.weather));
  menu.push_back(submenu(kTextWeather, std::move(items)));
  items = {};
  append_choices(items, kMenuIdAnimals, kTextAnimalsOff, kAnimalCount, static_cast<unsigned>(s.animals));
  menu.push_back(submenu(kTextAnimals, std::move(items)));
  items = {};
  append_choices(items, kMenuIdWallpaper, kTextWallpaperSystem, kWallpaperCount, static_cast<unsigned>(s.wallpaper));
  menu.push_back(submenu(kTextWallpaper, std::move(items)));
  items = {};
  append_steps(items, kMenuIdIntensity, kMenuIntensities, s.intensity);
  menu.push_back(submenu(kTextIntensity, std::move(items)));
  items = {};
  append_choices(items, kMenuIdStyle, kTextEconomy, kStyleCount, static_cast<unsigned>(s.style));
  menu.push_back(submenu(kTextStyle, std::move(items)));
  items = {};
  append_choices(items, kMenuIdLayer, kTextAboveAll, kLayerCount, static_cast<unsigned>(s.layer));
  menu.push_back(submenu(kTextPosition, std::move(items)));

  items = {command(kMenuIdPile, kTextPile, s.pile_taskbar), command(kMenuIdAnimations, kTextAnimations, s.mascot_animations),
           command(kMenuIdInteractive, kTextInteractive, s.mascot_interactive), separator()};
  append_choices(items, kMenuIdPace, kTextPaceCalm, kPaceCount, static_cast<unsigned>(s.mascot_pace));
  menu.push_back(submenu(kTextMascot, std::move(items)));

  items = {command(kMenuIdSound, kTextSoundOn, s.sound_on), separator()};
  append_choices(items, kMenuIdSoundMode, kTextSoundWeather, kSoundModeCount, static_cast<unsigned>(s.sound_mode));
  items.push_back(separator());
  append_steps(items, kMenuIdVolume, kMenuVolumes, s.volume);
  if (s.sound_mode == SoundMode::RainLofi || s.sound_mode == SoundMode::SnowLofi) {
    items.push_back(separator());
    std::vector<MenuItem> layer;
    append_steps(layer, kMenuIdWeatherVolume, kMenuLayerVolumes, s.volume_weather);
    items.push_back(submenu(kTextWeatherVolume, std::move(layer)));
    layer = {};
    append_steps(layer, kMenuIdLofiVolume, kMenuLayerVolumes, s.volume_lofi);
    items.push_back(submenu(kTextLofiVolume, std::move(layer)));
  }
  menu.push_back(submenu(kTextSound, std::move(items)));

  menu.push_back(separator());
  menu.push_back(command(kMenuIdGames, kTextGameMode, s.pause_games));
  menu.push_back(command(kMenuIdMeetings, kTextMeetings, s.pause_meetings));
  menu.push_back(command(kMenuIdLightEditor, kTextLightEditor));
  menu.push_back(submenu(kTextSleepAndLock, {command(kMenuIdRest, kTextRest), command(kMenuIdRestThenLock, kTextRestThenLock),
                                             command(kMenuIdLockNow, kTextLockNow)}));
  menu.push_back(command(kMenuIdPause, paused ? kTextResume : kTextPause));
  menu.push_back(command(kMenuIdSettings, kTextSettings));
  menu.push_back(command(kMenuIdWelcomeTour, kTextWelcomeTour));
  menu.push_back(command(kMenuIdGuide, kTextGuide));
  menu.push_back(separator());
  menu.push_back(command(kMenuIdQuit, kTextQuit));
  return menu;
}

std::string menu_item_text(const MenuItem& item, Language language) {
  return item.text ? std::string(translate(language, *item.text)) : item.label;
}

std::string tray_tooltip(bool paused, Language language) {
  return paused ? std::string(translate(language, kTextPausedTooltip)) : std::string(kTrayTitle);
}

std::size_t notify_text_units(std::u16string_view text, std::size_t field_units) {
  if (field_units == 0) return 0;
  std::size_t n = std::min(text.size(), field_units - 1);
  // Never keep the first half of a surrogate pair without its second.
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return n;
}

}  // namespace velta
