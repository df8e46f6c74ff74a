#include "core/audio/audio_thread.h"

#include <thread>

namespace velta {
namespace {

using namespace std::chrono_literals;

constexpr auto kTurn = 100ms;
constexpr auto kSilenceLimit = 300ms;
constexpr auto kCloseLimit = 700ms;
constexpr auto kCheckEvery = 1s;

class SteadyClock : public AudioClock {
 public:
  AudioClockPoint now() const override { return std::chrono::steady_clock::now(); }
  void sleep_until(AudioClockPoint t) override { std::this_thread::sleep_until(t); }
};

}  // namespace

AudioClock& steady_audio_clock() {
  static SteadyClock clock;
  return clock;
}

void audio_thread_main(AudioThreadStart start, AudioBackend& backend, AudioClock& clock) {
  AudioFlags& flags = *start.flags;
  AudioEngine engine = make_audio_engine(start.seed, calibrate_noise_gains(), start.clips);
  audio_update_params(engine, start.settings);
  AudioSettings last_settings = start.settings;
  bool last_active = start.settings.active == 1;

  std::unique_ptr<AudioOutput> output;
  // The last device id that could be read; a change of the default device is a change of this id.
  std::optional<std::string> known_id;
  auto open = [&] {
    output = backend.open();
    flags.failed.store(output == nullptr);
    if (output && !output->device_id().empty()) known_id = output->device_id();
  };
  open();

  AudioClockPoint last_check = clock.now();
  std::optional<AudioClockPoint> silent_since, closed_at;

  for (;;) {
    // 1. One message, or a time-out. Once the channel is closed, the fade-out is already set: the turn only
    // waits, so the loop neither restarts the fade nor spins.
    if (!closed_at) {
      const ReceiveResult r = start.receiver->receive_until(clock.now() + kTurn);
      if (r.status == ReceiveStatus::Message) {
        if (is_settings_message(r.message)) {
          last_settings = settings_of(r.message);
          last_active = last_settings.active == 1;
          audio_update_params(engine, last_settings);
        } else {
          audio_handle_event(engine, r.message);
        }
      } else if (r.status == ReceiveStatus::Closed) {
        AudioSettings fade = last_settings;
        fade.active = 0;
        audio_update_params(engine, fade);
        closed_at = clock.now();
        last_active = false;
      }
    } else {
      clock.sleep_until(std::min(clock.now() + kTurn, *closed_at + kCloseLimit));
    }

    // 2. Top-up.
    bool reopen = false;
    if (output) {
      const std::optional<std::uint32_t> n = output->writable_frames();
      if (!n) {
        reopen = true;
      } else if (*n > 0) {
        float* buffer = output->get_buffer(*n);
        if (!buffer) {
          reopen = true;
        } else {
          render_audio(engine, buffer, *n);
          if (!output->release_buffer(*n)) reopen = true;
        }
      }
    }

    // 3. Silence.
    const AudioClockPoint now = clock.now();
    bool over_long = false;
    const bool silent_turn = is_engine_silent(engine) || (!output && !last_active);
    if (silent_turn) {
      if (!silent_since) silent_since = now;
      over_long = now - *silent_since >= kSilenceLimit;
    } else {
      silent_since.reset();
    }

    // 4. Device check: only a readable id that differs from the last readable one is a new device.
    const bool second_passed = now - last_check >= kCheckEvery;
    if (second_passed && output && !reopen) {
      const std::optional<std::string> id = backend.default_device_id();
      if (id && !id->empty()) {
        if (known_id && *id != *known_id) reopen = true;
        known_id = *id;
      }
    }

    // 5, 6. Ending.
    if (closed_at) {
      if (silent_turn || !output) break;
      if (now - *closed_at >= kCloseLimit) over_long = true;
    }
    if (over_long) break;

    // 7..9. Opening, reopening, the check clock.
    if (!output) {
      if (second_passed) {
        open();
        last_check = now;
      }
    } else if (reopen) {
      output.reset();
      open();
      if (second_passed) last_check = now;
    } else if (second_passed) {
      last_check = now;
    }
  }

  output.reset();
  backend.shutdown();
  flags.ended.store(true);
}

}  // namespace velta
