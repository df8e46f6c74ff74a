#pragma once
// The settings record: one field per key of "config.toml". Word keys hold the index of their word (the
// enumerations below list the words in order); integers and on/off keys are bytes, the intensity is 16 bits,
// the frame-rate limit is optional. A plain value, copied freely.
#include <cstdint>
#include <optional>

#include "core/text/language.h"

namespace velta {

// clima.tipo
enum class WeatherKind : std::uint8_t { Off, LightRain, HeavyRain, Storm, Snow, Autumn, Starfall };
// clima.vento
enum class Wind : std::uint8_t { Calm, Breeze, Strong };
// visual.estilo
enum class VisualStyle : std::uint8_t { Economy, Realistic };
// visual.paleta_chuva
enum class RainPalette : std::uint8_t { Blue, Neon, Silver };
// visual.paleta_folhas
enum class LeafPalette : std::uint8_t { Autumn, Sakura, Green };
// visual.paleta_neve
enum class SnowPalette : std::uint8_t { White, Bluish, Golden };
// visual.paleta_estrelas
enum class StarPalette : std::uint8_t { Classic, Aurora, Rose };
// visual.tamanho_particula
enum class ParticleSize : std::uint8_t { Delicate, Standard, Bold };
// visual.pisca_pisca
enum class FairyLights : std::uint8_t { Off, WarmWhite, Colorful };
// visual.posicao_pisca_pisca
enum class FairyLightsPosition : std::uint8_t { Top, Taskbar, Custom };
// visual.wallpaper
enum class WallpaperChoice : std::uint8_t {
  System, Automatic, NeonRain, ElectricStorm, GoldenWinter, IceBlue, SakuraAutumn, ClassicAutumn,
  KoiPond, Jellyfish, Songbirds, Butterflies, KittenFrog, NeonSchool
};
// posicao.modo
enum class ScreenLayer : std::uint8_t { AboveAll, Desktop };
// posicao.monitores
enum class MonitorChoice : std::uint8_t { All, PrimaryOnly };
// sistema.acao_pausa_app
enum class PauseAction : std::uint8_t { PauseAll, MuteOnly };
// sistema.idioma: LanguageChoice, with the languages (core/text/language.h)
// tobbo.ritmo
enum class MascotPace : std::uint8_t { Calm, Normal, Lively };
// animais.tipo
enum class AnimalKind : std::uint8_t { Off, Koi, Jellyfish, Songbirds, Butterflies, Kitten, NeonSchool };
// som.modo
enum class SoundMode : std::uint8_t { Weather, Rain, Snow, Lofi, RainLofi, SnowLofi };
// som.faixa_lofi
enum class LofiTrack : std::uint8_t { Sequence, Lofi1, Lofi2, Lofi3 };

// Fields are listed in settings-file order; the comment gives section.key and the option id.
struct OptionValues {
  // [clima]
  WeatherKind weather = WeatherKind::LightRain;         // clima.tipo (0)
  std::uint16_t intensity = 100;                        // clima.intensidade (1), 10..200 percent
  Wind wind = Wind::Breeze;                             // clima.vento (2)
  // [visual]
  VisualStyle style = VisualStyle::Economy;             // visual.estilo (4)
  std::uint8_t opacity = 80;                            // visual.opacidade (5), 20..100
  bool lightning = true;                                // visual.raios (3)
  std::optional<std::uint8_t> fps_limit;                // visual.fps (6): absent = automatic, else 15/30/60
  RainPalette rain_palette = RainPalette::Blue;         // visual.paleta_chuva (9)
  LeafPalette leaf_palette = LeafPalette::Autumn;       // visual.paleta_folhas (11)
  SnowPalette snow_palette = SnowPalette::White;        // visual.paleta_neve (10)
  StarPalette star_palette = StarPalette::Classic;      // visual.paleta_estrelas (12)
  ParticleSize particle_size = ParticleSize::Standard;  // visual.tamanho_particula (13)
  FairyLights fairy_lights = FairyLights::Off;          // visual.pisca_pisca (14)
  FairyLightsPosition fairy_lights_position = FairyLightsPosition::Top;  // visual.posicao_pisca_pisca (15)
  bool garland = false;                                 // visual.guirlanda (16)
  bool fireflies = false;                               // visual.vagalumes (17)
  bool glass_drops = false;                             // visual.gotas_vidro (18)
  WallpaperChoice wallpaper = WallpaperChoice::System;  // visual.wallpaper (19)
  // [posicao]
  ScreenLayer layer = ScreenLayer::Desktop;             // posicao.modo (7)
  MonitorChoice monitors = MonitorChoice::All;          // posicao.monitores (8)
  // [sistema]
  bool pause_fullscreen = true;                         // sistema.pausar_tela_cheia (40)
  bool pause_games = true;                              // sistema.pausar_em_jogos (41)
  bool pause_meetings = true;                           // sistema.pausar_em_reunioes (42)
  PauseAction pause_action = PauseAction::PauseAll;     // sistema.acao_pausa_app (43)
  bool reduce_on_battery = true;                        // sistema.reduzir_na_bateria (44)
  bool start_with_system = false;                       // sistema.iniciar_com_windows (39)
  bool diagnostics = false;                             // sistema.diagnostico (45)
  LanguageChoice language = LanguageChoice::Automatic;  // sistema.idioma (38)
  bool rest_auto = false;                               // sistema.descanso_automatico (46)
  std::uint8_t rest_minutes = 5;                        // sistema.descanso_minutos (47), 1..60
  bool lock_on_wake = false;                            // sistema.bloquear_ao_acordar (50)
  bool rest_clock = true;                               // sistema.descanso_relogio (49)
  std::uint8_t rest_dimming = 75;                       // sistema.descanso_escurecimento (48), 20..100
  bool lock_screen_wallpaper = false;                   // sistema.wallpaper_tela_bloqueio (51)
  // [tobbo]
  bool pile_taskbar = true;                             // tobbo.acumulo (20)
  bool pile_windows = true;                             // tobbo.acumulo_janelas (21)
  bool pile_icons = true;                               // tobbo.acumulo_icones (22)
  bool shake_windows = true;                            // tobbo.chacoalho_janelas (23)
  bool pile_decorations = true;                         // tobbo.decoracoes_acumulo (24)
  bool mascot_animations = true;                        // tobbo.animacoes (25)
  bool mascot_interactive = true;                       // tobbo.interativo (26)
  MascotPace mascot_pace = MascotPace::Normal;          // tobbo.ritmo (27)
  // [animais]
  AnimalKind animals = AnimalKind::Off;                 // animais.tipo (28)
  std::uint8_t animal_count = 7;                        // animais.quantidade (29), 2..15
  bool lily_pads = true;                                // animais.vitorias_regias (30)
  bool animals_interactive = true;                      // animais.interativo (31)
  // [som]
  bool sound_on = false;                                // som.ligado (32)
  SoundMode sound_mode = SoundMode::Weather;            // som.modo (33)
  LofiTrack lofi_track = LofiTrack::Sequence;           // som.faixa_lofi (34)
  std::uint8_t volume = 50;                             // som.volume (35), 0..100
  std::uint8_t volume_weather = 100;                    // som.volume_clima (36), 0..100
  std::uint8_t volume_lofi = 100;                       // som.volume_lofi (37), 0..100

  bool operator==(const OptionValues&) const = default;
};

}  // namespace velta
