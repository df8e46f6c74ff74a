#pragma once
// The frame's dispatch to the creature scene chosen by animais.tipo (core/sim/creatures/creature_scenes.h):
// its population and size, its step with the mascot's reaction, its sound events and sparkles, the pointer
// on the primary monitor and its record in the frame's drawing input. The frame driver's one switch by the
// chosen kind.
#include <span>

#include "core/audio/link.h"
#include "core/draw/frame_scene.h"
#include "core/geometry/desktop_geometry.h"
#include "core/settings/options.h"
#include "core/sim/creatures/creature_scenes.h"
#include "core/sim/mascot/sparks.h"

namespace velta {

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

// The chosen record's set_population and resize_scene, its step, then its reaction to the mascot. Sound
// events go into the frame's set, sparkles into the shared list (on the mascot's monitor, which is the
// only one with a mascot reaction).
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
void creatures_pointer(CreatureScenes& creatures, AnimalKind chosen, const CreaturePointer& pointer);

// The chosen record into the frame's drawing input (nothing for Off).
void fill_creature_layer(FrameScene& frame, const CreatureScenes& creatures, AnimalKind chosen);

}  // namespace velta
