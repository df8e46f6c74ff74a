#include "core/audio/engine.h"

#include <algorithm>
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

void wind_control(AudioEngine& e) {
  WindControl& w = e.wind;
  if (w.counter == 0) {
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
    for (ChannelFilters& c : e.channels) bandpass_retune(c.whistle_bp, centre, 2.8f, s);
    w.whistle = (0.45f * depth + 0.55f) * (0.52f * pow_unit((lfo + 1.0f) * 0.5f, 1.4f) + 0.28f);
    w.counter = 32;
  }
  w.counter -= 1;
}

}  // namespace

AudioEngine make_audio_engine(std::uint64_t seed, const NoiseGains& gains, const LofiClips& clips) {
  AudioEngine e;
  e.rng = Rng(seed);
  e.colour_gains = gains;
  e.lofi = make_lofi_player(clips);
  const float s = e.sample_rate;
  for (ChannelFilters& c : e.channels) {
    c.hiss_bp = bandpass_coefficients(5000.0f, 0.8f, s);
    c.roar_bp = bandpass_coefficients(2500.0f, 0.5f, s);
    c.whistle_bp = bandpass_coefficients(420.0f, 2.8f, s);
    c.leaf_bp = bandpass_coefficients(2400.0f, 1.0f, s);
    c.crackle_bp = bandpass_coefficients(3100.0f, 1.5f, s);
    c.bubble_bp = bandpass_coefficients(420.0f, 1.4f, s);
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
  if (at_zero(e.master) || at_zero(e.volume)) return true;
  if (at_zero(e.weather_volume) && at_zero(e.lofi_gain)) return true;
  return at_zero(e.weather_layer) && at_zero(e.water) && at_zero(e.outdoor) && all_voices_free(e.voices) &&
         at_zero(e.lofi_gain);
}

void audio_frame(AudioEngine& e, float& out_left, float& out_right) {
  const float s = e.sample_rate;
  const NoiseGains& g = e.colour_gains;

  // 1. Wind control, every 32 frames.
  wind_control(e);

  // 2. Thunder.
  if (e.since_thunder < 1000000.0f) e.since_thunder += 1.0f / s;
  float thunder_rumble = 0.0f, thunder_crack = 0.0f;
  thunder_step(e, thunder_rumble, thunder_crack);

  // 3. Ramps and the levels made from them.
  const float weather_layer = ramp_step(e.weather_layer);
  const float weather_volume = ramp_step(e.weather_volume);
  const float lofi_gain = ramp_step(e.lofi_gain);
  const float master = ramp_step(e.master);
  const float volume = ramp_step(e.volume);
  const float hiss = ramp_step(e.hiss);
  const float roar = ramp_step(e.roar);
  const float wind_gain = ramp_step(e.wind_gain);
  const float leaf_bed = ramp_step(e.leaf_bed);
  const float chime_gain = ramp_step(e.chime_gain);
  const float air = ramp_step(e.air);
  ramp_step(e.wind_base);
  ramp_step(e.wind_depth);
  const float hiss_level = hiss * g[0];
  const float roar_level = roar * g[1];
  const float rumble_level = g[2] * wind_gain * e.wind.gust;
  const float whistle_level = wind_gain * g[3] * e.wind.whistle;
  const float leaf_level = (0.28f * e.wind.gust + 0.72f) * g[4] * leaf_bed;
  const float crackle_level = leaf_bed;
  const float air_level = 1.732f * air;
  const float drop_level = hiss + roar;

  // 4. The lo-fi pair.
  float lofi[2] = {0.0f, 0.0f};
  if (lofi_gain > 0.0f) lofi_output_pair(e.lofi, lofi[0], lofi[1]);

  // 5. Shared noise and the voices on it.
  float shared = 2.0f * rand_f32(e.rng) - 1.0f;
  float voice[2] = {0.0f, 0.0f};
  step_voices(e.voices, shared, s, voice[0], voice[1]);
  shared *= 0.5477226f;

  // 6. Animal ambience.
  const float water = ramp_step(e.water);
  const float outdoor = ramp_step(e.outdoor);

  // 7. Each channel. The random triggers of the left channel, then of the right, draw in the order the
  // generator is specified to be used; the filters, which draw nothing, then run for both channels side
  // by side.
  float n[2], d[2], cr[2], tone[2], bubble_tone[2], m[2];
  for (int ch = 0; ch < 2; ++ch) {
    ChannelFilters& c = e.channels[ch];
    n[ch] = 2.0f * rand_f32(e.rng) - 1.0f;

    if (e.drop_rate > 0.0f && rand_f32(e.rng) < e.drop_rate * 0.5f) {
      const float a = 0.3f + 0.7f * rand_f32(e.rng);
      if (c.drop.amplitude < a) {
        c.drop.amplitude = a;
        c.drop.decay = std::exp(-1.0f / ((0.002f + 0.004f * rand_f32(e.rng)) * s));
      }
    }
    d[ch] = c.drop.amplitude;
    decay(c.drop);

    if (e.crackle_rate > 0.0f && rand_f32(e.rng) < e.crackle_rate * 0.5f) {
      const float a = 0.35f + 0.65f * rand_f32(e.rng);
      if (c.crackle.amplitude < a) {
        c.crackle.amplitude = a;
        c.crackle.decay = std::exp(-1.0f / ((0.018f + 0.037f * rand_f32(e.rng)) * s));
      }
    }
    cr[ch] = c.crackle.amplitude;
    decay(c.crackle);

    tone[ch] = 0.0f;
    if (chime_gain > 0.0001f) {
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
        float sp, cp;
        sincos_fast(chime.phase, sp, cp);
        const float s2 = 2.0f * sp * cp;          // sin 2p
        const float s3 = sp * (3.0f - 4.0f * sp * sp);  // sin 3p
        tone[ch] = (0.65f * sp + 0.25f * s2 + 0.1f * s3) * chime.amplitude * 0.016f * chime_gain;
        decay(chime);
      }
    }

    m[ch] = 0.83666f * n[ch] + shared;

    bubble_tone[ch] = 0.0f;
    if (water > 0.0001f) {
      Impulse& b = c.bubble;
      if (e.bubble_rate > 0.0f && rand_f32(e.rng) < e.bubble_rate * 0.5f && b.amplitude < 0.05f) {
        b.amplitude = 0.35f + 0.55f * rand_f32(e.rng);
        b.decay = std::exp(-1.0f / ((0.035f + 0.05f * rand_f32(e.rng)) * s));
        b.frequency = 320.0f + 300.0f * rand_f32(e.rng);
        b.phase = 0.0f;
      }
      b.phase = advance_phase(b.phase, kTwoPi * b.frequency / s);
      bubble_tone[ch] = sin_fast(b.phase) * b.amplitude * 0.045f;
      decay(b);
    }
  }

  F4 mix{0.0f, 0.0f, 0.0f, 0.0f};
  for (int ch = 0; ch < 2; ++ch) {
    ChannelFilters& c = e.channels[ch];
    const float k = bandpass_process(c.crackle_bp, n[ch]);
    const float bubbles = water > 0.0001f ? (bandpass_process(c.bubble_bp, m[ch]) * g[6] * 0.018f + bubble_tone[ch]) * water
                                          : 0.0f;
    const float w = two_pole_lowpass(c.wind_lp, m[ch], e.wind.lowpass);
    const float outdoor_term = outdoor > 0.0001f ? w * g[2] * 0.01f * outdoor : 0.0f;
    const float bed = bandpass_process(c.roar_bp, m[ch]) * roar_level + bandpass_process(c.hiss_bp, m[ch]) * hiss_level +
                      w * rumble_level + bandpass_process(c.whistle_bp, m[ch]) * whistle_level +
                      bandpass_process(c.leaf_bp, m[ch]) * leaf_level + k * cr[ch] * crackle_level * 4.5f + tone[ch] +
                      air_level * n[ch] + n[ch] * d[ch] * drop_level * 1.5f +
                      two_pole_lowpass(c.rumble_lp, m[ch], e.rumble_coefficient) * thunder_rumble + n[ch] * thunder_crack;
    mix[ch] = ((bed * weather_layer + bubbles + outdoor_term + voice[ch]) * weather_volume +
               lofi[ch] * lofi_gain * 0.42f) *
              master * volume;
  }
  const F4 y = soft_limit4(mix);
  out_left = std::isfinite(y[0]) ? y[0] : 0.0f;
  out_right = std::isfinite(y[1]) ? y[1] : 0.0f;
}

void render_audio(AudioEngine& e, float* interleaved, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) {
    if (is_engine_silent(e)) {
      interleaved[2 * i] = 0.0f;
      interleaved[2 * i + 1] = 0.0f;
      e.thunder.active = false;
    } else {
      audio_frame(e, interleaved[2 * i], interleaved[2 * i + 1]);
    }
  }
}

}  // namespace velta
