#include "core/app/settings_apply.h"

#include <algorithm>

#include "core/settings/side_files.h"
#include "core/text/translate.h"
#include "core/text/white_space.h"

namespace velta {
namespace {

constexpr TextId kTextSyntaxError = 231;
constexpr TextId kTextInvalidValue = 232;
constexpr TextId kTextLine = 233;
constexpr TextId kTextUnreadable = 234;

}  // namespace

std::uint32_t apply_steps(const OptionValues& o, const OptionValues& n) {
  std::uint32_t steps = 0;
  if (o.language != n.language) steps |= kApplyLanguage;
  if (o.diagnostics != n.diagnostics) steps |= kApplyDiagnostics;
  if (o.start_with_system != n.start_with_system) steps |= kApplyStartWithSystem;
  if (o.rest_auto != n.rest_auto || o.pause_games != n.pause_games || o.pause_meetings != n.pause_meetings ||
      o.pause_action != n.pause_action)
    steps |= kApplyPauseRules;
  if (o.pile_taskbar && !n.pile_taskbar) steps |= kApplyEmptyPiles;
  if (o.mascot_animations && !n.mascot_animations) steps |= kApplyResetMascot;
  if (o.mascot_pace != n.mascot_pace) steps |= kApplyReplanMascot;
  if (o.mascot_animations != n.mascot_animations || o.mascot_pace != n.mascot_pace) steps |= kApplyMascotSettings;
  if (o.reduce_on_battery != n.reduce_on_battery || o.lightning != n.lightning || o.style != n.style ||
      o.wind != n.wind || o.intensity != n.intensity || o.weather != n.weather)
    steps |= kApplyWeather;
  if (o.style != n.style) steps |= kApplyParticleAtlas;
  if (o.layer != n.layer) steps |= kApplyLayerWindows;
  if (o.monitors != n.monitors) steps |= kApplyRebuildMonitors;
  return steps;
}

std::string config_problems_text(std::span<const ConfigWarning> warnings, Language language) {
  std::string out;
  const std::size_t n = std::min(warnings.size(), kMaxProblemLines);
  for (std::size_t i = 0; i < n; ++i) {
    const ConfigWarning& w = warnings[i];
    std::string message;
    if (w.is_unreadable) {
      message = translate(language, kTextUnreadable);
    } else if (w.is_syntax_error) {
      message = translate(language, kTextSyntaxError);
    } else if (w.field) {
      message = w.field->section + "." + w.field->key + ": " + std::string(translate(language, kTextInvalidValue));
    } else {
      message = w.message;
    }
    if (i > 0) out += '\n';
    if (w.line) {
      out += translate_with_count(language, kTextLine, *w.line);
      out += ' ';
    }
    out += message;
  }
  return out;
}

LaunchMode rest_flag_mode(std::string_view text) {
  return trim_white_space(text) == kRestFlagLock ? LaunchMode::LockScreen : LaunchMode::Rest;
}

bool preview_wants_shovel(const OptionValues& preview) {
  return preview.weather == WeatherKind::Snow && preview.fairy_lights != FairyLights::Off;
}

}  // namespace velta
