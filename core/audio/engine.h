#pragma once
// The audio thread's synthesis state and its operations: sound settings become ramp targets and rates,
// sound events become voices or thunder, and every sample frame mixes the weather beds, random drops,
// crackles and chimes, water and outdoor ambience, thunder, voices and the lo-fi clip. Deterministic for a
// given seed: the same settings and events give the same samples.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/audio/dsp.h"
#include "core/audio/lofi.h"
#include "core/audio/message.h"
#include "core/audio/voices.h"
#include "core/util/rng.h"

namespace velta {

constexpr std::uint64_t kAudioThreadSeed = 0x5EED2BDE;

struct ThunderState {
  bool active = false;
  float echo1_delay = 0.0f;
  float echo1_gain = 0.0f;
  float echo2_delay = 0.0f;
  float echo2_gain = 0.0f;
  float elapsed = 0.0f;
  float duration = 0.0f;
  float crack_decay = 0.0f;
  float echo1_lift = 1.0f;  // 10^(3 delay / duration) of each echo, so one exponential serves all three
  float echo2_lift = 1.0f;
};

// A decaying trigger: amplitude and per-frame decay factor, with an oscillator for the tonal ones.
struct Impulse {
  float amplitude = 0.0f;
  float decay = 0.0f;
  float phase = 0.0f;
  float frequency = 0.0f;
};

// A channel's random sounds. Its filters live in BedFilters, beside the other channel's.
struct ChannelFilters {
  Impulse drop;
  Impulse crackle;
  Impulse bubble{0.0f, 0.0f, 0.0f, 440.0f};
  Impulse chime{0.0f, 0.0f, 0.0f, 880.0f};
};

// The band-passes and low-passes of both channels, four to a vector, so one frame runs them all in a few
// vector operations. Lanes of `left` and `right`: the kRoar, kHiss, kWhistle and kLeaf band-passes of that
// channel, on its bed noise. Lanes of `transient`: kCrackle + channel on the channel's own noise, kBubble +
// channel on the bed noise. Lanes of `lowpass`: kWindLowpass + channel and kRumbleLowpass + channel.
enum BedLane : int { kRoar = 0, kHiss = 1, kWhistle = 2, kLeaf = 3 };
enum TransientLane : int { kCrackle = 0, kBubble = 2 };
enum LowpassLane : int { kWindLowpass = 0, kRumbleLowpass = 2 };

struct BedFilters {
  Biquad4 left;
  Biquad4 right;
  Biquad4 transient;
  TwoPoleLowpass4 lowpass;
};

struct WindControl {
  float phase_a = 0.0f;
  float phase_b = 0.0f;
  float lowpass = 0.0f;  // coefficient of the wind low-pass
  float gust = 0.0f;
  float whistle = 0.35f;
  std::uint32_t counter = 0;  // frames until the next retune
};

struct AudioEngine {
  ThunderState thunder;
  bool thunder_pending = false;
  float thunder_delay = 0.0f;
  bool thunder_auto = false;
  float thunder_countdown = 0.0f;
  LofiClipPlayer lofi;
  VoiceSlots voices;
  Rng rng;
  std::array<ChannelFilters, 2> channels;
  BedFilters filters;
  float sample_rate = kSampleRate;
  Ramp master;
  Ramp weather_layer;
  Ramp weather_volume{1.0f, 1.0f, 0.0f};
  Ramp volume;
  Ramp hiss;
  Ramp roar;
  Ramp wind_gain;
  Ramp leaf_bed;
  Ramp air;
  Ramp chime_gain;
  Ramp wind_base{350.0f, 350.0f, 0.0f};
  Ramp wind_depth;
  float drop_rate = 0.0f;
  float crackle_rate = 0.0f;
  float chime_rate = 0.0f;
  NoiseGains colour_gains{};
  WindControl wind;
  float intensity_factor = 1.0f;
  float since_thunder = 3.0f;
  std::uint32_t thunder_count = 0;
  float rumble_coefficient = kRumbleCoefficient;
  Ramp lofi_gain;
  Ramp water;
  float bubble_rate = 0.0f;
  Ramp outdoor;
  bool first_settings = true;
  std::uint8_t thunder_mode = 0;
};

// A fresh engine; the gains come from calibrate_noise_gains (measured once per thread).
AudioEngine make_audio_engine(std::uint64_t seed, const NoiseGains& gains, const LofiClips& clips);

// Turns a settings message into targets, ramp times and rates.
void audio_update_params(AudioEngine& e, const AudioSettings& s);

// Thunder requests and voices for a sound event message (tags 2..22); other tags are ignored.
void audio_handle_event(AudioEngine& e, const AudioMessage& m);

// True when nothing can be heard: the thread then writes zeros and may end.
bool is_engine_silent(const AudioEngine& e);

// Renders interleaved stereo frames as the audio thread does: zeros (and no thunder) while the engine is
// silent, else one synthesised frame each. How a stretch of sound is split into calls changes no sample.
void render_audio(AudioEngine& e, float* interleaved, std::size_t frames);

// Thunder: a request raised by a flash (mode 1), the per-frame schedule and envelope, and the start.
void thunder_request(AudioEngine& e);
void thunder_step(AudioEngine& e, float& rumble, float& crack);
void start_thunder(AudioEngine& e);

}  // namespace velta
