#include "core/audio/engine.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/audio/fast4.h"
#include "core/audio/fastmath.h"

namespace velta {
namespace {

constexpr float kChimePitches[8] = {587.33f, 659.25f, 739.99f, 880.0f, 987.77f, 1174.66f, 1318.51f, 1479.98f};

struct WindRow {
  float gain, base, depth;
};
constexpr WindRow kWindRows[4] = {{0.005f, 250, 0.1f}, {0.02f, 350, 0.2f}, {0.06f, 500, 0.45f}, {0.078f, 600, 0.5f}};

// Per weather sound 1..6: the bed targets and the rates (f = sqrt of the intensity factor).
struct WeatherTargets {
  float hiss, roar, drops, leaf_bed, crackles, air, chimes, chime_gain, wind_scale;
  std::array<std::uint8_t, 3> wind_rows;
};

WeatherTargets weather_targets(std::uint8_t weather, float f) {
  const float f2 = f * f;
  switch (weather) {
    case 1: return {0.06f * f, 0, 15 * f2, 0, 0, 0, 0, 0, 1.0f, {0, 1, 2}};
    case 2: return {0, 0.11f * f, 40 * f2, 0, 0, 0, 0, 0, 1.0f, {0, 1, 2}};
    case 3: return {0, 0.12f * f, 45 * f2, 0, 0, 0, 0, 0, 1.0f, {1, 2, 3}};
    case 4: return {0, 0, 0, 0, 0, 0.004f, 0, 0, 1.0f, {2, 2, 3}};
    case 5: return {0, 0, 0, 0.032f * f, 18 * f2, 0.002f, 0, 0, 0.7f, {0, 1, 2}};
    default: return {0, 0, 0, 0, 0, 0.0018f, 2.8f * f2, 0.55f * f + 0.45f, 0.65f, {0, 0, 1}};
  }
}

float rate(float per_second, float s) { return std::clamp(per_second / s, 0.0f, 1.0f); }

float fade_time(float target) { return target > 0.0f ? 0.5f : 1.0f; }

bool at_zero(const Ramp& r) { return r.current == 0.0f && r.target == 0.0f; }

// Exponential decay of an impulse; it stops below the audible floor.
void decay(Impulse& i) {
  i.amplitude *= i.decay;
  if (i.amplitude < 0.0001f) i.amplitude = 0.0f;
}

// The wind's slow control, run on the first frame and then every 32 frames (when the counter is 0).
void wind_retune(AudioEngine& e) {
  WindControl& w = e.wind;
  const float s = e.sample_rate;
  const float u = kTwoPi * 32.0f / s;
  w.phase_a = advance_phase(w.phase_a, u / 7.0f);
  w.phase_b = advance_phase(w.phase_b, u / 13.0f);
  const float lfo = 0.6f * sin_fast(w.phase_a) + 0.4f * sin_fast(w.phase_b);
  const float base = e.wind_base.current;
  const float depth = e.wind_depth.current;
  w.gust = std::max(depth * lfo + 1.0f, 0.0f);
  w.lowpass = std::clamp(1.0f - std::exp(-kTwoPi * std::max(base * (0.6f * depth * lfo + 1.0f), 20.0f) / s),
                         0.0f, 1.0f);
  const float centre = std::clamp((0.55f * lfo + 0.95f) * base, 240.0f, 920.0f);
  // Both channels' whistles take the new coefficients and keep their state.
  Biquad whistle = bandpass_coefficients(centre, 2.8f, s);
  for (Biquad4* bank : {&e.filters.left, &e.filters.right}) {
    bank->b0[kWhistle] = whistle.b0;
    bank->a1[kWhistle] = whistle.a1;
    bank->a2[kWhistle] = whistle.a2;
  }
  w.whistle = (0.45f * depth + 0.55f) * (0.52f * pow_unit((lfo + 1.0f) * 0.5f, 1.4f) + 0.28f);
  w.counter = 32;
}

// The ramps in a fixed order, for the code that treats them alike.
namespace ramp {
enum Index : int {
  kWeatherLayer, kWeatherVolume, kLofiGain, kMaster, kVolume, kHiss, kRoar, kWindGain, kLeafBed, kChimeGain, kAir,
  kWindBase, kWindDepth, kWater, kOutdoor, kCount
};
}  // namespace ramp

template <typename Engine>
auto ramps_of(Engine& e) {
  return std::array{&e.weather_layer, &e.weather_volume, &e.lofi_gain, &e.master, &e.volume,
                    &e.hiss,          &e.roar,           &e.wind_gain, &e.leaf_bed, &e.chime_gain,
                    &e.air,           &e.wind_base,      &e.wind_depth, &e.water, &e.outdoor};
}

// The silence rule, on any view of the ramps: zero(i) tells whether ramp i stands at 0 (current and target).
template <typename Zero>
bool silence_rule(Zero zero, bool voices_free) {
  if (zero(ramp::kMaster) || zero(ramp::kVolume)) return true;
  if (zero(ramp::kWeatherVolume) && zero(ramp::kLofiGain)) return true;
  return zero(ramp::kWeatherLayer) && zero(ramp::kWater) && zero(ramp::kOutdoor) && voices_free && zero(ramp::kLofiGain);
}

}  // namespace

AudioEngine make_audio_engine(std::uint64_t seed, const NoiseGains& gains, const LofiClips& clips) {
  AudioEngine e;
  e.rng = Rng(seed);
  e.colour_gains = gains;
  e.lofi = make_lofi_player(clips);
  const float s = e.sample_rate;
  for (Biquad4* bank : {&e.filters.left, &e.filters.right}) {
    set_lane(*bank, kRoar, bandpass_coefficients(2500.0f, 0.5f, s));
    set_lane(*bank, kHiss, bandpass_coefficients(5000.0f, 0.8f, s));
    set_lane(*bank, kWhistle, bandpass_coefficients(420.0f, 2.8f, s));
    set_lane(*bank, kLeaf, bandpass_coefficients(2400.0f, 1.0f, s));
  }
  for (int ch = 0; ch < 2; ++ch) {
    set_lane(e.filters.transient, kCrackle + ch, bandpass_coefficients(3100.0f, 1.5f, s));
    set_lane(e.filters.transient, kBubble + ch, bandpass_coefficients(420.0f, 1.4f, s));
  }
  return e;
}

void audio_update_params(AudioEngine& e, const AudioSettings& m) {
  const float s = e.sample_rate;
  const bool active = m.active == 1;
  const bool lofi_on = m.lofi_on == 1;
  const std::uint8_t weather = m.weather_sound <= 6 ? m.weather_sound : 0;

  // 1. Thunder mode and intensity.
  e.thunder_mode = (active && weather != 0) ? m.thunder_mode : 0;
  e.intensity_factor = std::clamp<float>(m.intensity, 10.0f, 200.0f) / 100.0f;
  if (e.thunder_mode != 1) e.thunder_pending = false;
  if (e.thunder_mode != 2) e.thunder_auto = false;

  // 2. Master fade.
  float master_time = 0.5f;
  if (!active && weather == 0) master_time = (lofi_on || m.animal != 0) ? 0.5f : 2.0f;
  ramp_to(e.master, active ? 1.0f : 0.0f, master_time, s);

  // 3. Volumes.
  ramp_to(e.volume, std::min<float>(m.volume, 100) / 100.0f, 1.0f, s);
  ramp_to(e.weather_volume, std::min<float>(m.weather_volume, 100) / 100.0f, 1.0f, s);

  // 4. Lo-fi level.
  const float lofi_target = (lofi_on && active) ? std::min<float>(m.lofi_volume, 100) / 100.0f : 0.0f;
  ramp_to(e.lofi_gain, lofi_target, fade_time(lofi_target), s);

  // 5. Clip choice.
  lofi_set_track(e.lofi, m.lofi_track);

  // 6..8. Animal ambience.
  float water = 0.0f, bubbles = 0.0f, outdoor = 0.0f;
  switch (static_cast<AnimalKind>(m.animal)) {
    case AnimalKind::Koi: water = 1.0f, bubbles = 3.2f; break;
    case AnimalKind::Jellyfish: water = 0.85f, bubbles = 1.8f; break;
    case AnimalKind::Kitten: water = 0.4f, bubbles = 0.9f, outdoor = 0.65f; break;
    case AnimalKind::NeonSchool: water = 0.72f, bubbles = 1.6f; break;
    case AnimalKind::Songbirds: outdoor = 1.0f; break;
    case AnimalKind::Butterflies: outdoor = 1.0f; break;
    default: break;
  }
  if (!active) water = outdoor = 0.0f;
  ramp_to(e.water, water, fade_time(water), s);
  e.bubble_rate = rate(bubbles, s);
  ramp_to(e.outdoor, outdoor, fade_time(outdoor), s);

  // 9. The weather bed.
  const float f = std::sqrt(e.intensity_factor);
  if (weather == 0) {
    ramp_to(e.weather_layer, 0.0f, 2.0f, s);
    ramp_to(e.chime_gain, 0.0f, 1.0f, s);
    e.chime_rate = 0.0f;
    if (e.first_settings && (lofi_on || m.animal != 0)) {
      e.first_settings = false;
      for (Ramp* r : {&e.volume, &e.weather_volume, &e.lofi_gain, &e.water, &e.outdoor}) ramp_jump(*r);
      e.chime_gain.current = 0.0f;
    }
    return;
  }
  const WeatherTargets t = weather_targets(weather, f);
  const WindRow& w = kWindRows[t.wind_rows[std::min<std::uint8_t>(m.wind, 2)]];
  ramp_to(e.weather_layer, 1.0f, 1.0f, s);
  ramp_to(e.hiss, t.hiss, 1.0f, s);
  ramp_to(e.roar, t.roar, 1.0f, s);
  ramp_to(e.leaf_bed, t.leaf_bed, 1.0f, s);
  ramp_to(e.air, t.air, 1.0f, s);
  ramp_to(e.chime_gain, t.chime_gain, 1.0f, s);
  ramp_to(e.wind_gain, w.gain * t.wind_scale, 1.0f, s);
  ramp_to(e.wind_base, w.base, 1.0f, s);
  ramp_to(e.wind_depth, w.depth, 1.0f, s);
  e.drop_rate = rate(t.drops, s);
  e.crackle_rate = rate(t.crackles, s);
  e.chime_rate = rate(t.chimes, s);
  if (e.first_settings) {
    e.first_settings = false;
    for (Ramp* r : {&e.volume, &e.weather_layer, &e.weather_volume, &e.hiss, &e.roar, &e.lofi_gain, &e.wind_gain,
                    &e.leaf_bed, &e.air, &e.chime_gain, &e.wind_base, &e.wind_depth})
      ramp_jump(*r);
  }
}

void audio_handle_event(AudioEngine& e, const AudioMessage& m) {
  const std::uint8_t tag = m.tag();
  if (tag == static_cast<std::uint8_t>(SoundEvent::Thunder)) {
    thunder_request(e);
    return;
  }
  if (auto v = make_event_voice(tag, m.bytes[0], e.rng, e.sample_rate)) add_sound_voice(e.voices, *v);
}

bool is_engine_silent(const AudioEngine& e) {
  const auto ramps = ramps_of(e);
  return silence_rule([&](int i) { return at_zero(*ramps[i]); }, all_voices_free(e.voices));
}

namespace {

// Frames are rendered in blocks that end where the wind retunes, so the wind's coefficients stand still
// within a block. A block runs in passes, each over all its frames: the ramps; everything that draws from
// the generator (thunder, lo-fi, noise, random triggers), frame by frame in the generator's order; the
// filters, whose state runs from frame to frame; the voices, slot by slot; and the bed, the mix and the
// soft limit, four frames at a time in vectors. Every value is computed with the same operations in the
// same order as frame by frame; only independent work is reordered.
constexpr std::size_t kBlockFrames = 32;

struct BlockChannel {
  float n[kBlockFrames];        // the channel's own noise
  float m[kBlockFrames];        // the bed noise: partly the channel's, partly shared
  float drop[kBlockFrames];     // drop amplitude
  float crackle[kBlockFrames];  // crackle amplitude
  float chime_phase[kBlockFrames];
  float chime_amplitude[kBlockFrames];  // 0 where no chime sounds
  float bubble_phase[kBlockFrames];
  float bubble_amplitude[kBlockFrames];
  float lofi[kBlockFrames];
  float voice[kBlockFrames];  // the voices' sum
  F4 band[kBlockFrames];      // the roar, hiss, whistle and leaf band-passes
};

// One block, frame by frame. The last group of four frames may run past the block's length on values of
// an earlier block; those lanes are never written out.
struct Block {
  float ramp[ramp::kCount][kBlockFrames];  // each ramp after the frame's step
  float thunder_rumble[kBlockFrames];
  float thunder_crack[kBlockFrames];
  float noise[kBlockFrames];  // the shared noise, the voices' input
  BlockChannel channel[2];
  F4 transient[kBlockFrames];  // the crackle and bubble band-passes
  F4 lowpass[kBlockFrames];    // the wind and rumble low-passes
  bool chimes = false;         // a chime sounded in the block
  bool bubbles = false;        // there was water in the block
};

// A ramp's values after each of the next frames' steps; its state does not move. A ramp at its target
// fills whole vectors (the arrays hold a whole block).
void ramp_values(Ramp r, float* out, std::size_t frames) {
  if (r.current == r.target) {
    for (std::size_t f = 0; f < frames; f += 4) store4(out + f, splat4(r.current));
  } else {
    for (std::size_t f = 0; f < frames; ++f) out[f] = ramp_step(r);
  }
}

// The frame-by-frame part of frame f: thunder, lo-fi, and every draw from the generator with what it
// decides (drops, crackles, chimes, bubbles).
void draw_frame(AudioEngine& e, Block& b, std::size_t f) {
  const float s = e.sample_rate;

  if (e.since_thunder < 1000000.0f) e.since_thunder += 1.0f / s;
  thunder_step(e, b.thunder_rumble[f], b.thunder_crack[f]);

  float lofi[2] = {0.0f, 0.0f};
  if (b.ramp[ramp::kLofiGain][f] > 0.0f) lofi_output_pair(e.lofi, lofi[0], lofi[1]);

  const float shared = 2.0f * rand_f32(e.rng) - 1.0f;
  b.noise[f] = shared;
  const float shared_bed = shared * 0.5477226f;

  const bool chimes = b.ramp[ramp::kChimeGain][f] > 0.0001f;
  const bool wet = b.ramp[ramp::kWater][f] > 0.0001f;
  // The left channel's draws, then the right's.
  for (int ch = 0; ch < 2; ++ch) {
    ChannelFilters& c = e.channels[ch];
    BlockChannel& out = b.channel[ch];
    out.lofi[f] = lofi[ch];
    const float n = 2.0f * rand_f32(e.rng) - 1.0f;
    out.n[f] = n;

    if (e.drop_rate > 0.0f && rand_f32(e.rng) < e.drop_rate * 0.5f) {
      const float a = 0.3f + 0.7f * rand_f32(e.rng);
      if (c.drop.amplitude < a) {
        c.drop.amplitude = a;
        c.drop.decay = std::exp(-1.0f / ((0.002f + 0.004f * rand_f32(e.rng)) * s));
      }
    }
    out.drop[f] = c.drop.amplitude;
    decay(c.drop);

    if (e.crackle_rate > 0.0f && rand_f32(e.rng) < e.crackle_rate * 0.5f) {
      const float a = 0.35f + 0.65f * rand_f32(e.rng);
      if (c.crackle.amplitude < a) {
        c.crackle.amplitude = a;
        c.crackle.decay = std::exp(-1.0f / ((0.018f + 0.037f * rand_f32(e.rng)) * s));
      }
    }
    out.crackle[f] = c.crackle.amplitude;
    decay(c.crackle);

    out.chime_amplitude[f] = 0.0f;
    out.chime_phase[f] = 0.0f;
    if (chimes) {
      Impulse& chime = c.chime;
      if (e.chime_rate > 0.0f && rand_f32(e.rng) < e.chime_rate * 0.5f && chime.amplitude < 0.08f) {
        const float q = rand_f32(e.rng);
        chime.amplitude = 0.35f + 0.55f * rand_f32(e.rng);
        chime.decay = std::exp(-1.0f / ((0.24f + 0.32f * rand_f32(e.rng)) * s));
        chime.frequency = kChimePitches[std::min(static_cast<int>(std::floor(8.0f * q)), 7)];
        chime.phase = 0.0f;
      }
      if (chime.amplitude > 0.0001f) {
        chime.phase = advance_phase(chime.phase, kTwoPi * chime.frequency / s);
        out.chime_phase[f] = chime.phase;
        out.chime_amplitude[f] = chime.amplitude;
        b.chimes = true;
        decay(chime);
      }
    }

    out.m[f] = 0.83666f * n + shared_bed;

    out.bubble_amplitude[f] = 0.0f;
    out.bubble_phase[f] = 0.0f;
    if (wet) {
      b.bubbles = true;
      Impulse& bubble = c.bubble;
      if (e.bubble_rate > 0.0f && rand_f32(e.rng) < e.bubble_rate * 0.5f && bubble.amplitude < 0.05f) {
        bubble.amplitude = 0.35f + 0.55f * rand_f32(e.rng);
        bubble.decay = std::exp(-1.0f / ((0.035f + 0.05f * rand_f32(e.rng)) * s));
        bubble.frequency = 320.0f + 300.0f * rand_f32(e.rng);
        bubble.phase = 0.0f;
      }
      bubble.phase = advance_phase(bubble.phase, kTwoPi * bubble.frequency / s);
      out.bubble_phase[f] = bubble.phase;
      out.bubble_amplitude[f] = bubble.amplitude;
      decay(bubble);
    }
  }
}

// Every filter of both channels, frame by frame; the bubble band-passes run only while there is water.
void filter_block(AudioEngine& e, Block& b, std::size_t frames) {
  BedFilters bank = e.filters;  // a local copy stays in registers: the block's arrays cannot alias it
  const I4 all{-1, -1, -1, -1};
  const I4 no_bubbles{-1, -1, 0, 0};
  const F4 k{e.wind.lowpass, e.wind.lowpass, e.rumble_coefficient, e.rumble_coefficient};
  const BlockChannel& l = b.channel[0];
  const BlockChannel& r = b.channel[1];
  for (std::size_t f = 0; f < frames; ++f) {
    const bool wet = b.ramp[ramp::kWater][f] > 0.0001f;
    b.channel[0].band[f] = bandpass_process4(bank.left, splat4(l.m[f]));
    b.channel[1].band[f] = bandpass_process4(bank.right, splat4(r.m[f]));
    b.transient[f] = bandpass_process4(bank.transient, F4{l.n[f], r.n[f], l.m[f], r.m[f]}, wet ? all : no_bubbles);
    b.lowpass[f] = two_pole_lowpass4(bank.lowpass, F4{l.m[f], r.m[f], l.m[f], r.m[f]}, k);
  }
  e.filters = bank;
}

// The bed, the mix and the soft limit, four frames to a vector; writes the block's frames interleaved.
void mix_block(const AudioEngine& e, const Block& b, std::size_t frames, float* out) {
  const NoiseGains& g = e.colour_gains;
  const float gust = e.wind.gust;
  const float whistle = e.wind.whistle;
  const float leaf_gust = (0.28f * gust + 0.72f) * g[4];
  const F4 zero{};
  for (std::size_t f = 0; f < frames; f += 4) {
    auto at = [f](const float* a) { return load4(a + f); };
    const F4 hiss = at(b.ramp[ramp::kHiss]), roar = at(b.ramp[ramp::kRoar]), wind_gain = at(b.ramp[ramp::kWindGain]);
    const F4 leaf_bed = at(b.ramp[ramp::kLeafBed]), water = at(b.ramp[ramp::kWater]), outdoor = at(b.ramp[ramp::kOutdoor]);
    const F4 hiss_level = hiss * g[0];
    const F4 roar_level = roar * g[1];
    const F4 rumble_level = g[2] * wind_gain * gust;
    const F4 whistle_level = wind_gain * g[3] * whistle;
    const F4 leaf_level = leaf_gust * leaf_bed;
    const F4 crackle_level = leaf_bed;
    const F4 air_level = 1.732f * at(b.ramp[ramp::kAir]);
    const F4 drop_level = hiss + roar;
    const F4 chime_gain = at(b.ramp[ramp::kChimeGain]);
    const I4 wet = water > 0.0001f;
    const I4 outside = outdoor > 0.0001f;
    const F4 thunder_rumble = at(b.thunder_rumble), thunder_crack = at(b.thunder_crack);
    F4 transient[4], lowpass[4];
    transpose4(b.transient + f, transient);
    transpose4(b.lowpass + f, lowpass);
    F4 mix[2];
    for (int ch = 0; ch < 2; ++ch) {
      const BlockChannel& c = b.channel[ch];
      F4 band[4];
      transpose4(c.band + f, band);
      const F4 n = at(c.n);

      // The sines run only in blocks where a chime or bubble sounds; elsewhere their terms are +0.
      F4 tone = zero;
      if (b.chimes) {
        const F4 chime_amplitude = at(c.chime_amplitude);
        F4 sp, cp;
        sincos_fast4(at(c.chime_phase), sp, cp);
        const F4 s2 = 2.0f * sp * cp;                // sin 2p
        const F4 s3 = sp * (3.0f - 4.0f * sp * sp);  // sin 3p
        tone = keep4(chime_amplitude > 0.0f,
                     (0.65f * sp + 0.25f * s2 + 0.1f * s3) * chime_amplitude * 0.016f * chime_gain);
      }
      F4 bubbles = zero;
      if (b.bubbles) {
        const F4 bubble_tone = sin_fast4(at(c.bubble_phase)) * at(c.bubble_amplitude) * 0.045f;
        bubbles = keep4(wet, (transient[kBubble + ch] * g[6] * 0.018f + bubble_tone) * water);
      }

      const F4 w = lowpass[kWindLowpass + ch];
      const F4 outdoor_term = keep4(outside, w * g[2] * 0.01f * outdoor);
      const F4 bed = band[kRoar] * roar_level + band[kHiss] * hiss_level + w * rumble_level +
                     band[kWhistle] * whistle_level + band[kLeaf] * leaf_level +
                     transient[kCrackle + ch] * at(c.crackle) * crackle_level * 4.5f + tone + air_level * n +
                     n * at(c.drop) * drop_level * 1.5f + lowpass[kRumbleLowpass + ch] * thunder_rumble +
                     n * thunder_crack;
      mix[ch] = ((bed * at(b.ramp[ramp::kWeatherLayer]) + bubbles + outdoor_term + at(c.voice)) * at(b.ramp[ramp::kWeatherVolume]) +
                 at(c.lofi) * at(b.ramp[ramp::kLofiGain]) * 0.42f) *
                at(b.ramp[ramp::kMaster]) * at(b.ramp[ramp::kVolume]);
    }
    // Interleaved: frames f and f + 1, then f + 2 and f + 3.
    const std::size_t samples = 2 * std::min<std::size_t>(4, frames - f);
    const F4 pairs[2] = {__builtin_shufflevector(mix[0], mix[1], 0, 4, 1, 5),
                         __builtin_shufflevector(mix[0], mix[1], 2, 6, 3, 7)};
    for (std::size_t half = 0; half < 2 && 4 * half < samples; ++half) {
      const F4 y = soft_limit4(pairs[half]);
      store4(out + 2 * f + 4 * half, keep4(finite4(y), y), std::min<std::size_t>(4, samples - 4 * half));
    }
  }
}

}  // namespace

void render_audio(AudioEngine& e, float* interleaved, std::size_t frames) {
  Block b{};
  const auto ramps = ramps_of(e);
  for (std::size_t done = 0; done < frames;) {
    if (is_engine_silent(e)) {
      // Nothing changes while the engine is silent, so the rest of the call is silence.
      std::fill(interleaved + 2 * done, interleaved + 2 * frames, 0.0f);
      e.thunder.active = false;
      return;
    }
    if (e.wind.counter == 0) wind_retune(e);
    const std::size_t limit = std::min<std::size_t>(frames - done, e.wind.counter);
    for (int i = 0; i < ramp::kCount; ++i) ramp_values(*ramps[i], b.ramp[i], limit);

    // The block ends early where the engine falls silent: the ramps reach 0, or the last voice ends. Only
    // ramps heading for 0 can get there, so most blocks skip the search.
    std::size_t n = limit;
    if (silence_rule([&](int i) { return ramps[i]->target == 0.0f; }, true)) {
      std::size_t voices_free_from = 0;
      for (const SoundVoice& v : e.voices)
        if (v.kind != kFreeVoice)
          voices_free_from = std::max(voices_free_from, voice_frames_left(v, e.sample_rate, limit) + 1);
      for (std::size_t f = 1; f < limit; ++f) {
        auto zero = [&](int i) { return b.ramp[i][f - 1] == 0.0f && ramps[i]->target == 0.0f; };
        if (silence_rule(zero, f >= voices_free_from)) {
          n = f;
          break;
        }
      }
    }
    for (int i = 0; i < ramp::kCount; ++i) ramps[i]->current = b.ramp[i][n - 1];

    b.chimes = b.bubbles = false;
    for (std::size_t f = 0; f < n; ++f) draw_frame(e, b, f);
    filter_block(e, b, n);
    for (BlockChannel& c : b.channel)
      for (std::size_t f = 0; f < n; f += 4) store4(c.voice + f, F4{});
    render_voices(e.voices, b.noise, n, e.sample_rate, b.channel[0].voice, b.channel[1].voice);
    mix_block(e, b, n, interleaved + 2 * done);
    e.wind.counter -= static_cast<std::uint32_t>(n);
    done += n;
  }
}

}  // namespace velta
