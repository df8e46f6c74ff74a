#pragma once
// The command line of velta.exe: which of the four roles the process plays, the mode it asks for, the
// settings-file override and the one-run content switches. Pure: the caller splits the command line
// (split_command_line) and carries out what the record says.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/options.h"

namespace velta {

// The mode asked for on the command line.
enum class LaunchMode : std::uint8_t { Rest = 0, LockScreen = 1, None = 2 };

enum class ProcessRole : std::uint8_t {
  Animation,       // the default: the animation process
  LockNow,         // "--travar-agora": lock the workstation and exit
  WelcomeTour,     // "--boas-vindas"
  SettingsWindow,  // "--configurar"
};

// A switch that changes the loaded settings for this run only; the value is the argument after it.
enum class ContentSwitch : std::uint8_t {
  PileLevel,   // "--acumulo"
  Mascot,      // "--tobbo"
  Layer,       // "--modo"
  Weather,     // "--clima"
  Animals,     // "--animal"
  Wallpaper,   // "--wallpaper"
  Setup,       // "--setup"
  Style,       // "--estilo"
  Volume,      // "--som"
  Intensity,   // "--intensidade"
};

struct ContentArg {
  ContentSwitch kind;
  std::string value;
  bool operator==(const ContentArg&) const = default;
};

struct LaunchArgs {
  // The path after the first "--config" that has one.
  std::optional<std::string> config_path;
  LaunchMode mode = LaunchMode::None;
  bool lock_now = false;
  bool welcome_tour = false;     // some argument is "--boas-vindas"
  bool settings_window = false;  // some argument is "--configurar"
  // One of the switches that keep the welcome tour from starting stands among the arguments.
  bool tour_suppressed = false;
  // Every (content switch, next argument) pair, in command-line order.
  std::vector<ContentArg> content;
};

// args[0] is the program; the switches are read from args[1] on.
LaunchArgs parse_launch_args(std::span<const std::string> args);

// The role, in order of precedence: lock now, welcome tour, settings window, animation.
ProcessRole launch_role(const LaunchArgs& launch);

// What a start does when another animation process already holds the single-instance mutex.
enum class SecondStartAction : std::uint8_t { RunSettingsWindow, RequestRest, RequestLock };
SecondStartAction second_start_action(const LaunchArgs& launch);

// Whether the animation process starts the welcome tour as a child process.
bool should_launch_tour(const LaunchArgs& launch, bool tour_completed);

// What the content switches ask for besides the settings record.
struct LaunchContent {
  std::optional<float> pile_level;       // start level of the taskbar piles, 0..1
  std::uint8_t mascot_request = 255;     // AnimationKind asked for by "--tobbo", 255 none
};

// Replaces the values of the named setup in the record and says whether a setup matched.
using SetupApplier = std::function<bool(std::string_view name, OptionValues& values)>;

// Applies the content switches to the loaded record in their order, so a later one wins. "--setup" is
// handed to apply_setup with its value as written.
LaunchContent apply_content_switches(const LaunchArgs& launch, OptionValues& values,
                                     const SetupApplier& apply_setup);

// The words of the value-taking switches, exposed for tests: the index the value selects, or absent.
std::optional<std::uint8_t> wallpaper_switch_value(std::string_view value);
// "--som": an unsigned decimal with an optional "+", at most 100.
std::optional<std::uint8_t> volume_switch_value(std::string_view value);
// "--intensidade": an unsigned decimal with an optional "+", 10..200.
std::optional<std::uint16_t> intensity_switch_value(std::string_view value);
// "--acumulo": a decimal number 0..100 as a level 0..1.
std::optional<float> pile_switch_value(std::string_view value);

}  // namespace velta
