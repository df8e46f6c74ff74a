#pragma once
// One-shot voices: every sound event of a frame plays one short synthesised sound (band-passed noise and
// mostly a swept tone under an envelope), panned at random; four slots sound at once.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/audio/dsp.h"
#include "core/util/rng.h"

namespace velta {

constexpr std::uint8_t kFreeVoice = 255;
constexpr std::size_t kVoiceSlots = 4;

struct SoundVoice {
  float age = 0.0f;       // seconds since the voice began
  float duration = 0.0f;  // seconds it lasts
  float phase = 0.0f;     // oscillator phase, radians
  Biquad filter_a;
  Biquad filter_b;
  float pan = 0.0f;  // -1 left .. 1 right
  std::uint8_t kind = kFreeVoice;  // 0..20
};

using VoiceSlots = std::array<SoundVoice, kVoiceSlots>;

// The voice of a sound event tag 3..22 (tag 8 reads its payload: 1 leaves, 0 snow); none for other tags.
// Draws the pan from the generator (except for the centred tag 5).
std::optional<SoundVoice> make_event_voice(std::uint8_t tag, std::uint8_t payload, Rng& rng,
                                           float sample_rate);

// Into the first free slot; when all are busy, over the oldest (the first of equals).
void add_sound_voice(VoiceSlots& slots, const SoundVoice& voice);

// One sample frame of every busy slot on the shared noise value; adds the panned sums to left and right.
void step_voices(VoiceSlots& slots, float noise, float sample_rate, float& left, float& right);

// The same for `frames` frames at once: frame i runs on noise[i] and adds to left[i] and right[i]. The samples
// are those of as many step_voices calls.
void render_voices(VoiceSlots& slots, const float* noise, std::size_t frames, float sample_rate, float* left,
                   float* right);

// How many of the next frames a voice still sounds, at most limit (0 for a free slot): every frame ages it
// first, and the frame in which it reaches its duration adds nothing and frees the slot.
std::size_t voice_frames_left(const SoundVoice& voice, float sample_rate, std::size_t limit);

bool all_voices_free(const VoiceSlots& slots);

}  // namespace velta
