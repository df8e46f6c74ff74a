#pragma once
// What one monitor's surface draws in one frame. The frame driver fills it from the monitor's scene and
// the application state; `draw_frame` (frame.h) draws it layer by layer. It refers to lists that the
// scene and the application own and lives only for the draw call. Coordinates are device pixels of the
// monitor's surface, y downward.
//
// The layers' records (decorations, window ledges and drips, the mascot's debris, sparks and snowballs,
// the wire editor, the six creature scenes) are referred to by pointer: absent means the layer is not
// drawn.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/canvas/geometry.h"
#include "core/draw/decorations/decorations_drawing.h"
#include "core/draw/mascot/mascot_drawing.h"
#include "core/draw/piles/pile_drawing.h"
#include "core/settings/options.h"
#include "core/sim/creatures/butterflies.h"
#include "core/sim/creatures/fish_school.h"
#include "core/sim/creatures/jellyfish.h"
#include "core/sim/creatures/kitten_scene.h"
#include "core/sim/creatures/koi_pond.h"
#include "core/sim/creatures/songbirds.h"
#include "core/sim/decorations/wire_editor.h"
#include "core/sim/mascot/mascot.h"
#include "core/sim/mascot/snowballs.h"
#include "core/sim/mascot/sparks.h"
#include "core/sim/piles/pile.h"
#include "core/sim/piles/surfaces.h"
#include "core/sim/weather/lightning.h"
#include "core/sim/weather/weather.h"

namespace velta {

// The rest-mode column of texts (UTF-8), made by the rest mode every frame while it shows.
struct RestTexts {
  std::string clock;    // "14:05"
  std::string seconds;  // ":09"
  std::string date;
  std::string pill;     // empty: no pill
  std::string hint;
};

// FrameScene::backdrop_index when absent (FrameScene::debris_kind: kNoDebris, pile_drawing.h).
inline constexpr std::uint8_t kNoBackdrop = 255;

struct FrameScene {
  // Rest mode: the backdrop and the texts are drawn only while `rest` is given.
  const RestTexts* rest = nullptr;
  bool clock_shown = false;                  // descanso_relogio
  std::uint8_t backdrop_index = kNoBackdrop;  // the picture's cache key
  std::string_view backdrop_path;            // the picture's file; empty: none
  float backdrop_opacity = 0;                // rest-mode dimming
  float text_opacity = 0;                    // rest-mode fade 0..1
  double time = 0;                           // the application clock, seconds
  bool lock = false;                         // rest mode ends with a lock: padlock, darker veil

  const DecorationsFrame* decorations = nullptr;  // absent: no decorations (the frozen scene's tag -1)

  // The mascot's thrown particles, on the mascot's monitor only.
  const std::vector<MascotParticle>* debris = nullptr;
  float debris_baseline = 0;  // the taskbar top
  float debris_scale = 1;
  std::uint8_t debris_kind = kNoDebris;  // the pile kind of the mascot's monitor (0 while empty); 255 none

  PileOutline pile;

  const OptionValues* settings = nullptr;  // the settings in force; a frame without them draws nothing

  std::span<const ParticleSprite> particles;
  const LightningBolt* lightning = nullptr;  // present while a bolt shows
  float lightning_brightness = 0;

  // Window-top and desktop-icon piles and the drops falling from them.
  const std::vector<LedgePile>* ledges = nullptr;
  const std::vector<Drip>* drips = nullptr;
  float ledge_scale = 1;

  // Pointer effects, on the mascot's monitor only.
  const std::vector<Spark>* sparks = nullptr;
  const std::vector<Snowball>* snowballs = nullptr;

  const WireEditorState* wire_editor = nullptr;  // while the editor runs, on its monitor

  // Only the scene chosen by animais.tipo is given, and none while the scene is frozen.
  const KoiPond* koi = nullptr;
  const JellyfishScene* jellyfish = nullptr;
  const BirdFlock* songbirds = nullptr;
  const ButterflyScene* butterflies = nullptr;
  const KittenScene* kitten = nullptr;
  const FishSchool* fish_school = nullptr;

  MascotFrame mascot;

  float particle_opacity = 1;  // opacidade / 100
  float width = 0;             // the monitor rectangle's size
  float height = 0;
  float scale = 1;             // the monitor's DPI scale
};

}  // namespace velta
