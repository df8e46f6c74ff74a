#pragma once
// The main thread's side of the audio link: starting, feeding and letting go of the audio thread, and the
// frame's step that sends the sound events once each and reads the thread's flags.
#include <array>
#include <functional>
#include <memory>

#include "core/audio/audio_thread.h"
#include "core/audio/channel.h"
#include "core/audio/message.h"

namespace velta {

// Starts the thread "velta-som" with these start parameters; false when no thread could be started.
using AudioThreadStarter = std::function<bool(AudioThreadStart)>;

struct AudioLink {
  std::unique_ptr<AudioSender> sender;  // none when no thread is meant to run
  std::shared_ptr<AudioFlags> flags = std::make_shared<AudioFlags>();
  bool failure_shown = false;  // the sound-failure balloon is shown at most once per run
};

// The sound events raised in one frame, over all monitors: each is sent at most once.
class SoundEventSet {
 public:
  // For ShedLedge the payload is 1 when leaves were shed; leaves win when both were.
  void raise(SoundEvent e, std::uint8_t payload = 0);
  bool raised(SoundEvent e) const { return raised_[static_cast<std::size_t>(e)]; }
  std::uint8_t shed_payload() const { return shed_payload_; }

 private:
  std::array<bool, kLastEventTag + 1> raised_{};
  std::uint8_t shed_payload_ = 0;
};

// Sends the settings to a running thread; else starts one when sound is wanted; else drops the link.
void sync_audio_thread(AudioLink& link, const AudioSettings& settings, const AudioThreadStarter& start,
                       const LofiClips& clips);

struct AudioFrameOutcome {
  bool show_failure_balloon = false;  // show text 229 now (the link marked it shown already)
  bool resync = false;                // the thread ended: run sync_audio_thread
};

// The frame's sound step: the thunder request first, then the other events by ascending tag; then, unless
// the frame ended in the error pause, the thread's flags.
AudioFrameOutcome audio_frame_step(AudioLink& link, const SoundEventSet& events, bool error_pause);

}  // namespace velta
