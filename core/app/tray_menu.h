#pragma once
// The tray icon's menu as a model: the items, their ids, labels (a text number or a text shown as it is)
// and check marks, built from the current settings and the user's setups; the decoding of a chosen item id
// into a MenuCommand; and the texts of the tooltip. The Windows program turns the model into popup menus
// and hands the decoded command to the event dispatcher.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/options.h"
#include "core/settings/setups.h"
#include "core/text/language.h"

namespace velta {

// The actions of the tray menu (and of the tray's left click, which is action 0).
enum MenuAction : std::uint8_t {
  kMenuPauseToggle = 0,
  kMenuWeather = 1,          // choice: clima.tipo
  kMenuAnimals = 2,          // choice: animais.tipo
  kMenuWallpaper = 3,        // choice: visual.wallpaper
  kMenuPreset = 4,           // index: a built-in preset
  kMenuUserSetup = 5,        // index: a setup of "setups.toml"
  kMenuIntensity = 6,        // value: clima.intensidade
  kMenuStyle = 7,            // choice: visual.estilo
  kMenuLayer = 8,            // choice: posicao.modo
  kMenuPileToggle = 9,       // tobbo.acumulo
  kMenuAnimationsToggle = 10,   // tobbo.animacoes
  kMenuInteractiveToggle = 11,  // tobbo.interativo
  kMenuGamesToggle = 12,     // sistema.pausar_em_jogos
  kMenuMeetingsToggle = 13,  // sistema.pausar_em_reunioes
  kMenuPace = 14,            // choice: tobbo.ritmo
  kMenuSoundToggle = 15,     // som.ligado
  kMenuSoundMode = 16,       // choice: som.modo
  kMenuVolume = 17,          // value: som.volume
  kMenuWeatherVolume = 18,   // value: som.volume_clima
  kMenuLofiVolume = 19,      // value: som.volume_lofi
  kMenuLightEditor = 20,
  kMenuRest = 21,
  kMenuRestThenLock = 22,
  kMenuLockNow = 23,
  kMenuSettings = 24,
  kMenuWelcomeTour = 25,
  kMenuGuide = 26,
  kMenuQuit = 27,
  kMenuNone = 255,
};

// A decoded menu item; the same 16-byte shape as a SystemEvent.
struct MenuCommand {
  std::uint8_t action = kMenuNone;
  std::uint8_t choice = 0;
  std::uint16_t value = 0;
  std::uint64_t index = 0;

  bool operator==(const MenuCommand&) const = default;
};
static_assert(sizeof(MenuCommand) == 16);

// The command of a menu item id; kMenuNone for an id that names no item.
MenuCommand decode_menu_command(std::uint32_t item_id);

// The item ids of the menu.
inline constexpr std::uint16_t kMenuIdPause = 100;
inline constexpr std::uint16_t kMenuIdWeather = 110;     // + clima.tipo 0..6
inline constexpr std::uint16_t kMenuIdIntensity = 120;   // + the step 0..4
inline constexpr std::uint16_t kMenuIdStyle = 130;       // + 0..1
inline constexpr std::uint16_t kMenuIdLayer = 140;       // + 0..1
inline constexpr std::uint16_t kMenuIdSettings = 150;
inline constexpr std::uint16_t kMenuIdGuide = 151;
inline constexpr std::uint16_t kMenuIdWelcomeTour = 153;
inline constexpr std::uint16_t kMenuIdQuit = 160;
inline constexpr std::uint16_t kMenuIdPile = 170;
inline constexpr std::uint16_t kMenuIdAnimations = 171;
inline constexpr std::uint16_t kMenuIdInteractive = 172;
inline constexpr std::uint16_t kMenuIdGames = 173;
inline constexpr std::uint16_t kMenuIdMeetings = 174;
inline constexpr std::uint16_t kMenuIdPace = 180;        // + 0..2
inline constexpr std::uint16_t kMenuIdSound = 190;
inline constexpr std::uint16_t kMenuIdVolume = 200;      // + the step 0..4
inline constexpr std::uint16_t kMenuIdSoundMode = 210;   // + 0..5
inline constexpr std::uint16_t kMenuIdLightEditor = 220;
inline constexpr std::uint16_t kMenuIdRest = 221;
inline constexpr std::uint16_t kMenuIdRestThenLock = 222;
inline constexpr std::uint16_t kMenuIdLockNow = 223;
inline constexpr std::uint16_t kMenuIdAnimals = 230;     // + animais.tipo 0..6
inline constexpr std::uint16_t kMenuIdWallpaper = 250;   // + visual.wallpaper 0..13
inline constexpr std::uint16_t kMenuIdWeatherVolume = 270;  // + the step 0..4
inline constexpr std::uint16_t kMenuIdLofiVolume = 280;     // + the step 0..4
inline constexpr std::uint16_t kMenuIdPreset = 300;      // + the preset's index
inline constexpr std::uint16_t kMenuIdUserSetup = 340;   // + the setup's index, below kMaxMenuSetups
// The user's setups the menu lists at most (the first ones of "setups.toml").
inline constexpr std::size_t kMaxMenuSetups = 64;

// The values the menu's steps set.
inline constexpr std::uint16_t kMenuIntensities[] = {25, 50, 100, 150, 200};
inline constexpr std::uint8_t kMenuVolumes[] = {20, 40, 60, 80, 100};
inline constexpr std::uint8_t kMenuLayerVolumes[] = {0, 25, 50, 75, 100};

struct MenuItem {
  enum class Kind : std::uint8_t { Command, Separator, Submenu };
  Kind kind = Kind::Command;
  std::uint16_t id = 0;         // Command: the item id
  std::optional<TextId> text;   // the label's text number in the catalogue
  std::string label;            // without a text number: the label as it is shown (names, percentages)
  bool checked = false;
  std::vector<MenuItem> items;  // Submenu: its items

  bool operator==(const MenuItem&) const = default;
};

// The menu, top to bottom, for the current settings, the user's setups (in file order) and the paused flag.
std::vector<MenuItem> build_tray_menu(const OptionValues& settings, std::span<const Setup> user_setups, bool paused);
// The label of an item (or the title of a submenu) in a language.
std::string menu_item_text(const MenuItem& item, Language language);

// The tooltip and the title of every balloon but those about the settings file.
inline constexpr std::string_view kTrayTitle = "Velta";
inline constexpr TextId kTextPausedTooltip = 224;    // "Velta (paused)"
inline constexpr TextId kTextSettingsBalloonTitle = 225;  // "Velta: settings"
// The tooltip for the paused flag in a language.
std::string tray_tooltip(bool paused, Language language);

// The notification data's text fields, in UTF-16 units with the terminator.
inline constexpr std::size_t kTooltipUnits = 128;
inline constexpr std::size_t kBalloonTitleUnits = 64;
inline constexpr std::size_t kBalloonTextUnits = 256;
// How many units of the text fit a field of that many units with its terminator, without splitting a
// surrogate pair.
std::size_t notify_text_units(std::u16string_view text, std::size_t field_units);

}  // namespace velta
