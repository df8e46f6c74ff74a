// The sound engine's cost: one second of the busiest sound (a storm with strong wind and automatic
// thunder, rain with lo-fi, koi water, all four voice slots busy). Budget: 10 ms per second of sound on
// one core (100 times real time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "core/audio/builtin_clips.h"
#include "core/audio/engine.h"

namespace velta {
namespace {

AudioSettings busiest() {
  AudioSettings s;
  s.intensity = 200;
  s.volume = 100;
  s.weather_volume = 100;
  s.lofi_volume = 100;
  s.weather_sound = 3;
  s.animal = 1;
  s.wind = 2;
  s.thunder_mode = 2;
  s.active = 1;
  s.lofi_on = 1;
  return s;
}

void BM_AudioBusiestSecond(benchmark::State& state) {
  AudioEngine e = make_audio_engine(kAudioThreadSeed, calibrate_noise_gains(), builtin_lofi_clips());
  audio_update_params(e, busiest());
  start_thunder(e);
  std::vector<float> buffer(2 * 4800);
  const SoundEvent kinds[] = {SoundEvent::KittenPurr, SoundEvent::SongbirdSings, SoundEvent::FrogCroak,
                              SoundEvent::ShedLedge};
  for (auto _ : state) {
    // Ten blocks of 100 ms; each block starts four voices, so every slot stays busy.
    for (int block = 0; block < 10; ++block) {
      for (SoundEvent k : kinds) audio_handle_event(e, event_message(k, 1));
      if (!e.thunder.active) start_thunder(e);
      render_audio(e, buffer.data(), 4800);
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["budget_ms"] = 10.0;
  state.counters["ms_per_second"] =
      benchmark::Counter(1e3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AudioBusiestSecond)->Unit(benchmark::kMillisecond);

void BM_AudioLightRainSecond(benchmark::State& state) {
  AudioEngine e = make_audio_engine(kAudioThreadSeed, calibrate_noise_gains(), builtin_lofi_clips());
  AudioSettings s = busiest();
  s.weather_sound = 1, s.animal = 0, s.thunder_mode = 0, s.lofi_on = 0, s.wind = 1;
  audio_update_params(e, s);
  std::vector<float> buffer(2 * 48000);
  for (auto _ : state) {
    render_audio(e, buffer.data(), 48000);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_AudioLightRainSecond)->Unit(benchmark::kMillisecond);

// The two halves of the busiest second: everything but the voices, and the four voices alone.
void BM_AudioStormNoVoicesSecond(benchmark::State& state) {
  AudioEngine e = make_audio_engine(kAudioThreadSeed, calibrate_noise_gains(), builtin_lofi_clips());
  audio_update_params(e, busiest());
  std::vector<float> buffer(2 * 48000);
  for (auto _ : state) {
    if (!e.thunder.active) start_thunder(e);
    render_audio(e, buffer.data(), 48000);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_AudioStormNoVoicesSecond)->Unit(benchmark::kMillisecond);

void BM_VoicesOnlySecond(benchmark::State& state) {
  Rng rng(5);
  VoiceSlots slots;
  const std::uint8_t kinds[] = {19, 14, 20, 8};
  std::vector<float> noise(4800), left(4800), right(4800);
  for (float& n : noise) n = 2 * rand_f32(rng) - 1;
  for (auto _ : state) {
    // As the engine renders them: ten turns of 100 ms, in blocks of 32 frames.
    for (int block = 0; block < 10; ++block) {
      for (auto k : kinds) add_sound_voice(slots, *make_event_voice(k, 1, rng, 48000));
      std::fill(left.begin(), left.end(), 0.0f);
      std::fill(right.begin(), right.end(), 0.0f);
      for (std::size_t i = 0; i < 4800; i += 32) render_voices(slots, &noise[i], 32, 48000, &left[i], &right[i]);
    }
    benchmark::DoNotOptimize(left.data());
  }
}
BENCHMARK(BM_VoicesOnlySecond)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velta
