#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/audio/builtin_clips.h"
#include "core/audio/engine.h"
#include "tests/core/audio_test_util.h"

namespace velta {
namespace {

using testing::engine_with;
using testing::render;
using testing::sound;

TEST(AudioEngine, SilentEngineGivesExactZeros) {
  struct Case {
    const char* name;
    AudioSettings s;
  };
  AudioSettings off = sound(2);
  off.active = 0;
  AudioSettings mute = sound(2);
  mute.volume = 0;
  AudioSettings nothing = sound(0);  // active, but no weather, no animal, no lo-fi
  AudioSettings no_weather_volume = sound(3);
  no_weather_volume.weather_volume = 0;
  const Case cases[] = {{"sound off", off}, {"volume 0", mute}, {"nothing chosen", nothing},
                        {"weather volume 0", no_weather_volume}};
  for (const Case& c : cases) {
    AudioEngine e = engine_with(c.s);
    EXPECT_TRUE(is_engine_silent(e)) << c.name;
    for (float v : render(e, 48000)) ASSERT_EQ(v, 0.0f) << c.name;
  }
}

TEST(AudioEngine, MasterFadesInOverHalfASecondWhileTheBedStartsAtItsLevel) {
  AudioEngine e = engine_with(sound(1));
  EXPECT_EQ(e.master.current, 0.0f);
  EXPECT_EQ(e.master.target, 1.0f);
  EXPECT_EQ(e.hiss.current, e.hiss.target);
  EXPECT_EQ(e.volume.current, 1.0f);
  EXPECT_EQ(e.weather_layer.current, 1.0f);
  EXPECT_FALSE(e.first_settings);

  const auto first = render(e, 12000);
  EXPECT_NEAR(e.master.current, 0.5f, 1e-3f);
  render(e, 12000);
  EXPECT_NEAR(e.master.current, 1.0f, 1e-3f);
  const auto later = render(e, 24000);
  // The first tenth of the fade is far quieter than the sound once faded in.
  const std::vector<float> start(first.begin(), first.begin() + 2 * 2400);
  EXPECT_LT(testing::rms(start), 0.2 * testing::rms(later));
  EXPECT_GT(testing::rms(later), 0.001);
}

TEST(AudioEngine, NeverLeavesHalfAndNeverANumberThatIsNotFinite) {
  // Random settings (out-of-range bytes included) and random events for a minute of sound.
  Rng r(99);
  auto byte = [&](int below) { return static_cast<std::uint8_t>(rand_f32(r) * below); };
  AudioEngine e = make_audio_engine(kAudioThreadSeed, calibrate_noise_gains(), {});
  std::vector<float> block(2 * 960);
  float peak = 0.0f;
  for (int step = 0; step < 3000; ++step) {  // 20 ms each
    if (step % 25 == 0) {
      AudioSettings s;
      s.intensity = static_cast<std::uint16_t>(rand_f32(r) * 400);
      s.volume = byte(256);
      s.weather_volume = byte(256);
      s.lofi_volume = byte(256);
      s.weather_sound = byte(9);
      s.animal = byte(9);
      s.lofi_track = byte(5);
      s.wind = byte(4);
      s.thunder_mode = byte(3);
      s.active = rand_f32(r) < 0.85f ? 1 : 0;
      s.lofi_on = byte(2);
      if (step % 500 == 0) s = sound(3, 2), s.thunder_mode = 2, s.intensity = 200, s.animal = 1;
      audio_update_params(e, s);
    }
    for (int k = byte(6); k > 0; --k) {
      AudioMessage m = event_message(static_cast<SoundEvent>(2 + byte(21)), byte(2));
      audio_handle_event(e, m);
    }
    render_audio(e, block.data(), 960);
    for (float v : block) {
      ASSERT_TRUE(std::isfinite(v));
      peak = std::max(peak, std::fabs(v));
    }
  }
  EXPECT_LE(peak, 0.5f);
  EXPECT_GT(peak, 0.01f);  // it was not silent all along
}

TEST(AudioEngine, SameSeedAndInputsGiveTheSameSamples) {
  auto run = [] {
    AudioSettings s = sound(3, 2);
    s.thunder_mode = 2;
    s.animal = 1;
    AudioEngine e = engine_with(s);
    start_thunder(e);
    audio_handle_event(e, event_message(SoundEvent::FrogCroak));
    return render(e, 24000);
  };
  EXPECT_EQ(run(), run());
}

#ifndef _WIN32
TEST(AudioEngine, ExactSamplesOfAStorm) {
  // Regression values of the native build: a change here changes what users hear.
  AudioSettings s = sound(3, 2);
  s.thunder_mode = 1;
  AudioEngine e = engine_with(s);
  audio_handle_event(e, event_message(SoundEvent::Thunder));
  audio_handle_event(e, event_message(SoundEvent::KittenMeow));
  const auto out = render(e, 48000 * 2);
  double sum = 0.0;
  for (float v : out) sum += std::fabs(v);
  EXPECT_EQ(e.thunder_count, 1u);
  EXPECT_FLOAT_EQ(out[2 * 30000], 0.1591672f);
  EXPECT_DOUBLE_EQ(sum, 25524.417864232521);
}
#endif

// Eighteen seconds of everything at once: every weather sound in turn (each fading over the last), thunder
// following flashes and automatic, water and outdoor ambience, the lo-fi clips, and a random stream of sound
// events between turns of random length, as the audio thread renders them.
struct BusyRun {
  std::vector<float> samples;
  std::uint32_t thunders = 0;
  int silences_within_turns = 0;  // times the sound stopped in the middle of a turn
};

BusyRun busy_sequence(std::size_t max_piece) {
  struct Phase {
    std::uint8_t weather, wind, thunder_mode, animal, lofi_on, lofi_track, active;
  };
  // The last four fall silent again and again: voices alone (silent whenever no voice sounds once the bed,
  // the water and the lo-fi have faded), and sound switched off (silent once the fade ends).
  const Phase phases[] = {
      {3, 2, 2, 1, 1, 0, 1}, {1, 1, 1, 3, 1, 2, 1}, {5, 2, 0, 5, 0, 2, 1}, {6, 1, 0, 2, 1, 3, 1},
      {2, 0, 1, 6, 1, 0, 1}, {4, 2, 0, 4, 0, 1, 1}, {3, 1, 1, 5, 1, 1, 1}, {0, 0, 0, 1, 1, 0, 1},
      {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1}, {3, 2, 2, 0, 1, 0, 0},
  };
  constexpr std::size_t kFrames = 18 * 48000;
  constexpr std::size_t kPhaseFrames = kFrames / std::size(phases);
  Rng r(2024);
  Rng pieces(7);
  AudioEngine e = make_audio_engine(kAudioThreadSeed, calibrate_noise_gains(), builtin_lofi_clips());
  BusyRun run;
  run.samples.resize(2 * kFrames);
  std::size_t phase = std::size(phases);
  AudioSettings last;
  for (std::size_t at = 0; at < kFrames;) {
    if (at / kPhaseFrames != phase) {
      phase = at / kPhaseFrames;
      const Phase& p = phases[phase];
      AudioSettings s = sound(p.weather, p.wind);
      if (p.weather != 0) {
        s.intensity = static_cast<std::uint16_t>(60 + 140 * rand_f32(r));
        s.weather_volume = static_cast<std::uint8_t>(70 + 30 * rand_f32(r));
      }
      s.lofi_volume = 80;
      s.thunder_mode = p.thunder_mode;
      s.animal = p.animal;
      s.lofi_on = p.lofi_on;
      s.lofi_track = p.lofi_track;
      s.active = p.active;
      // Like the audio thread, only a change is sent (a repeated message would restart the fades).
      if (s != last) audio_update_params(e, s);
      last = s;
    }
    const bool voices_alone = phases[phase].weather == 0 && phases[phase].animal == 0;
    int events = static_cast<int>(2.2f * rand_f32(r));
    if (voices_alone) events = rand_f32(r) < 0.04f ? 1 : 0;  // with gaps between the voices
    if (phases[phase].thunder_mode == 1 && rand_f32(r) < 0.1f) audio_handle_event(e, event_message(SoundEvent::Thunder));
    for (int k = events; k > 0; --k) {
      const auto tag = static_cast<std::uint8_t>(kFirstEventTag + (kLastEventTag - kFirstEventTag + 1) * rand_f32(r));
      audio_handle_event(e, event_message(static_cast<SoundEvent>(tag), rand_f32(r) < 0.5f ? 1 : 0));
    }
    // A turn of random length, rendered in pieces of at most max_piece frames.
    const std::size_t turn = std::min<std::size_t>(1 + static_cast<std::size_t>(1500 * rand_f32(r)), kFrames - at);
    for (std::size_t done = 0; done < turn;) {
      const std::size_t n = std::min(1 + static_cast<std::size_t>(max_piece * rand_f32(pieces)), turn - done);
      render_audio(e, run.samples.data() + 2 * (at + done), n);
      done += n;
    }
    for (std::size_t i = 2 * at + 2; i < 2 * (at + turn); i += 2) {
      const bool was_silent = run.samples[i - 2] == 0.0f && run.samples[i - 1] == 0.0f;
      run.silences_within_turns += !was_silent && run.samples[i] == 0.0f && run.samples[i + 1] == 0.0f;
    }
    at += turn;
  }
  run.thunders = e.thunder_count;
  return run;
}

TEST(AudioEngine, LongBusySequenceRendersTheRecordedSamples) {
  const BusyRun run = busy_sequence(1500);  // each turn in one piece
  // FNV-1a over the samples' bits, and the sum of their magnitudes.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  double sum = 0.0;
  for (float v : run.samples) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
    sum += std::fabs(v);
  }
  EXPECT_EQ(run.thunders, 2u);
  EXPECT_GE(run.silences_within_turns, 2);
  // Regression values of the native build: any change to what is rendered shows here. Elsewhere the C
  // library's last bits differ, so only the loudness is compared.
#ifndef _WIN32
  EXPECT_EQ(hash, 0x7BD0AC9B7D3238F7ull);
  EXPECT_DOUBLE_EQ(sum, 155615.55951243266);
#else
  EXPECT_NEAR(sum, 155615.55951243266, 155615.55951243266 * 1e-5);
#endif
}

TEST(AudioEngine, BlockLengthsDoNotChangeTheSamples) {
  // The same settings and events, each turn rendered whole and in pieces of 1 to 3 frames.
  const BusyRun whole = busy_sequence(1500);
  const BusyRun pieces = busy_sequence(3);
  EXPECT_EQ(pieces.thunders, whole.thunders);
  ASSERT_EQ(pieces.samples.size(), whole.samples.size());
  for (std::size_t i = 0; i < whole.samples.size(); ++i) ASSERT_EQ(pieces.samples[i], whole.samples[i]) << i;
}

TEST(AudioEngine, IntensityFactorIsClamped) {
  const std::pair<std::uint16_t, float> cases[] = {{0, 0.1f}, {5, 0.1f}, {10, 0.1f}, {100, 1.0f}, {200, 2.0f}, {250, 2.0f}};
  for (auto [intensity, factor] : cases) {
    AudioSettings s = sound(1);
    s.intensity = intensity;
    EXPECT_FLOAT_EQ(engine_with(s).intensity_factor, factor) << intensity;
  }
}

TEST(AudioEngine, WeatherTargetsAndRates) {
  struct Case {
    std::uint8_t weather, wind;
    std::uint16_t intensity;
    float hiss, roar, leaf_bed, air, chime_gain, wind_gain, wind_base, wind_depth;
    float drops, crackles, chimes;  // per second
  };
  const float f2 = std::sqrt(2.0f);
  const Case cases[] = {
      {1, 1, 100, 0.06f, 0, 0, 0, 0, 0.02f, 350, 0.2f, 15, 0, 0},
      {1, 0, 200, 0.06f * f2, 0, 0, 0, 0, 0.005f, 250, 0.1f, 30, 0, 0},
      {2, 2, 100, 0, 0.11f, 0, 0, 0, 0.06f, 500, 0.45f, 40, 0, 0},
      {3, 2, 100, 0, 0.12f, 0, 0, 0, 0.078f, 600, 0.5f, 45, 0, 0},  // storm, strong wind: row 3
      {3, 0, 100, 0, 0.12f, 0, 0, 0, 0.02f, 350, 0.2f, 45, 0, 0},
      {4, 0, 100, 0, 0, 0, 0.004f, 0, 0.06f, 500, 0.45f, 0, 0, 0},  // snow, calm wind: row 2
      {5, 1, 100, 0, 0, 0.032f, 0.002f, 0, 0.014f, 350, 0.2f, 0, 18, 0},
      {6, 2, 50, 0, 0, 0, 0.0018f, 0.55f * std::sqrt(0.5f) + 0.45f, 0.013f, 350, 0.2f, 0, 0, 1.4f},
  };
  for (const Case& c : cases) {
    AudioSettings s = sound(c.weather, c.wind);
    s.intensity = c.intensity;
    const AudioEngine e = engine_with(s);
    const std::string at = std::to_string(c.weather) + "/" + std::to_string(c.wind);
    EXPECT_FLOAT_EQ(e.hiss.target, c.hiss) << at;
    EXPECT_FLOAT_EQ(e.roar.target, c.roar) << at;
    EXPECT_FLOAT_EQ(e.leaf_bed.target, c.leaf_bed) << at;
    EXPECT_FLOAT_EQ(e.air.target, c.air) << at;
    EXPECT_FLOAT_EQ(e.chime_gain.target, c.chime_gain) << at;
    EXPECT_FLOAT_EQ(e.wind_gain.target, c.wind_gain) << at;
    EXPECT_FLOAT_EQ(e.wind_base.target, c.wind_base) << at;
    EXPECT_FLOAT_EQ(e.wind_depth.target, c.wind_depth) << at;
    EXPECT_NEAR(e.drop_rate * 48000, c.drops, 1e-3) << at;
    EXPECT_NEAR(e.crackle_rate * 48000, c.crackles, 1e-3) << at;
    EXPECT_NEAR(e.chime_rate * 48000, c.chimes, 1e-4) << at;
    EXPECT_EQ(e.weather_layer.current, 1.0f) << at;
  }
}

// The number of frames until a ramp arrives, or -1 when it is already there.
int frames_to_arrive(const Ramp& r) {
  if (r.current == r.target) return -1;
  return static_cast<int>(std::lround((r.target - r.current) / r.step));
}

TEST(AudioEngine, FadeTimes) {
  // Weather off after rain: the bed fades as a whole over 2 s, the hiss target stays.
  AudioEngine e = engine_with(sound(1));
  render(e, 4800);
  audio_update_params(e, sound(0));
  EXPECT_EQ(frames_to_arrive(e.weather_layer), 96000);
  EXPECT_FLOAT_EQ(e.hiss.target, 0.06f);
  EXPECT_EQ(e.chime_rate, 0.0f);
  render(e, 48000);
  audio_update_params(e, sound(1));  // rain again: in over 1 s from where the bed stands
  EXPECT_NEAR(e.weather_layer.current, 0.5f, 0.01f);
  EXPECT_EQ(frames_to_arrive(e.weather_layer), 48000);

  struct MasterCase {
    const char* name;
    std::uint8_t weather, animal, lofi_on;
    int frames;
  };
  const MasterCase masters[] = {{"nothing left", 0, 0, 0, 96000},
                                {"lo-fi chosen", 0, 0, 1, 24000},
                                {"animal chosen", 0, 3, 0, 24000},
                                {"weather chosen", 2, 0, 0, 24000}};
  for (const MasterCase& c : masters) {
    AudioSettings on = sound(2);
    AudioEngine m = engine_with(on);
    render(m, 30000);
    AudioSettings off = sound(c.weather);
    off.animal = c.animal;
    off.lofi_on = c.lofi_on;
    off.active = 0;
    audio_update_params(m, off);
    EXPECT_EQ(frames_to_arrive(m.master), c.frames) << c.name;
  }

  // Lo-fi: in over 0.5 s, out over 1 s.
  AudioEngine l = engine_with(sound(1));
  AudioSettings rain_lofi = sound(1);
  rain_lofi.lofi_on = 1;
  rain_lofi.lofi_volume = 80;
  audio_update_params(l, rain_lofi);
  EXPECT_FLOAT_EQ(l.lofi_gain.target, 0.8f);
  EXPECT_EQ(frames_to_arrive(l.lofi_gain), 24000);
  render(l, 48000);
  audio_update_params(l, sound(1));
  EXPECT_EQ(frames_to_arrive(l.lofi_gain), 48000);
}

TEST(AudioEngine, FirstSettingsWithoutWeatherSnapLofiAndAmbience) {
  AudioSettings s = sound(0);
  s.lofi_on = 1;
  s.animal = 1;  // koi
  AudioEngine e = engine_with(s);
  EXPECT_FALSE(e.first_settings);
  EXPECT_EQ(e.lofi_gain.current, 1.0f);
  EXPECT_EQ(e.water.current, 1.0f);
  EXPECT_EQ(e.master.current, 0.0f);  // the master still fades in
  EXPECT_NEAR(e.bubble_rate * 48000, 3.2f, 1e-4);

  AudioEngine quiet = engine_with(sound(0));  // neither lo-fi nor an animal: nothing snaps
  EXPECT_TRUE(quiet.first_settings);
}

TEST(AudioEngine, AnimalAmbience) {
  struct Case {
    AnimalKind animal;
    float water, outdoor, bubbles;
  };
  const Case cases[] = {{AnimalKind::Koi, 1.0f, 0, 3.2f},       {AnimalKind::Jellyfish, 0.85f, 0, 1.8f},
                        {AnimalKind::Songbirds, 0, 1.0f, 0},    {AnimalKind::Butterflies, 0, 1.0f, 0},
                        {AnimalKind::Kitten, 0.4f, 0.65f, 0.9f}, {AnimalKind::NeonSchool, 0.72f, 0, 1.6f},
                        {AnimalKind::Off, 0, 0, 0}};
  for (const Case& c : cases) {
    AudioSettings s = sound(1);
    s.animal = static_cast<std::uint8_t>(c.animal);
    AudioEngine e = engine_with(s);
    EXPECT_FLOAT_EQ(e.water.target, c.water);
    EXPECT_FLOAT_EQ(e.outdoor.target, c.outdoor);
    EXPECT_NEAR(e.bubble_rate * 48000, c.bubbles, 1e-4);
    s.active = 0;  // no ambience without sound, but the bubble rate stays
    audio_update_params(e, s);
    EXPECT_EQ(e.water.target, 0.0f);
    EXPECT_EQ(e.outdoor.target, 0.0f);
    EXPECT_NEAR(e.bubble_rate * 48000, c.bubbles, 1e-4);
  }
}

TEST(AudioEngine, SilenceRules) {
  AudioEngine e = engine_with(sound(1));
  render(e, 48000);
  EXPECT_FALSE(is_engine_silent(e));
  // Master and volume above 0, weather volume and lo-fi at 0: silent even with voices playing.
  e.weather_volume = {0, 0, 0};
  audio_handle_event(e, event_message(SoundEvent::KittenMeow));
  EXPECT_TRUE(is_engine_silent(e));
  // Only the lo-fi left: audible.
  e.lofi_gain = {0.5f, 0.5f, 0};
  EXPECT_FALSE(is_engine_silent(e));
  // Bed, water and outdoor off and no voice, with weather volume up: silent; a voice makes it audible.
  AudioEngine v = engine_with(sound(0));
  EXPECT_TRUE(is_engine_silent(v));
  v.master = {1, 1, 0};
  v.volume = {1, 1, 0};
  EXPECT_TRUE(is_engine_silent(v));
  audio_handle_event(v, event_message(SoundEvent::KittenMeow));
  EXPECT_FALSE(is_engine_silent(v));
  const auto out = render(v, 48000);
  EXPECT_GT(testing::rms(out), 0.0);
  EXPECT_TRUE(is_engine_silent(v));  // the meow ended
}

TEST(AudioEngine, WeatherLayerOffLeavesWaterAndVoices) {
  AudioSettings s = sound(3, 2);
  s.animal = 1;
  AudioEngine e = engine_with(s);
  e.weather_layer = {0, 0, 0};
  e.master = {1, 1, 0};
  start_thunder(e);
  const auto out = render(e, 24000);
  EXPECT_GT(testing::rms(out), 0.0005);  // bubbles still sound
  e.water = {0, 0, 0};
  EXPECT_TRUE(is_engine_silent(e));
  const Impulse bubble_before = e.channels[0].bubble;
  render(e, 4800);
  EXPECT_EQ(e.channels[0].bubble.phase, bubble_before.phase);  // water at 0: bubbles keep their state
}

TEST(AudioEngine, ChangingTracksKeepsOrRestartsTheClip) {
  testing::TestClips tc;
  for (auto& b : tc.bytes) b.assign(64, 0x17);
  AudioEngine e = engine_with(sound(1), tc.clips());
  e.lofi.position = 10;
  AudioSettings s = sound(1);
  s.lofi_track = 1;  // clip 0 already plays: kept
  audio_update_params(e, s);
  EXPECT_EQ(e.lofi.clip, 0u);
  EXPECT_EQ(e.lofi.position, 10u);
  s.lofi_track = 0;  // the sequence goes on from here
  audio_update_params(e, s);
  EXPECT_EQ(e.lofi.position, 10u);
  s.lofi_track = 2;  // another clip: from its start
  audio_update_params(e, s);
  EXPECT_EQ(e.lofi.clip, 1u);
  EXPECT_EQ(e.lofi.position, 1u);  // primed with two samples
}

TEST(AudioEngine, LofiStandsStillWhileItsGainIsZero) {
  testing::TestClips tc;
  for (auto& b : tc.bytes) b.assign(kLofiClipBytes, 0x21);
  AudioSettings s = sound(1);
  s.lofi_on = 1;
  AudioEngine e = engine_with(s, tc.clips());
  render(e, 4800);
  const auto position = e.lofi.position;
  EXPECT_GT(position, 0u);
  audio_update_params(e, sound(1));  // lo-fi off: fades over 1 s, then stands still
  render(e, 48000 + 10);
  const auto faded = e.lofi.position;
  render(e, 48000 * 10);
  EXPECT_EQ(e.lofi.position, faded);
}

TEST(Voices, LengthsPanAndKinds) {
  struct Case {
    SoundEvent tag;
    std::uint8_t payload;
    std::uint8_t kind;
    float duration, pan;
  };
  const Case cases[] = {
      {SoundEvent::SnowScooped, 0, 0, 0.095f, 0.25f},  {SoundEvent::SnowballBurst, 0, 2, 0.22f, 0.0f},
      {SoundEvent::ShedLedge, 0, 5, 0.42f, 0.35f},     {SoundEvent::ShedLedge, 1, 6, 0.48f, 0.35f},
      {SoundEvent::SongbirdSings, 0, 12, 0.34f, 0.4f}, {SoundEvent::KittenPurr, 0, 17, 0.42f, 0.25f},
      {SoundEvent::FishStartled, 0, 20, 0.26f, 0.45f},
  };
  for (const Case& c : cases) {
    Rng r(5);
    const auto before = r.state;
    const auto v = make_event_voice(static_cast<std::uint8_t>(c.tag), c.payload, r, kSampleRate);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->kind, c.kind);
    EXPECT_FLOAT_EQ(v->duration, c.duration);
    EXPECT_LE(std::fabs(v->pan), c.pan);
    if (c.pan == 0.0f) {
      EXPECT_EQ(r.state, before) << "the centred voice draws nothing";
    }

    // The slot stays busy for duration x 48,000 frames.
    VoiceSlots slots;
    add_sound_voice(slots, *v);
    int frames = 0;
    float l = 0, rr = 0;
    while (slots[0].kind != kFreeVoice && frames < 100000) {
      step_voices(slots, 0.3f, kSampleRate, l, rr);
      ++frames;
    }
    EXPECT_NEAR(frames, c.duration * 48000, 2) << static_cast<int>(c.tag);
  }
  Rng r(1);
  EXPECT_FALSE(make_event_voice(2, 0, r, kSampleRate).has_value());
  EXPECT_FALSE(make_event_voice(23, 0, r, kSampleRate).has_value());
}

TEST(Voices, FramesLeftMatchAgeingFrameByFrame) {
  // The count of frames a voice still sounds, against ageing it one frame at a time,
  // from ages all over its length (and right at its end) and for limits of one frame to far past its end.
  Rng r(11);
  for (int i = 0; i < 4000; ++i) {
    SoundVoice v = *make_event_voice(static_cast<std::uint8_t>(3 + i % 20), 0, r, kSampleRate);
    const float before_end = (i % 4 == 0) ? rand_f32(r) * 0.003f : rand_f32(r) * v.duration;
    v.age = std::max(v.duration - before_end, 0.0f);
    const std::size_t limit = 1 + static_cast<std::size_t>(rand_f32(r) * (i % 50 == 0 ? 30000 : 200));
    std::size_t sounding = 0;
    for (float age = v.age; sounding < limit; ++sounding) {
      age += 1.0f / kSampleRate;
      if (age >= v.duration) break;
    }
    ASSERT_EQ(voice_frames_left(v, kSampleRate, limit), sounding) << i;
  }
  SoundVoice free_slot;
  EXPECT_EQ(voice_frames_left(free_slot, kSampleRate, 32), 0u);
}

TEST(Voices, FifthReplacesTheOldest) {
  AudioEngine e = engine_with(sound(1));
  const SoundEvent tags[] = {SoundEvent::KoiAte, SoundEvent::KittenMeow, SoundEvent::FrogCroak, SoundEvent::FishFeed};
  for (SoundEvent t : tags) {
    audio_handle_event(e, event_message(t));
    render(e, 100);
  }
  EXPECT_EQ(e.voices[0].kind, 8);  // the oldest
  audio_handle_event(e, event_message(SoundEvent::SongbirdSings));
  EXPECT_EQ(e.voices[0].kind, 12);
  EXPECT_EQ(e.voices[1].kind, 16);
  EXPECT_EQ(e.voices[3].kind, 19);
}

TEST(Voices, EveryKindSoundsAndStaysSmall) {
  for (std::uint8_t tag = 3; tag <= 22; ++tag) {
    for (std::uint8_t payload = 0; payload < (tag == 8 ? 2 : 1); ++payload) {
      Rng r(tag);
      VoiceSlots slots;
      add_sound_voice(slots, *make_event_voice(tag, payload, r, kSampleRate));
      double energy = 0, peak = 0;
      for (int i = 0; i < 30000; ++i) {
        float l = 0, rr = 0;
        step_voices(slots, 2.0f * rand_f32(r) - 1.0f, kSampleRate, l, rr);
        ASSERT_TRUE(std::isfinite(l) && std::isfinite(rr));
        energy += l * l;
        peak = std::max(peak, static_cast<double>(std::fabs(l)));
      }
      EXPECT_GT(energy, 1e-4) << int(tag);
      EXPECT_LT(peak, 1.0) << int(tag);
    }
  }
}

TEST(Thunder, FollowingBoltsKeepsThreeSecondsApart) {
  AudioSettings s = sound(3);
  s.thunder_mode = 1;
  AudioEngine e = engine_with(s);
  EXPECT_FLOAT_EQ(e.since_thunder, 3.0f);  // the very first flash may thunder
  thunder_request(e);
  EXPECT_TRUE(e.thunder_pending);
  EXPECT_GE(e.thunder_delay, 0.5f);
  EXPECT_LT(e.thunder_delay, 2.0f);
  render(e, static_cast<std::size_t>(48000 * 2.1));
  EXPECT_EQ(e.thunder_count, 1u);

  // A flash soon after the last thunder thunders only when the drawn delay (0.5..2 s) makes the gap 3 s:
  // never 1 s after it, about a third of the time 1.5 s after it.
  for (float since : {1.0f, 1.5f}) {
    int thundered = 0;
    for (int i = 0; i < 300; ++i) {
      e.thunder_pending = false;
      e.since_thunder = since;
      e.rng = Rng(1000 + i);
      Rng peek = e.rng;
      const float delay = 0.5f + 1.5f * rand_f32(peek);
      thunder_request(e);
      EXPECT_EQ(e.thunder_pending, since + delay >= 3.0f);
      thundered += e.thunder_pending;
    }
    if (since == 1.0f) {
      EXPECT_EQ(thundered, 0);
    } else {
      EXPECT_NEAR(thundered, 100, 30);
    }
  }
}

TEST(Thunder, RequestsOutsideModeOneAreIgnored) {
  for (std::uint8_t mode : {0, 2}) {
    AudioSettings s = sound(3);
    s.thunder_mode = mode;
    AudioEngine e = engine_with(s);
    thunder_request(e);
    EXPECT_FALSE(e.thunder_pending);
  }
  // Without weather there is no thunder mode at all.
  AudioSettings s = sound(0);
  s.thunder_mode = 1;
  EXPECT_EQ(engine_with(s).thunder_mode, 0);
}

TEST(Thunder, AutomaticIntervalsFollowTheIntensity) {
  struct Case {
    std::uint16_t intensity;
    float lo, hi;
  };
  const Case cases[] = {{200, 3.0f, 10.0f}, {50, 12.0f, 40.0f}};
  for (const Case& c : cases) {
    AudioSettings s = sound(3);
    s.thunder_mode = 2;
    s.intensity = c.intensity;
    AudioEngine e = engine_with(s);
    std::vector<double> starts;
    float rumble, crack;
    // The schedule alone, a quarter of an hour of it.
    for (long frame = 0; frame < 900L * 48000; ++frame) {
      const auto before = e.thunder_count;
      if (e.since_thunder < 1000000.0f) e.since_thunder += 1.0f / kSampleRate;
      thunder_step(e, rumble, crack);
      if (e.thunder_count != before) starts.push_back(frame / 48000.0);
    }
    ASSERT_GT(starts.size(), 20u * 200 / (c.intensity + 200));
    double lo = 1e9, hi = 0;
    for (std::size_t i = 1; i < starts.size(); ++i) {
      lo = std::min(lo, starts[i] - starts[i - 1]);
      hi = std::max(hi, starts[i] - starts[i - 1]);
    }
    // Counting down in single precision drifts by up to 1 %.
    EXPECT_GE(lo, c.lo * 0.99) << c.intensity;
    EXPECT_LE(hi, c.hi * 1.01) << c.intensity;
  }
}

TEST(Thunder, EnvelopeAndEnd) {
  AudioEngine e = engine_with(sound(3));
  start_thunder(e);
  const ThunderState t = e.thunder;
  EXPECT_TRUE(t.active);
  EXPECT_GE(t.duration, 2.0f);
  EXPECT_LT(t.duration, 4.0f);
  EXPECT_GE(t.crack_decay, 0.03f);
  EXPECT_LT(t.crack_decay, 0.08f);
  EXPECT_GE(t.echo1_delay, 0.15f);
  EXPECT_LT(t.echo1_delay, 0.5f);
  EXPECT_TRUE(t.echo2_gain == 0.0f || (t.echo2_gain >= 0.3f && t.echo2_gain < 0.6f));
  float rumble, crack, peak_crack = 0;
  int frames = 0;
  while (e.thunder.active) {
    thunder_step(e, rumble, crack);
    peak_crack = std::max(peak_crack, crack);
    ++frames;
  }
  EXPECT_NEAR(frames, t.duration * 48000, t.duration * 48000 * 0.002);  // single-precision time
  EXPECT_NEAR(peak_crack, 0.25f * std::exp(-0.01f / t.crack_decay), 0.01f);
  EXPECT_EQ(e.thunder_count, 1u);
  // A silent frame stops a running thunder.
  start_thunder(e);
  e.master = {0, 0, 0};
  render(e, 1);
  EXPECT_FALSE(e.thunder.active);
}

}  // namespace
}  // namespace velta
