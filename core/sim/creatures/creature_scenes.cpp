#include "core/sim/creatures/creature_scenes.h"

namespace velta {

CreaturePopulation creature_population(const OptionValues& settings, bool on_battery) {
  return {settings.animal_count, settings.lily_pads, creature_economy(settings, on_battery)};
}

bool creature_economy(const OptionValues& settings, bool on_battery) {
  if (settings.style == VisualStyle::Economy) return true;
  return on_battery && settings.reduce_on_battery;
}

void set_creature_populations(CreatureScenes& c, const CreaturePopulation& p) {
  c.koi.set_population(p.density, p.lily_pads, p.reduced);
  c.jellyfish.set_population(p.density, p.reduced);
  c.kitten.set_population(p.density, p.lily_pads, p.reduced);
  c.fish.set_population(p.density, p.reduced);
  c.songbirds.set_population(p.density, p.reduced);
  c.butterflies.set_population(p.density, p.reduced);
}

void fit_chosen_creatures(CreatureScenes& c, AnimalKind chosen, const CreatureSurface& s) {
  switch (chosen) {
    case AnimalKind::Koi: c.koi.resize_scene(s.width, s.height, s.scale); break;
    case AnimalKind::Jellyfish: c.jellyfish.resize_scene(s.width, s.height, s.scale); break;
    case AnimalKind::Kitten: c.kitten.resize_scene(s.width, s.height, s.taskbar_top, s.scale); break;
    case AnimalKind::NeonSchool: c.fish.resize_scene(s.width, s.height, s.taskbar_top, s.scale); break;
    case AnimalKind::Songbirds: c.songbirds.resize_scene(s.width, s.height, s.taskbar_top, s.scale); break;
    case AnimalKind::Butterflies: c.butterflies.resize_scene(s.width, s.height, s.taskbar_top, s.scale); break;
    default: break;
  }
}

}  // namespace velta
