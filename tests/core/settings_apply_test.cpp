// The decisions of applying new settings: the steps a change runs, the creatures' economy flag, the
// problem balloon's text and the rest flag.
#include <gtest/gtest.h>

#include <functional>

#include "core/app/settings_apply.h"

namespace velta {
namespace {

struct StepCase {
  const char* name;
  std::function<void(OptionValues&)> change;
  std::uint32_t steps;
};

TEST(SettingsApply, StepsFollowTheChangedKeys) {
  const StepCase cases[] = {
      {"nothing", [](OptionValues&) {}, 0},
      {"only the sound leaves windows, atlases and weather alone",
       [](OptionValues& v) {
         v.sound_on = true;
         v.volume = 10;
         v.sound_mode = SoundMode::Lofi;
         v.lofi_track = LofiTrack::Lofi2;
       },
       0},
      {"language", [](OptionValues& v) { v.language = LanguageChoice::Fr; }, kApplyLanguage},
      {"diagnostics", [](OptionValues& v) { v.diagnostics = true; }, kApplyDiagnostics},
      {"start with the system", [](OptionValues& v) { v.start_with_system = true; }, kApplyStartWithSystem},
      {"rest after idle", [](OptionValues& v) { v.rest_auto = true; }, kApplyPauseRules},
      {"games", [](OptionValues& v) { v.pause_games = false; }, kApplyPauseRules},
      {"meetings", [](OptionValues& v) { v.pause_meetings = false; }, kApplyPauseRules},
      {"pause action", [](OptionValues& v) { v.pause_action = PauseAction::MuteOnly; }, kApplyPauseRules},
      {"pile off", [](OptionValues& v) { v.pile_taskbar = false; }, kApplyEmptyPiles},
      {"animations off", [](OptionValues& v) { v.mascot_animations = false; },
       kApplyResetMascot | kApplyMascotSettings},
      {"pace", [](OptionValues& v) { v.mascot_pace = MascotPace::Lively; }, kApplyReplanMascot | kApplyMascotSettings},
      {"weather kind", [](OptionValues& v) { v.weather = WeatherKind::Snow; }, kApplyWeather},
      {"intensity", [](OptionValues& v) { v.intensity = 150; }, kApplyWeather},
      {"wind", [](OptionValues& v) { v.wind = Wind::Calm; }, kApplyWeather},
      {"lightning", [](OptionValues& v) { v.lightning = false; }, kApplyWeather},
      {"battery reduction", [](OptionValues& v) { v.reduce_on_battery = false; }, kApplyWeather},
      {"style", [](OptionValues& v) { v.style = VisualStyle::Realistic; }, kApplyWeather | kApplyParticleAtlas},
      {"layer", [](OptionValues& v) { v.layer = ScreenLayer::AboveAll; }, kApplyLayerWindows},
      {"monitors", [](OptionValues& v) { v.monitors = MonitorChoice::PrimaryOnly; }, kApplyRebuildMonitors},
      {"full-screen pause alone needs no step", [](OptionValues& v) { v.pause_fullscreen = false; }, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    OptionValues changed = default_options();
    c.change(changed);
    EXPECT_EQ(apply_steps(default_options(), changed), c.steps);
  }
  // Turning the pile or the animations on again needs neither the emptying nor the reset.
  OptionValues off = default_options();
  off.pile_taskbar = off.mascot_animations = false;
  EXPECT_EQ(apply_steps(off, default_options()), kApplyMascotSettings);
}

TEST(SettingsApply, ProblemBalloonText) {
  const ConfigWarning syntax{4, "erro de sintaxe", std::nullopt, true};
  EXPECT_EQ(config_problems_text(std::vector<ConfigWarning>{syntax}, Language::En), "Line 4: syntax error");

  std::vector<ConfigWarning> bad;
  for (const char* key : {"volume", "volume_clima", "volume_lofi", "modo"})
    bad.push_back({std::nullopt, "", ConfigWarning::Field{"som", key}, false});
  bad[1].line = 12;
  EXPECT_EQ(config_problems_text(bad, Language::En),
            "som.volume: invalid value, using the default\n"
            "Line 12: som.volume_clima: invalid value, using the default\n"
            "som.volume_lofi: invalid value, using the default");

  const ConfigWarning other{std::nullopt, "outra coisa", std::nullopt, false};
  EXPECT_EQ(config_problems_text(std::vector<ConfigWarning>{other}, Language::En), "outra coisa");
  EXPECT_EQ(config_problems_text({}, Language::En), "");
  EXPECT_NE(config_problems_text(std::vector<ConfigWarning>{syntax}, Language::Pt), "Line 4: syntax error");
}

TEST(SettingsApply, RestFlagAndPreview) {
  EXPECT_EQ(rest_flag_mode("bloqueio"), LaunchMode::LockScreen);
  EXPECT_EQ(rest_flag_mode(" bloqueio\r\n"), LaunchMode::LockScreen);
  EXPECT_EQ(rest_flag_mode("descanso"), LaunchMode::Rest);
  EXPECT_EQ(rest_flag_mode(""), LaunchMode::Rest);
  EXPECT_EQ(rest_flag_mode("Bloqueio"), LaunchMode::Rest);

  OptionValues v = default_options();
  v.weather = WeatherKind::Snow;
  EXPECT_FALSE(preview_wants_shovel(v));
  v.fairy_lights = FairyLights::Colorful;
  EXPECT_TRUE(preview_wants_shovel(v));
  v.weather = WeatherKind::Autumn;
  EXPECT_FALSE(preview_wants_shovel(v));
}

}  // namespace
}  // namespace velta
