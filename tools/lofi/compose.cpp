// Composes Velta's three lo-fi clips and writes them as IMA ADPCM: 28 s of mono at 24 kHz each, made to
// loop. Everything is rendered into a circular buffer of exactly one loop, so notes, reverb tails and the
// tape wobble that run past the end continue at the start and the loop has no seam; the decoder's reset at
// the loop point is hidden by a 2 ms dip on the downbeat's kick.
//
//   1 "Chuva na Janela": 68.6 BPM, D minor / F major, Rhodes chords, a breathy flute, rain ticks on glass.
//   2 "Neve Noturna": the same slow pulse in half time, E major, warm pad, music box, brushed shaker.
//   3 "Cafe & Brisa": 102.9 BPM bossa, G major, jazzy Rhodes comping, walking bass, nylon-string melody.
//
// Usage: velta_lofi_compose <assets/audio folder> [<folder for WAV files to listen to>]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/audio/lofi.h"
#include "core/util/rng.h"
#include "tools/lofi/adpcm_encoder.h"

namespace velta {
namespace {

constexpr int kRate = 24000;
constexpr int kLoop = 672000;  // 28 s
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

double hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds a sound into the loop at a time in seconds, wrapping past the end.
void place(Buffer& loop, double seconds, const Buffer& sound, float gain = 1.0f) {
  long start = std::lround(seconds * kRate) % kLoop;
  if (start < 0) start += kLoop;
  for (std::size_t i = 0; i < sound.size(); ++i) loop[(start + i) % kLoop] += sound[i] * gain;
}

// Attack, exponential decay and release after the note's end.
double envelope(double t, double length, double attack, double decay, double release, double sustain = 0.0) {
  if (t < 0) return 0;
  double a = t < attack ? t / attack : 1.0;
  double level = sustain + (1.0 - sustain) * std::exp(-std::max(t - attack, 0.0) / decay);
  if (t > length) level *= std::exp(-(t - length) / release * 5.0);
  return a * level;
}

Buffer blank(double seconds) { return Buffer(static_cast<std::size_t>(seconds * kRate), 0.0f); }

// Electric piano: a sine modulated by a sine at the same frequency, the modulation fading fast, so the
// attack has a bell-like bite that mellows into a round tone; a slow tremolo.
Buffer rhodes(int midi, double length, double velocity) {
  const double f = hz(midi);
  Buffer out = blank(length + 0.6);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double index = 1.3 * velocity * std::exp(-t / 0.3) + 0.35;
    const double mod = std::sin(2 * kPi * f * t);
    const double tone = std::sin(2 * kPi * f * t + index * mod) + 0.12 * std::sin(2 * kPi * 2 * f * t) * std::exp(-t / 0.15);
    const double trem = 1.0 + 0.08 * std::sin(2 * kPi * 4.2 * t);
    out[i] = static_cast<float>(tone * trem * velocity * envelope(t, length, 0.004, 1.8, 0.35, 0.05));
  }
  return out;
}

// Round bass: fundamental with a little second and third harmonic.
Buffer bass(int midi, double length, double velocity) {
  const double f = hz(midi);
  Buffer out = blank(length + 0.2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double p = 2 * kPi * f * t;
    const double tone = std::sin(p) + 0.28 * std::sin(2 * p) + 0.07 * std::sin(3 * p);
    out[i] = static_cast<float>(tone * velocity * envelope(t, length, 0.012, 0.9, 0.08, 0.45));
  }
  return out;
}

// Breathy flute: a sine with a touch of second harmonic, slow attack, delayed vibrato and a breath noise.
Buffer flute(int midi, double length, double velocity, Rng& rng) {
  const double f = hz(midi);
  Buffer out = blank(length + 0.4);
  double phase = 0, breath = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double vib = 1.0 + 0.004 * std::min(std::max(t - 0.25, 0.0) / 0.3, 1.0) * std::sin(2 * kPi * 5.1 * t);
    phase += 2 * kPi * f * vib / kRate;
    breath += ((2.0 * rand_f32(rng) - 1.0) - breath) * 0.25;
    const double tone = std::sin(phase) + 0.14 * std::sin(2 * phase) + 0.05 * breath;
    out[i] = static_cast<float>(tone * velocity * envelope(t, length, 0.07, 2.5, 0.25, 0.7));
  }
  return out;
}

// Music box: a struck tine, partials at 1, 2 and 5.4 times the pitch, the upper ones dying first.
Buffer music_box(int midi, double velocity) {
  const double f = hz(midi);
  Buffer out = blank(2.4);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double p = 2 * kPi * f * t;
    const double tone = std::sin(p) * std::exp(-t / 0.9) + 0.25 * std::sin(2 * p) * std::exp(-t / 0.35) +
                        0.08 * std::sin(5.4 * p) * std::exp(-t / 0.08);
    out[i] = static_cast<float>(tone * velocity * std::min(t / 0.002, 1.0));
  }
  return out;
}

// Warm pad: three slightly detuned band-limited saw waves, softened by a falling harmonic weight.
Buffer pad(int midi, double length, double velocity) {
  const double f = hz(midi);
  Buffer out = blank(length + 1.2);
  const double detune[3] = {1.0, 1.0035, 0.9968};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (double d : detune)
      for (int k = 1; k <= 10 && k * f * d < 5000; ++k) v += std::sin(2 * kPi * k * f * d * t + k) / (k * k * 0.6 + k * 0.4);
    out[i] = static_cast<float>(v * 0.33 * velocity * envelope(t, length, 0.9, 1e9, 0.9, 1.0));
  }
  return out;
}

// Nylon string: a Karplus-Strong pluck with a soft, rounded excitation.
Buffer nylon(int midi, double length, double velocity, Rng& rng) {
  const int period = std::max(2, static_cast<int>(std::lround(kRate / hz(midi))));
  std::vector<double> line(period);
  double lp = 0;
  for (double& x : line) {
    lp += ((2.0 * rand_f32(rng) - 1.0) - lp) * 0.35;
    x = lp;
  }
  Buffer out = blank(length + 0.3);
  std::size_t pos = 0;
  double previous = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double x = line[pos];
    const double y = 0.996 * 0.5 * (x + previous);
    previous = x;
    line[pos] = y;
    pos = (pos + 1) % period;
    out[i] = static_cast<float>(x * velocity * 1.8 * envelope(t, length, 0.002, 1e9, 0.12, 1.0));
  }
  return out;
}

Buffer kick(double velocity) {
  Buffer out = blank(0.6);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += 2 * kPi * (47 + 75 * std::exp(-t / 0.04)) / kRate;
    out[i] = static_cast<float>(std::sin(phase) * std::exp(-t / 0.26) * std::min(t / 0.003, 1.0) * velocity);
  }
  return out;
}

// Band-passed noise burst with an optional tone: snare, rim, brush and shaker sounds.
Buffer noise_hit(double centre, double q, double decay, double tone_hz, double tone_mix, double velocity, Rng& rng) {
  Buffer out = blank(decay * 7 + 0.01);
  const double w = 2 * kPi * centre / kRate, alpha = std::sin(w) / (2 * q);
  const double b0 = alpha / (1 + alpha), a1 = -2 * std::cos(w) / (1 + alpha), a2 = (1 - alpha) / (1 + alpha);
  double z1 = 0, z2 = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double x = 2.0 * rand_f32(rng) - 1.0;
    const double y = b0 * x + z1;
    z1 = z2 - a1 * y;
    z2 = -b0 * x - a2 * y;
    const double tone = std::sin(2 * kPi * tone_hz * t) * std::exp(-t / 0.04);
    out[i] = static_cast<float>(((1 - tone_mix) * y * 2.2 + tone_mix * tone) * std::exp(-t / decay) *
                                std::min(t / 0.001, 1.0) * velocity);
  }
  return out;
}

struct Part {
  Buffer music = Buffer(kLoop, 0.0f);  // ducked by the kick
  Buffer drums = Buffer(kLoop, 0.0f);
  Buffer kick_env = Buffer(kLoop, 0.0f);
};

void add_kick(Part& p, double seconds, double velocity) {
  place(p.drums, seconds, kick(velocity));
  Buffer env = blank(0.35);
  for (std::size_t i = 0; i < env.size(); ++i) env[i] = static_cast<float>(std::exp(-static_cast<double>(i) / kRate / 0.12));
  place(p.kick_env, seconds, env, static_cast<float>(velocity));
}

// A Schroeder reverb run around the loop three times, so its tail wraps into the start.
Buffer reverb(const Buffer& dry, double wet) {
  const int comb_len[4] = {811, 863, 929, 983};
  const int ap_len[2] = {163, 401};
  std::vector<std::vector<float>> comb(4), ap(2);
  for (int i = 0; i < 4; ++i) comb[i].assign(comb_len[i], 0.0f);
  for (int i = 0; i < 2; ++i) ap[i].assign(ap_len[i], 0.0f);
  std::size_t cp[4] = {0, 0, 0, 0}, apos[2] = {0, 0};
  float damp[4] = {0, 0, 0, 0};
  Buffer out(kLoop);
  for (int round = 0; round < 3; ++round) {
    for (int n = 0; n < kLoop; ++n) {
      const float x = dry[n] * 0.25f;
      float s = 0;
      for (int i = 0; i < 4; ++i) {
        float& slot = comb[i][cp[i]];
        const float y = slot;
        damp[i] += (y - damp[i]) * 0.45f;
        slot = x + damp[i] * 0.84f;
        cp[i] = (cp[i] + 1) % comb[i].size();
        s += y;
      }
      for (int i = 0; i < 2; ++i) {
        float& slot = ap[i][apos[i]];
        const float b = slot;
        const float y = -0.5f * s + b;
        slot = s + 0.5f * b;
        apos[i] = (apos[i] + 1) % ap[i].size();
        s = y;
      }
      out[n] = static_cast<float>(dry[n] + wet * s);
    }
  }
  return out;
}

// The final touch: sidechain ducking, reverb, tape wobble (periods dividing 28 s), a soft low-pass, a gentle
// tape saturation, vinyl crackle and hiss, the seam dip, and a level with headroom.
std::vector<std::int16_t> master(const Part& p, double reverb_wet, double duck, std::uint64_t seed) {
  Buffer mix(kLoop);
  for (int n = 0; n < kLoop; ++n) mix[n] = p.music[n] * static_cast<float>(1.0 - duck * std::min(p.kick_env[n], 1.0f)) + p.drums[n];
  mix = reverb(mix, reverb_wet);

  Buffer wobbled(kLoop);
  for (int n = 0; n < kLoop; ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double delay = (3.0 + 0.9 * std::sin(2 * kPi * t / 4.0) + 0.12 * std::sin(2 * kPi * 5.0 * t)) * kRate / 1000.0;
    double pos = n - delay;
    while (pos < 0) pos += kLoop;
    const int i0 = static_cast<int>(pos);
    const double frac = pos - i0;
    wobbled[n] = static_cast<float>(mix[i0 % kLoop] * (1 - frac) + mix[(i0 + 1) % kLoop] * frac);
  }

  // Two one-pole low-passes around the loop (twice, so the filter state wraps too).
  Buffer soft = wobbled;
  for (double k : {0.62, 0.62}) {
    double s = 0;
    for (int round = 0; round < 2; ++round)
      for (int n = 0; n < kLoop; ++n) soft[n] = static_cast<float>(s += (soft[n] - s) * k);
  }

  Rng rng(seed);
  double hiss = 0;
  for (int n = 0; n < kLoop; ++n) {
    hiss += ((2.0 * rand_f32(rng) - 1.0) - hiss) * 0.3;
    soft[n] += static_cast<float>(hiss * 0.004);
    if (rand_f32(rng) < 0.00035f) soft[n] += (2.0f * rand_f32(rng) - 1.0f) * 0.03f;
  }

  double peak = 0;
  for (float& x : soft) {
    x = static_cast<float>(std::tanh(x * 1.1) / 1.1);
    peak = std::max(peak, std::fabs(static_cast<double>(x)));
  }
  const double gain = 0.86 / peak;
  // The dip: +-1 ms raised cosine at the loop point, where the decoder restarts.
  const int half = kRate / 1000;
  for (int i = -half; i <= half; ++i) {
    const double w = 0.5 - 0.5 * std::cos(kPi * std::abs(i) / half);
    soft[(i + kLoop) % kLoop] *= static_cast<float>(w);
  }
  std::vector<std::int16_t> pcm(kLoop);
  for (int n = 0; n < kLoop; ++n) pcm[n] = static_cast<std::int16_t>(std::lround(std::clamp(soft[n] * gain, -1.0, 1.0) * 32767));
  return pcm;
}

struct Chord {
  int bass;
  int notes[4];
};

// 1: rain on the window.
std::vector<std::int16_t> rain_on_window() {
  const double beat = 0.875, bar = 4 * beat;
  Rng rng(101);
  Part p;
  const Chord chords[8] = {{46, {62, 65, 69, 72}}, {45, {60, 64, 67, 71}}, {43, {58, 62, 65, 69}},
                           {48, {58, 62, 64, 69}}, {46, {62, 65, 69, 72}}, {45, {60, 64, 67, 71}},
                           {50, {60, 64, 65, 69}}, {48, {58, 62, 65, 67}}};
  const double swing = 0.09;  // the second eighth of each beat comes late
  for (int b = 0; b < 8; ++b) {
    const double t0 = b * bar;
    const Chord& c = chords[b];
    // Rhodes: a held chord on the downbeat, a softer push on the "and" of two, a lift before the next bar.
    for (int k = 0; k < 4; ++k) {
      place(p.music, t0 + 0.012 * k, rhodes(c.notes[k], 1.6 * beat, 0.55), 0.11f);
      place(p.music, t0 + 1.5 * beat + swing + 0.01 * k, rhodes(c.notes[k], 1.2 * beat, 0.38), 0.09f);
      if (b % 2 == 1 && k >= 2) place(p.music, t0 + 3.5 * beat + swing, rhodes(c.notes[k], 0.4 * beat, 0.3), 0.07f);
    }
    // Bass: root, then the fifth, an approach into the next bar.
    const int next_root = chords[(b + 1) % 8].bass;
    place(p.music, t0, bass(c.bass, 1.7 * beat, 0.9), 0.28f);
    place(p.music, t0 + 2.5 * beat + swing, bass(c.bass + 7, 0.9 * beat, 0.75), 0.24f);
    place(p.music, t0 + 3.5 * beat + swing, bass(next_root + (next_root > c.bass ? -1 : 1), 0.45 * beat, 0.6), 0.2f);
    // Drums: a lazy boom-bap; the last half bar breathes before the loop begins again.
    add_kick(p, t0, 0.9);
    add_kick(p, t0 + 2.5 * beat + swing, 0.7);
    if (b % 2 == 1) add_kick(p, t0 + 1.75 * beat, 0.45);
    place(p.drums, t0 + beat, noise_hit(1900, 0.9, 0.085, 185, 0.35, 0.55, rng), 0.5f);
    if (b != 7) place(p.drums, t0 + 3 * beat, noise_hit(1900, 0.9, 0.085, 185, 0.35, 0.55, rng), 0.5f);
    for (int e = 0; e < 8; ++e) {
      if (b == 7 && e >= 6) break;
      const double at = t0 + e * beat / 2 + (e % 2 ? swing : 0);
      place(p.drums, at, noise_hit(7200, 1.2, e % 2 ? 0.02 : 0.03, 0, 0, e % 2 ? 0.18 : 0.26, rng), 0.5f);
    }
  }
  // Rain ticks on the glass, very soft.
  for (int i = 0; i < 220; ++i) place(p.drums, rand_f32(rng) * 28.0, noise_hit(3300, 2.5, 0.006, 0, 0, 0.05 + 0.05 * rand_f32(rng), rng));
  // The flute's phrase in D minor pentatonic: {bar, beat, midi, beats}.
  const double melody[][4] = {
      {0, 1.5, 69, 0.5}, {0, 2, 72, 1},     {0, 3, 69, 0.5},   {0, 3.5, 67, 1.5}, {1, 1, 64, 1},     {1, 2.5, 67, 0.5},
      {1, 3, 69, 2},     {2, 1.5, 65, 0.5}, {2, 2, 67, 0.5},   {2, 2.5, 69, 0.5}, {2, 3, 74, 1.5},   {3, 0.5, 72, 1},
      {3, 1.5, 69, 0.5}, {3, 2, 67, 2},     {4, 1.5, 69, 0.5}, {4, 2, 72, 0.5},   {4, 2.5, 74, 0.5}, {4, 3, 72, 1},
      {5, 0, 69, 1},     {5, 1, 67, 1},     {5, 2, 64, 2},     {6, 0.5, 62, 0.5}, {6, 1, 65, 0.5},   {6, 1.5, 69, 1},
      {6, 2.5, 72, 0.5}, {6, 3, 69, 1},     {7, 0, 67, 1.5},   {7, 1.5, 65, 0.5}, {7, 2, 62, 1.25}};
  for (const auto& m : melody) {
    const double at = m[0] * bar + m[1] * beat + (std::fmod(m[1], 1.0) != 0 ? swing : 0);
    place(p.music, at, flute(static_cast<int>(m[2]) + 12, m[3] * beat, 0.8, rng), 0.085f);
  }
  return master(p, 0.22, 0.18, 11);
}

// 2: night snow.
std::vector<std::int16_t> night_snow() {
  const double beat = 0.875, bar = 4 * beat;
  Rng rng(202);
  Part p;
  const Chord chords[4] = {{45, {56, 59, 61, 64}}, {44, {56, 59, 63, 66}}, {42, {57, 61, 64, 68}}, {47, {57, 61, 64, 66}}};
  for (int i = 0; i < 4; ++i) {
    const double t0 = i * 2 * bar;
    const Chord& c = chords[i];
    for (int k = 0; k < 4; ++k) place(p.music, t0, pad(c.notes[k], 2 * bar - 0.4, 0.5), 0.05f);
    place(p.music, t0, bass(c.bass, 1.8 * bar, 0.8), 0.22f);
    place(p.music, t0 + bar + 2 * beat, bass(c.bass + 12, 0.9 * beat, 0.5), 0.12f);
    // Soft Rhodes on the second bar of each chord.
    for (int k = 0; k < 4; ++k) place(p.music, t0 + bar + 0.015 * k, rhodes(c.notes[k] + 12, 1.8 * beat, 0.3), 0.05f);
  }
  // Music box: snowflakes, an arpeggio that climbs and falls over each chord. {beats from the chord, note}
  const int flakes[4][8] = {{76, 80, 83, 85, 88, 85, 83, 80}, {75, 78, 80, 83, 87, 83, 80, 78},
                            {73, 76, 80, 81, 85, 81, 80, 76}, {73, 76, 78, 81, 83, 85, 83, 78}};
  const double rhythm[8] = {0, 1, 1.5, 2.5, 3, 4.5, 5.5, 6.5};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 8; ++k) {
      if (i == 3 && k == 7) continue;  // quiet before the loop begins again
      place(p.music, i * 2 * bar + rhythm[k] * beat, music_box(flakes[i][k], 0.6 + 0.2 * ((k * 5) % 3) / 2.0), 0.1f);
    }
  for (int b = 0; b < 8; ++b) {
    const double t0 = b * bar;
    add_kick(p, t0, 0.75);
    if (b % 2 == 1) add_kick(p, t0 + 2.5 * beat, 0.45);
    place(p.drums, t0 + 2 * beat, noise_hit(2600, 1.4, 0.05, 330, 0.4, 0.4, rng), 0.4f);
    for (int e = 0; e < 8; ++e) {
      if (b == 7 && e >= 5) break;
      place(p.drums, t0 + e * beat / 2, noise_hit(5200, 0.7, e % 2 ? 0.05 : 0.07, 0, 0, e % 2 ? 0.1 : 0.16, rng), 0.5f);
    }
  }
  return master(p, 0.32, 0.12, 22);
}

// 3: coffee and breeze.
std::vector<std::int16_t> coffee_and_breeze() {
  const double beat = 28.0 / 48.0, bar = 4 * beat;  // 12 bars, 102.9 BPM
  Rng rng(303);
  Part p;
  const Chord chords[13] = {{48, {59, 62, 64, 67}}, {47, {57, 62, 66, 69}}, {45, {55, 59, 60, 64}}, {50, {54, 59, 60, 64}},
                            {43, {54, 57, 59, 62}}, {40, {55, 59, 62, 66}}, {45, {55, 59, 60, 64}}, {50, {55, 60, 62, 64}},
                            {48, {59, 62, 64, 67}}, {47, {57, 60, 63, 66}}, {40, {55, 59, 62, 66}}, {45, {55, 59, 61, 64}},
                            {50, {54, 57, 60, 64}}};  // the last bar splits: A9, then D9 on beat 3
  for (int b = 0; b < 12; ++b) {
    const double t0 = b * bar;
    const bool split = b == 11;
    auto chord_at = [&](double beat_in_bar) -> const Chord& { return split && beat_in_bar >= 2 ? chords[12] : chords[b]; };
    // Bossa comping, a two-bar pattern.
    const double hits_a[] = {0, 1.5, 3}, hits_b[] = {0.5, 2, 3.5};
    for (double h : (b % 2 == 0 ? hits_a : hits_b)) {
      const Chord& c = chord_at(h);
      for (int k = 0; k < 4; ++k) place(p.music, t0 + h * beat + 0.008 * k, rhodes(c.notes[k], 0.8 * beat, 0.45), 0.09f);
    }
    // Bass: root and fifth, bossa style.
    for (double h : {0.0, 1.5, 2.0, 3.5}) {
      const Chord& c = chord_at(h);
      const int note = (h == 1.5 || h == 3.5) ? c.bass + 7 : c.bass;
      place(p.music, t0 + h * beat, bass(note, (h == 0.0 || h == 2.0 ? 1.3 : 0.45) * beat, 0.85), 0.26f);
    }
    // Drums: soft kicks on one and three, a rim-click clave, a shaker on sixteenths.
    add_kick(p, t0, 0.7);
    add_kick(p, t0 + 2 * beat, 0.55);
    const double rims_a[] = {0.0, 1.5, 3.0}, rims_b[] = {1.0, 2.0};
    for (double r : (b % 2 == 0 ? std::vector<double>(rims_a, rims_a + 3) : std::vector<double>(rims_b, rims_b + 2)))
      place(p.drums, t0 + r * beat, noise_hit(3100, 3.0, 0.012, 1700, 0.5, 0.45, rng), 0.4f);
    for (int s = 0; s < 16; ++s) {
      if (b == 11 && s >= 13) break;
      place(p.drums, t0 + s * beat / 4, noise_hit(6800, 0.8, 0.018, 0, 0, s % 4 == 2 ? 0.2 : 0.11, rng), 0.45f);
    }
  }
  // The nylon-string melody in G major: {bar, beat, midi, beats}.
  const double melody[][4] = {
      {0, 0.5, 71, 0.5},  {0, 1, 74, 1},     {0, 2.5, 76, 1},   {0, 3.5, 74, 0.5}, {1, 0, 73, 1.5},  {1, 2, 69, 1},
      {2, 0.5, 72, 0.5},  {2, 1, 71, 1},     {2, 2.5, 67, 1.5}, {3, 0, 66, 1},     {3, 1.5, 69, 0.5}, {3, 2, 72, 1.5},
      {4, 0, 71, 1.5},    {4, 2, 74, 1},     {4, 3, 78, 1},     {5, 0, 79, 1.5},   {5, 2, 78, 0.5},  {5, 2.5, 74, 1.5},
      {6, 0.5, 72, 0.5},  {6, 1, 76, 1},     {6, 2.5, 72, 1},   {7, 0, 74, 2},     {7, 2.5, 72, 0.5}, {7, 3, 71, 1},
      {8, 0, 76, 1.5},    {8, 2, 74, 0.5},   {8, 2.5, 71, 1.5}, {9, 0, 75, 1},     {9, 1, 72, 1},    {9, 2, 69, 1.5},
      {10, 0, 71, 1},     {10, 1, 67, 0.5},  {10, 1.5, 66, 0.5}, {10, 2, 67, 1.5}, {11, 0, 69, 1},   {11, 1, 73, 1},
      {11, 2, 72, 1}};
  for (const auto& m : melody)
    place(p.music, m[0] * bar + m[1] * beat, nylon(static_cast<int>(m[2]), m[3] * beat, 0.8, rng), 0.16f);
  return master(p, 0.2, 0.14, 33);
}

void write_wav(const std::string& path, const std::vector<std::int16_t>& pcm) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  u32(36 + static_cast<std::uint32_t>(pcm.size() * 2));
  f.write("WAVEfmt ", 8);
  u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
  f.write("data", 4);
  u32(static_cast<std::uint32_t>(pcm.size() * 2));
  f.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
}

void report(const char* name, const std::vector<std::int16_t>& pcm, const std::vector<std::int16_t>& decoded) {
  double sum = 0, err = 0, peak = 0;
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    sum += static_cast<double>(pcm[i]) * pcm[i];
    const double e = static_cast<double>(decoded[i]) - pcm[i];
    err += e * e;
    peak = std::max(peak, std::fabs(static_cast<double>(pcm[i])));
  }
  // The largest step between neighbouring samples, at the loop point and anywhere else.
  auto step = [&](std::size_t i) { return std::abs(decoded[i] - decoded[(i + decoded.size() - 1) % decoded.size()]); };
  int seam = 0, elsewhere = 0;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    const bool near_seam = i < 48 || i >= decoded.size() - 48;
    (near_seam ? seam : elsewhere) = std::max(near_seam ? seam : elsewhere, step(i));
  }
  std::printf("%-26s peak %.3f  rms %.1f dBFS  ADPCM SNR %.1f dB  largest step at the seam %d, elsewhere %d\n", name,
              peak / 32768, 10 * std::log10(sum / pcm.size() / (32768.0 * 32768.0)), 10 * std::log10(sum / err), seam,
              elsewhere);
}

}  // namespace
}  // namespace velta

int main(int argc, char** argv) {
  using namespace velta;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <assets/audio folder> [<folder for WAV files>]\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  std::vector<std::int16_t> (*makers[kLofiClipCount])() = {rain_on_window, night_snow, coffee_and_breeze};
  for (std::size_t i = 0; i < kLofiClipCount; ++i) {
    const std::vector<std::int16_t> pcm = makers[i]();
    const std::vector<std::uint8_t> bytes = ima_encode(pcm);
    if (bytes.size() != kLofiClipBytes) {
      std::fprintf(stderr, "clip %zu has %zu bytes\n", i, bytes.size());
      return 1;
    }
    const std::string file(kLofiClipFiles[i].substr(kLofiClipFiles[i].find('/') + 1));
    std::ofstream f(out + "/" + file, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
      std::fprintf(stderr, "cannot write %s/%s\n", out.c_str(), file.c_str());
      return 1;
    }
    const std::vector<std::int16_t> decoded = ima_decode_all(bytes);
    report(file.c_str(), pcm, decoded);
    if (argc > 2) {
      const std::string stem = std::string(argv[2]) + "/" + file.substr(0, file.find('.'));
      write_wav(stem + ".wav", pcm);
      write_wav(stem + ".decoded.wav", decoded);
    }
  }
  return 0;
}
