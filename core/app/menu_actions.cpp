#include "core/app/menu_actions.h"

#include "core/settings/config.h"

namespace velta {
namespace {

// Option ids of the keys the menu sets by number.
constexpr std::uint8_t kOptionWeather = 0;
constexpr std::uint8_t kOptionIntensity = 1;
constexpr std::uint8_t kOptionStyle = 4;
constexpr std::uint8_t kOptionLayer = 7;
constexpr std::uint8_t kOptionWallpaper = 19;
constexpr std::uint8_t kOptionPace = 27;
constexpr std::uint8_t kOptionAnimals = 28;
constexpr std::uint8_t kOptionSoundMode = 33;
constexpr std::uint8_t kOptionVolume = 35;
constexpr std::uint8_t kOptionWeatherVolume = 36;
constexpr std::uint8_t kOptionLofiVolume = 37;

// Sets a key by option id when the number is valid for it (a word's index, an integer in its range).
bool set_option(OptionValues& v, std::uint8_t option_id, std::int32_t number) {
  const ConfigKey* key = config_key_for_option(option_id);
  if (!key || !key_value_valid(*key, number)) return false;
  key->set(v, number);
  return true;
}

void turn_sound_on(OptionValues& v) {
  v.sound_on = true;
  if (v.volume == 0) v.volume = kVolumeWhenTurnedOn;
}

}  // namespace

bool is_settings_action(std::uint8_t action) { return action >= kMenuWeather && action <= kMenuLofiVolume; }

std::optional<MenuSettingsChange> menu_settings_change(const MenuCommand& command, const OptionValues& current,
                                                       std::span<const Setup> user_setups) {
  MenuSettingsChange change{current, std::nullopt};
  OptionValues& v = change.values;
  bool ok = true;
  switch (command.action) {
    case kMenuWeather: ok = set_option(v, kOptionWeather, command.choice); break;
    case kMenuAnimals: ok = set_option(v, kOptionAnimals, command.choice); break;
    case kMenuWallpaper: ok = set_option(v, kOptionWallpaper, command.choice); break;
    case kMenuPreset: {
      const auto presets = builtin_presets();
      if (command.index >= presets.size()) return std::nullopt;
      v = apply_setup(presets[command.index], current);
      break;
    }
    case kMenuUserSetup: {
      if (command.index >= user_setups.size()) return std::nullopt;
      const Setup& setup = user_setups[command.index];
      v = apply_setup(setup, current);
      if (setup_keeps_wires(v) && setup.wires && !setup.wires->empty()) change.wires = setup.wires;
      break;
    }
    case kMenuIntensity: ok = set_option(v, kOptionIntensity, command.value); break;
    case kMenuStyle: ok = set_option(v, kOptionStyle, command.choice); break;
    case kMenuLayer: ok = set_option(v, kOptionLayer, command.choice); break;
    case kMenuPileToggle: v.pile_taskbar = !v.pile_taskbar; break;
    case kMenuAnimationsToggle: v.mascot_animations = !v.mascot_animations; break;
    case kMenuInteractiveToggle: v.mascot_interactive = !v.mascot_interactive; break;
    case kMenuGamesToggle: v.pause_games = !v.pause_games; break;
    case kMenuMeetingsToggle: v.pause_meetings = !v.pause_meetings; break;
    case kMenuPace: ok = set_option(v, kOptionPace, command.choice); break;
    case kMenuSoundToggle:
      if (v.sound_on) {
        v.sound_on = false;
      } else {
        turn_sound_on(v);
      }
      break;
    case kMenuSoundMode:
      ok = set_option(v, kOptionSoundMode, command.choice);
      if (ok && !v.sound_on) turn_sound_on(v);
      break;
    case kMenuVolume: ok = set_option(v, kOptionVolume, command.value); break;
    case kMenuWeatherVolume: ok = set_option(v, kOptionWeatherVolume, command.value); break;
    case kMenuLofiVolume: ok = set_option(v, kOptionLofiVolume, command.value); break;
    default: return std::nullopt;
  }
  if (!ok) return std::nullopt;
  return change;
}

}  // namespace velta
