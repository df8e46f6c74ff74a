#pragma once
// The decisions of a settings reload and of applying new settings to the running process: which steps a
// change needs, the balloon text for the reader's warnings, and what "descanso.flag" asks for.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/app/launch.h"
#include "core/settings/config.h"
#include "core/settings/options.h"
#include "core/text/language.h"

namespace velta {

// The steps of applying new settings that depend on what changed. Applying always runs the wallpaper
// step, the guide export and the creature populations besides these.
enum ApplyStep : std::uint32_t {
  kApplyLanguage = 1u << 0,          // idioma
  kApplyDiagnostics = 1u << 1,       // diagnostico
  kApplyStartWithSystem = 1u << 2,   // iniciar_com_windows (only without "--config")
  kApplyPauseRules = 1u << 3,        // descanso_automatico, pausar_em_jogos, pausar_em_reunioes, acao_pausa_app
  kApplyEmptyPiles = 1u << 4,        // tobbo.acumulo turned off
  kApplyResetMascot = 1u << 5,       // tobbo.animacoes turned off
  kApplyReplanMascot = 1u << 6,      // tobbo.ritmo
  kApplyMascotSettings = 1u << 7,    // tobbo.animacoes or tobbo.ritmo
  kApplyWeather = 1u << 8,           // reduzir_na_bateria, raios, estilo, vento, intensidade or clima.tipo
  kApplyParticleAtlas = 1u << 9,     // estilo
  kApplyLayerWindows = 1u << 10,     // posicao.modo (the windows stay while rest mode shows)
  kApplyRebuildMonitors = 1u << 11,  // posicao.monitores
};

std::uint32_t apply_steps(const OptionValues& old_values, const OptionValues& new_values);

// The balloon for the reader's warnings: at most the first three, one line each, in the language. Empty
// when there are none.
inline constexpr std::size_t kMaxProblemLines = 3;
std::string config_problems_text(std::span<const ConfigWarning> warnings, Language language);

// What "descanso.flag" asks for: lock-screen mode for "bloqueio" (trimmed), else rest mode.
LaunchMode rest_flag_mode(std::string_view text);

// The welcome tour's preview of snow with fairy lights starts the mascot shovelling.
bool preview_wants_shovel(const OptionValues& preview);
inline constexpr std::uint8_t kShovelAnimation = 0;  // "pa"
inline constexpr float kShovelDelaySeconds = 0.25f;

}  // namespace velta
