#pragma once
// The creature scenes of one monitor: every MonitorScene holds all six records in a CreatureScenes; only
// the one chosen by animais.tipo is fitted to the monitor, stepped, fed the pointer and drawn, and the
// others keep their state. The frame's dispatch by the chosen kind is core/app/creature_dispatch.h.
//
// A creature module joins with, in its own files: its record (a CreatureSceneBase with its generator,
// pointer sample and size, owning its creatures, effects, reduced flag and sound flags; creature_common.h)
// with set_population, resize_scene and spawn_missing; a step taking its clamped dt and the obstacles; a
// pointer handler; its mascot reaction (a MascotReaction); and its drawing. Here it adds a member to
// CreatureScenes and a case to fit_chosen_creatures, and one to each switch of the dispatch.
#include <cstdint>

#include "core/geometry/desktop_geometry.h"
#include "core/settings/options.h"
#include "core/sim/creatures/butterflies.h"
#include "core/sim/creatures/fish_school.h"
#include "core/sim/creatures/jellyfish.h"
#include "core/sim/creatures/kitten_scene.h"
#include "core/sim/creatures/koi_pond.h"
#include "core/sim/creatures/songbirds.h"

namespace velta {

struct CreatureScenes {
  KoiPond koi;
  JellyfishScene jellyfish;
  KittenScene kitten;
  FishSchool fish;
  BirdFlock songbirds;
  ButterflyScene butterflies;
};

// What every record's set_population takes: animais.quantidade, animais.vitorias_regias and the reduced
// flag (the economy style, or on battery with reduction on battery on).
struct CreaturePopulation {
  std::uint8_t density = 7;
  bool lily_pads = true;
  bool reduced = false;
};
CreaturePopulation creature_population(const OptionValues& settings, bool on_battery);

// Whether the creature scenes run with economy populations: in the economy style always; in the realistic
// style while on battery when reduction on battery is on.
bool creature_economy(const OptionValues& settings, bool on_battery);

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

}  // namespace velta
