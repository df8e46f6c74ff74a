#pragma once
// What one monitor's surface draws in one frame. The frame driver fills it from the monitor's scene and
// the application state; `draw_frame` (frame.h) draws it layer by layer. It refers to lists that the
// scene and the application own and lives only for the draw call. Coordinates are device pixels of the
// monitor's surface, y downward.
//
// The records of modules that join later (decorations, window ledges and drips, the mascot's debris,
// sparks and snowballs, the wire editor, the six creature scenes) are only declared here and referred
// to by pointer: absent means the layer is not drawn.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/draw/geometry.h"
#include "core/settings/options.h"
#include "core/sim/piles/pile.h"
#include "core/sim/weather/lightning.h"
#include "core/sim/weather/weather.h"

namespace velta {

struct DecorationsFrame;
struct LedgePile;
struct Drip;
struct MascotParticle;
struct Spark;
struct Snowball;
struct WireEditorState;
struct KoiPond;
struct JellyfishScene;
struct BirdFlock;
struct ButterflyScene;
struct KittenScene;
struct FishSchool;

// The rest-mode column of texts (UTF-8), made by the rest mode every frame while it shows.
struct RestTexts {
  std::string clock;    // "14:05"
  std::string seconds;  // ":09"
  std::string date;
  std::string pill;     // empty: no pill
  std::string hint;
};

// The taskbar pile as the drawing takes it. Kind none (255) while the pile's fill is 0.
struct PileOutline {
  std::span<const PilePoint> points;  // (x, height above the baseline), sorted by x
  float width = 0;                    // the pile's columns x 8 x scale
  float baseline = 0;                 // the taskbar top
  float wave_phase = 0;
  std::uint32_t revision = 0;
  std::uint8_t kind = kPileNone;  // 0 snow, 1 water, 2 leaves, 255 none
};

// MascotFrame::facing and ::hat when there is no mascot.
inline constexpr std::uint8_t kNoMascot = 2;

// The mascot in this frame: where its cell lies in the mascot atlas and where and how it stands.
struct MascotFrame {
  Rect source;             // the atlas cell, sheet pixels
  Point hat_anchor;        // cell pixels (`mascot_hat_anchor`)
  float x = 0;             // centre
  float bottom = 0;        // the taskbar top minus the pile height under x (`pile_height_under`)
  float height_above_ground = 0;  // positive while in the air
  float scale_x = 1;
  float scale_y = 1;
  float angle = 0;         // radians
  float displayed_height = 0;  // 72 x scale
  float foot_offset = 0;   // cell pixels below the bottom
  std::uint8_t facing = kNoMascot;  // 1 mirrored, 0 as drawn, 2 no mascot
  std::uint8_t hat = kNoMascot;     // 1 with the winter hat, 0 without, 2 no mascot
};

// FrameScene::debris_kind and ::backdrop_index when absent.
inline constexpr std::uint8_t kNoDebris = 255;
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

// The winter hat's anchor in the mascot cell, cell pixels.
Point mascot_hat_anchor(std::uint32_t cell) noexcept;

// Whether the mascot wears the hat: while it snows with the pile decorations on.
bool mascot_wears_hat(const OptionValues& settings) noexcept;

// The height of the pile column under x: column floor(x / max(8 x pile scale, 1)), negative x giving
// column 0; 0 beyond the pile's columns.
float pile_height_under(std::span<const float> column_heights, float pile_scale, float x) noexcept;

// The pile as the drawing takes it, with the taskbar top as its baseline.
PileOutline pile_outline(const Accumulation& pile, float baseline) noexcept;

}  // namespace velta
