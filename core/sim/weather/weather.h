#pragma once
// Falling weather on one monitor: rain streaks, snowflakes, autumn leaves or shooting stars, as many as
// the screen area and the intensity ask for, in up to four depth layers, drifting at the wind's angle.
// The weather's numbers are computed once per settings state (weather_params) and copied into every
// scene's WeatherSim; the frame driver steps each scene once per frame.
#include <cstdint>
#include <vector>

#include "core/settings/options.h"
#include "core/sim/weather/lightning.h"
#include "core/util/rng.h"

namespace velta {

// WeatherParams::tag
enum WeatherTag : std::int32_t {
  kWeatherPlain = 0,      // weather without lightning
  kWeatherLightning = 1,  // weather with lightning
  kWeatherNone = 2,       // no weather; only the tag is meaningful
};

// WeatherParams::kind
enum ParticleKind : std::uint8_t { kRain = 0, kSnow = 1, kLeaves = 2, kStars = 3 };

struct WeatherParams {
  std::int32_t tag = kWeatherNone;
  float lightning_min = 0;  // shortest wait between bolts, seconds
  float lightning_max = 0;  // longest wait between bolts, seconds
  float rate = 0;           // particles per million pixels of screen area
  float speed_min = 0;      // fall speed range, pixels per second
  float speed_max = 0;
  float wind = 0;           // drift angle from the vertical, degrees; positive drifts to the right
  float size_min = 0;       // particle size range in pixels, before the depth factor
  float size_max = 0;
  float sway = 0;           // sideways sway amplitude in pixels (snow and leaves)
  std::uint8_t kind = kRain;
  std::uint8_t layers = 1;  // depth layers

  bool operator==(const WeatherParams&) const = default;
};

// What the drawing reads of one particle.
struct ParticleSprite {
  float x = 0;  // pixels from the monitor's top-left corner
  float y = 0;
  float size = 0;
  float angle = 0;  // radians
  float alpha = 0;
  std::uint8_t kind = 0;  // 0..2 rain, 3..6 snow, 7..10 leaves, 11..13 stars: the base plus the depth layer
};

struct ParticleMotion {
  float vx = 0;  // pixels per second
  float vy = 0;
  float spin = 0;         // radians per second
  float sway_amplitude = 0;  // pixels
  float sway_speed = 0;   // radians per second
  float sway_phase = 0;   // radians
};

// Sprite kind bases.
inline constexpr std::uint8_t kSpriteRain = 0;
inline constexpr std::uint8_t kSpriteSnow = 3;
inline constexpr std::uint8_t kSpriteLeaves = 7;
inline constexpr std::uint8_t kSpriteStars = 11;

// The most particles one scene ever holds.
inline constexpr std::uint32_t kMaxParticles = 200'000;

struct WeatherSim {
  std::vector<ParticleSprite> sprites;
  std::vector<ParticleMotion> motions;  // same length and index as the sprites
  LightningBolt bolt;
  bool has_bolt = false;  // the bolt is shown
  float brightness = 0;   // 1 at the strike, falling linearly to 0
  bool countdown_armed = false;
  float countdown_remaining = 0;  // seconds before the next strike
  Rng rng;                // particles and lightning
  float left_margin = 0;  // spawn margins beyond the screen's sides, pixels
  float right_margin = 0;
  WeatherParams params;
  float width = 0;
  float height = 0;
  float bolt_age = 0;  // seconds since the strike
};

// A scene's weather with no particles and no bolt: the generator seeded, the size set, the weather off
// (apply the current parameters next).
WeatherSim make_weather_sim(std::uint64_t seed, float width, float height);

// The current weather as numbers.
WeatherParams weather_params(const OptionValues& settings, bool on_battery);

// Copies new parameters into the scene: switching the weather off drops the particles that could never
// leave the screen, a weather without lightning drops the bolt and the wait, and the margins follow.
void sim_apply_weather(WeatherSim& sim, const WeatherParams& params);

// The margins beyond the left and right edges where particles may start: wider on the upwind side, so a
// particle born there still crosses the whole screen. Kept as they are while the weather is off.
void recompute_spawn_margins(WeatherSim& sim);

struct SpawnedParticle {
  ParticleSprite sprite;
  ParticleMotion motion;
};

// A new particle from the scene's generator, margins and size and its parameters: anywhere on the screen,
// or just above the top edge.
SpawnedParticle spawn_precipitation_particle(WeatherSim& sim, bool anywhere);

// How many particles a scene of this size holds with these parameters.
std::uint32_t precipitation_budget(const WeatherParams& params, float width, float height);

// One frame of the particles with the clamped time step: fills up to the budget, moves every particle
// and replaces (or, above the budget or with the weather off, removes) those that left the screen.
// Nothing happens unless dt is positive and finite and the scene has a positive size.
void step_precipitation(WeatherSim& sim, float dt);

}  // namespace velta
