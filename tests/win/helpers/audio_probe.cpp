// Plays Velta's sound through the real audio thread and WASAPI for a while, for the black-box sink test:
//   velta_audio_probe on|off [seconds]
// "on" plays heavy rain at full volume; "off" starts the link with sound off. Prints what the thread
// reported and the level the same sound has when rendered offline, then lets the thread end.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <thread>
#include <vector>

#include "core/audio/builtin_clips.h"
#include "core/audio/engine.h"
#include "core/audio/link.h"
#include "win/audio/sound_thread.h"

int wmain(int argc, wchar_t** argv) {
  using namespace velta;
  using namespace std::chrono_literals;
  const bool on = argc > 1 && std::wcscmp(argv[1], L"on") == 0;
  const double seconds = argc > 2 ? std::wcstod(argv[2], nullptr) : 1.5;

  OptionValues o;
  o.sound_on = on;
  o.volume = 100;
  o.weather = WeatherKind::HeavyRain;
  o.wind = Wind::Calm;
  const AudioSettings settings = build_audio_settings(o, {});

  AudioLink link;
  sync_audio_thread(link, settings, start_sound_thread, builtin_lofi_clips());
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  std::printf("active=%d sender=%d failed=%d ended=%d\n", settings.active, link.sender ? 1 : 0,
              link.flags->failed.load() ? 1 : 0, link.flags->ended.load() ? 1 : 0);

  // The level of the same sound, rendered offline after its fade-in.
  AudioEngine e = make_audio_engine(kAudioThreadSeed, calibrate_noise_gains(), builtin_lofi_clips());
  audio_update_params(e, settings);
  std::vector<float> buf(2 * 48000);
  render_audio(e, buf.data(), 24000);
  render_audio(e, buf.data(), 48000);
  double sum = 0;
  for (float v : buf) sum += static_cast<double>(v) * v;
  std::printf("expected_rms=%.5f\n", std::sqrt(sum / buf.size()));

  // Sound off: the thread fades out and ends by itself.
  AudioSettings stop = settings;
  stop.active = 0;
  sync_audio_thread(link, stop, start_sound_thread, builtin_lofi_clips());
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (link.sender && !link.flags->ended.load() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  std::printf("ended_after_stop=%d\n", !link.sender || link.flags->ended.load() ? 1 : 0);
  std::fflush(stdout);
  return 0;
}
