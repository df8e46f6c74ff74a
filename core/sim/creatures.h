#pragma once
// The creature scenes of one monitor and what they share: every MonitorScene holds all six records in a
// CreatureScenes; only the one chosen by animais.tipo is fitted to the monitor, stepped, fed the pointer
// and drawn, and the others keep their state. This file is the one dispatch by the chosen kind.
//
// A creature module joins with, in its own files: its record (owning its creatures, effects, Rng, size,
// scale, reduced flag and sound flags) with set_population, resize_scene and spawn_missing; a step taking
// its clamped dt and the obstacles; a pointer handler; its mascot reaction; and its drawing. Here it adds
// a member to CreatureScenes and a case to each switch in creatures.cpp.
#include <cstdint>
#include <span>

#include "core/geometry/desktop_geometry.h"
#include "core/settings/options.h"
#include "core/sim/fish_school.h"
#include "core/sim/butterflies.h"
#include "core/sim/jellyfish.h"
#include "core/sim/kitten_scene.h"
#include "core/sim/koi_pond.h"
#include "core/sim/songbirds.h"

namespace velta {

struct SceneSeeds;
struct SparkList;
struct FrameScene;
class SoundEventSet;

struct CreatureScenes {
  KoiPond koi;
  JellyfishScene jellyfish;
  KittenScene kitten;
  FishSchool fish;
  BirdFlock songbirds;
  ButterflyScene butterflies;
};

// Each record with its own generator.
CreatureScenes make_creature_scenes(const SceneSeeds& seeds);

// What every record's set_population takes: animais.quantidade, animais.vitorias_regias and the reduced
// flag (the economy style, or on battery with reduction on battery on).
struct CreaturePopulation {
  std::uint8_t density = 7;
  bool lily_pads = true;
  bool reduced = false;
};
CreaturePopulation creature_population(const OptionValues& settings, bool on_battery);

// All six records get the population, chosen or not.
void set_creature_populations(CreatureScenes& creatures, const CreaturePopulation& population);

// The monitor as the chosen scene is fitted to it: the scene's size, the top of its bottom taskbar (the
// koi and the jellyfish do not use it) and its DPI scale.
struct CreatureSurface {
  float width = 0;
  float height = 0;
  float taskbar_top = 0;
  float scale = 1;
};
// resize_scene of the chosen record only (nothing for Off).
void fit_chosen_creatures(CreatureScenes& creatures, AnimalKind chosen, const CreatureSurface& surface);

// The mascot as a creature scene sees him: shown only on the monitor that shows him.
struct CreatureMascot {
  bool shown = false;       // visible on this monitor
  bool performing = false;  // playing an animation of his own (standing at the edge before or after his
                            // walk) rather than walking by
  float x = 0;              // his centre, pixels from the monitor's left edge
};

// One frame of the chosen scene, with the frame driver's clamped steps: each module takes its own.
struct CreatureStep {
  AnimalKind chosen = AnimalKind::Off;
  CreaturePopulation population;  // given to the chosen record every frame (nothing when unchanged)
  CreatureSurface surface;        // the chosen record is fitted to it every frame (likewise)
  float dt_008 = 0;   // the frame time clamped to 0.08 s: koi, kitten, neon fish
  float dt_005 = 0;   // clamped to 0.05 s: jellyfish, songbirds, butterflies
  double raw_dt = 0;  // as measured
  // The monitor's window rectangles, topmost first: obstacles only while the scene is above all windows
  // (the caller gives none in the desktop layer), perches for the creatures that use them.
  std::span<const WindowRect> windows;
  bool interactive = true;  // animais.interativo
  bool rest = false;        // rest mode is on: the perching creatures see no windows
  CreatureMascot mascot;
};

// What the step wants done outside besides its sound events and sparkles.
struct CreatureReaction {
  bool mascot_hop = false;  // tobbo_hop at kCreatureHopSpeed
};
inline constexpr float kCreatureHopSpeed = 145;

// The chosen record's set_population and resize_scene, its step, then its reaction to the mascot. Sound events go into the frame's set, sparkles
// into the shared list (on the mascot's monitor, which is the only one with a mascot reaction).
CreatureReaction step_creatures(CreatureScenes& creatures, const CreatureStep& step, SparkList& sparks,
                                SoundEventSet& sounds);

// The pointer of one frame on the primary monitor, relative to its top-left corner (outside the surface
// when it is on another monitor). click: the left button went down this frame and neither the mascot nor
// the snow pile took the press. The caller checks animais.interativo, the wire editor and rest mode.
struct CreaturePointer {
  float x = 0;
  float y = 0;
  bool click = false;
  double raw_dt = 0;  // the measured frame time
};
void creatures_pointer(CreatureScenes& creatures, AnimalKind chosen, const CreaturePointer& pointer,
                       SparkList& sparks);

// The chosen record into the frame's drawing input (nothing for Off).
void fill_creature_layer(FrameScene& frame, const CreatureScenes& creatures, AnimalKind chosen);

}  // namespace velta
