#include "core/app/creature_dispatch.h"

namespace velta {
namespace {

// The scene's reaction to the mascot: its sparkles at the point and its sound. True (he hops) when there
// was one.
bool mascot_reacted(const MascotReaction& reaction, float scale, SoundEvent sound, SparkList& sparks,
                    SoundEventSet& sounds) {
  if (!reaction.reacted) return false;
  spark_burst_pair(sparks, reaction.x, reaction.y, scale);
  sounds.raise(sound);
  return true;
}

// The koi: the pond's own step, then the mascot throws food to a koi passing him.
bool step_koi(KoiPond& pond, const CreatureStep& step, SparkList& sparks, SoundEventSet& sounds) {
  const KoiSounds heard = step_koi_pond(pond, step.dt_008, step.windows);
  if (heard.fed) sounds.raise(SoundEvent::KoiFoodDropped);
  if (heard.ate) sounds.raise(SoundEvent::KoiAte);
  if (heard.scattered) sounds.raise(SoundEvent::KoiScattered);
  if (!step.mascot.shown || step.mascot.performing) return false;
  return mascot_reacted(koi_mascot_feed(pond, step.mascot.x, step.surface.taskbar_top),
                        pond.scale, SoundEvent::KoiFoodDropped, sparks, sounds);
}

// The jellyfish: their step, then the mascot touches the nearest one above him.
bool step_jellies(JellyfishScene& scene, const CreatureStep& step, SparkList& sparks, SoundEventSet& sounds) {
  const JellySounds heard = step_jellyfish(scene, step.dt_005, step.windows);
  if (heard.pulse) sounds.raise(SoundEvent::JellyfishPulse);
  if (heard.touch) sounds.raise(SoundEvent::JellyfishStartled);
  if (!step.interactive || !step.mascot.shown) return false;
  const MascotReaction touch =
      jellyfish_mascot_touch(scene, step.mascot.x, step.surface.taskbar_top, step.mascot.performing);
  return mascot_reacted(touch, scene.scale, SoundEvent::JellyfishStartled, sparks, sounds);
}

// The neon fish: their step, then the mascot calls the school to him.
bool step_fish(FishSchool& school, const CreatureStep& step, SparkList& sparks, SoundEventSet& sounds) {
  const FishSounds heard = step_fish_school(school, step.dt_008, step.windows);
  if (heard.feed) sounds.raise(SoundEvent::FishFeed);
  if (heard.startle) sounds.raise(SoundEvent::FishStartled);
  if (!step.interactive || !step.mascot.shown) return false;
  return mascot_reacted(fish_mascot_call(school, step.mascot.x, step.surface.taskbar_top, true),
                        school.scale, SoundEvent::FishFeed, sparks, sounds);
}

// The songbirds: their step (on window tops only while windows are given and rest mode is off), then the
// nearest bird greets the mascot.
bool step_birds(BirdFlock& flock, const CreatureStep& step, SparkList& sparks, SoundEventSet& sounds) {
  const BirdSounds heard = step_songbirds(flock, step.dt_005, step.rest ? std::span<const WindowRect>{} : step.windows);
  if (heard.song) sounds.raise(SoundEvent::SongbirdSings);
  if (heard.alarm) sounds.raise(SoundEvent::SongbirdsFlee);
  if (!step.interactive || !step.mascot.shown) return false;
  return mascot_reacted(songbirds_greet_mascot(flock, step.mascot.x, step.surface.taskbar_top),
                        flock.scale, SoundEvent::SongbirdSings, sparks, sounds);
}

// The butterflies: their step (perching as the songbirds do), then the nearest one flies to the mascot.
bool step_flutter(ButterflyScene& scene, const CreatureStep& step, SparkList& sparks, SoundEventSet& sounds) {
  const ButterflySounds heard =
      step_butterflies(scene, step.dt_005, step.rest ? std::span<const WindowRect>{} : step.windows);
  if (heard.alarm) sounds.raise(SoundEvent::ButterfliesFlee);
  if (heard.visit) sounds.raise(SoundEvent::Blossom);
  if (!step.interactive || !step.mascot.shown) return false;
  return mascot_reacted(butterflies_visit_mascot(scene, step.mascot.x, step.surface.taskbar_top),
                        scene.scale, SoundEvent::Blossom, sparks, sounds);
}

// The kitten and the frogs: their step, then the mascot calls the ones near him.
bool step_kitten(KittenScene& scene, const CreatureStep& step, SparkList& sparks, SoundEventSet& sounds) {
  const KittenSounds heard = step_kitten_scene(scene, step.dt_008, step.rest ? std::span<const WindowRect>{} : step.windows);
  if (heard.meow) sounds.raise(SoundEvent::KittenMeow);
  if (heard.purr) sounds.raise(SoundEvent::KittenPurr);
  if (heard.frog) sounds.raise(SoundEvent::FrogCroak);
  if (!step.interactive || !step.mascot.shown) return false;
  return mascot_reacted(kitten_mascot_call(scene, step.mascot.x, step.surface.taskbar_top),
                        scene.scale, SoundEvent::KittenMeow, sparks, sounds);
}

}  // namespace

CreatureReaction step_creatures(CreatureScenes& c, const CreatureStep& step, SparkList& sparks, SoundEventSet& sounds) {
  CreatureReaction out;
  const CreaturePopulation& p = step.population;
  switch (step.chosen) {
    case AnimalKind::Koi: c.koi.set_population(p.density, p.lily_pads, p.reduced); break;
    case AnimalKind::Jellyfish: c.jellyfish.set_population(p.density, p.reduced); break;
    case AnimalKind::Kitten: c.kitten.set_population(p.density, p.lily_pads, p.reduced); break;
    case AnimalKind::NeonSchool: c.fish.set_population(p.density, p.reduced); break;
    case AnimalKind::Songbirds: c.songbirds.set_population(p.density, p.reduced); break;
    case AnimalKind::Butterflies: c.butterflies.set_population(p.density, p.reduced); break;
    default: break;
  }
  fit_chosen_creatures(c, step.chosen, step.surface);
  switch (step.chosen) {
    case AnimalKind::Koi: out.mascot_hop = step_koi(c.koi, step, sparks, sounds); break;
    case AnimalKind::Jellyfish: out.mascot_hop = step_jellies(c.jellyfish, step, sparks, sounds); break;
    case AnimalKind::Kitten: out.mascot_hop = step_kitten(c.kitten, step, sparks, sounds); break;
    case AnimalKind::NeonSchool: out.mascot_hop = step_fish(c.fish, step, sparks, sounds); break;
    case AnimalKind::Songbirds: out.mascot_hop = step_birds(c.songbirds, step, sparks, sounds); break;
    case AnimalKind::Butterflies: out.mascot_hop = step_flutter(c.butterflies, step, sparks, sounds); break;
    default: break;
  }
  return out;
}

void creatures_pointer(CreatureScenes& c, AnimalKind chosen, const CreaturePointer& p) {
  switch (chosen) {
    case AnimalKind::Koi: koi_pointer(c.koi, p.x, p.y, p.click, p.raw_dt); break;
    case AnimalKind::Jellyfish: jellyfish_pointer(c.jellyfish, p.x, p.y, p.click, p.raw_dt); break;
    case AnimalKind::Kitten: kitten_pointer(c.kitten, p.x, p.y, p.click, p.raw_dt); break;
    case AnimalKind::NeonSchool: fish_pointer(c.fish, p.x, p.y, p.click, p.raw_dt); break;
    case AnimalKind::Songbirds: songbirds_pointer(c.songbirds, p.x, p.y, p.click, p.raw_dt); break;
    case AnimalKind::Butterflies: butterflies_pointer(c.butterflies, p.x, p.y, p.click, p.raw_dt); break;
    default: break;
  }
}

void fill_creature_layer(FrameScene& f, const CreatureScenes& c, AnimalKind chosen) {
  switch (chosen) {
    case AnimalKind::Koi: f.koi = &c.koi; break;
    case AnimalKind::Jellyfish: f.jellyfish = &c.jellyfish; break;
    case AnimalKind::Kitten: f.kitten = &c.kitten; break;
    case AnimalKind::NeonSchool: f.fish_school = &c.fish; break;
    case AnimalKind::Songbirds: f.songbirds = &c.songbirds; break;
    case AnimalKind::Butterflies: f.butterflies = &c.butterflies; break;
    default: break;
  }
}

}  // namespace velta
