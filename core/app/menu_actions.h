#pragma once
// What a tray-menu command does to the settings: the new record for the actions that change a setting
// (1..19), and the custom wires a user setup brings along. The event dispatcher saves and applies it.
#include <cstdint>
#include <optional>
#include <span>

#include "core/app/tray_menu.h"
#include "core/settings/light_wires.h"
#include "core/settings/options.h"
#include "core/settings/setups.h"

namespace velta {

// Actions 1..19 change a copy of the settings; the others act at once.
bool is_settings_action(std::uint8_t action);

// The volume a sound that is turned on gets when its volume is 0.
inline constexpr std::uint8_t kVolumeWhenTurnedOn = 20;

struct MenuSettingsChange {
  OptionValues values;
  // A user setup's wires, to be written to "fios.toml" and given to every scene: present only when the
  // new values have the lights on at "personalizado" and the setup has wires.
  std::optional<WireList> wires;
};

// The settings after the command. Absent for a command that is no settings action, a choice out of range
// and an index of a preset or user setup that no longer exists (the file changed since the menu was
// built). Choosing what is already set gives the same record, which the caller does not save.
std::optional<MenuSettingsChange> menu_settings_change(const MenuCommand& command, const OptionValues& current,
                                                       std::span<const Setup> user_setups);

}  // namespace velta
