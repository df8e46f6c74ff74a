#pragma once
// The body of the audio thread "velta-som": it owns the engine, keeps an output stream on the default
// device topped up, follows device changes, and ends by itself once nothing has been audible for 0.3 s or
// once its channel is closed. The device and the clock come in through small interfaces, so the loop runs
// the same against WASAPI and against a fake device.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/audio/channel.h"
#include "core/audio/engine.h"

namespace velta {

// The flags through which the thread answers the main thread; a new pair with every thread.
struct AudioFlags {
  std::atomic<bool> failed{false};
  std::atomic<bool> ended{false};
};

// An open output stream.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // The id of the device it was opened on; empty when the id could not be read.
  virtual const std::string& device_id() const = 0;
  // Frames that can be written now (buffer size minus padding), or none when the stream failed.
  virtual std::optional<std::uint32_t> writable_frames() = 0;
  // Interleaved stereo float space for that many frames, or null on failure.
  virtual float* get_buffer(std::uint32_t frames) = 0;
  virtual bool release_buffer(std::uint32_t frames) = 0;
};

// The output device side: opening a stream on the default device and reading that device's id.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // 48 kHz stereo float on the default render device; none on failure.
  virtual std::unique_ptr<AudioOutput> open() = 0;
  // The default render device's id; none when it cannot be read.
  virtual std::optional<std::string> default_device_id() = 0;
  // Called once, after the last output is released and before `ended` is set.
  virtual void shutdown() {}
};

class AudioClock {
 public:
  virtual ~AudioClock() = default;
  virtual AudioClockPoint now() const = 0;
  virtual void sleep_until(AudioClockPoint t) = 0;
};
AudioClock& steady_audio_clock();

struct AudioThreadStart {
  std::unique_ptr<AudioReceiver> receiver;
  std::shared_ptr<AudioFlags> flags;
  std::uint64_t seed = kAudioThreadSeed;
  AudioSettings settings;
  LofiClips clips;
};

// Runs the thread's loop until an exit rule holds, then releases the output, calls backend.shutdown() and
// sets `ended` as its last act.
void audio_thread_main(AudioThreadStart start, AudioBackend& backend, AudioClock& clock);

}  // namespace velta
