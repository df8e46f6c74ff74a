/*
 * Feeds the audio thread from the main thread. Settings go to a live thread or start a new one,
 * and each frame sends its raised events before reading the shared flags. A resync outcome asks
 * the caller for sync_audio_thread, which replaces an ended thread while sound is active.
 */
#include "core/audio/link.h"

namespace velta {

void SoundEventSet::raise(SoundEvent e, std::uint8_t payload) {
  const auto tag = static_cast<std::size_t>(e);
  // The tag indexes raised_, so one outside the event range is dropped before the write.
  if (tag < kFirstEventTag || tag > kLastEventTag) return;
  raised_[tag] = true;
  if (e == SoundEvent::ShedLedge && payload != 0) shed_payload_ = 1;
}

void sync_audio_thread(AudioLink& link, const AudioSettings& settings, const AudioThreadStarter& start,
                       const LofiClips& clips) {
  if (link.sender && !link.flags->ended.load()) {
    link.sender->send(settings_message(settings));  // a thread that has gone is seen through `ended`
    return;
  }
  if (settings.active == 1) {
    AudioChannel channel = make_audio_channel();
    auto flags = std::make_shared<AudioFlags>();
    AudioThreadStart params;
    params.receiver = std::move(channel.receiver);
    params.flags = flags;
    params.seed = kAudioThreadSeed;
    params.settings = settings;
    params.clips = clips;
    // A failed start still leaves a sender in the link, so a later audio_frame_step gets past its
    // sender check and sees both flags.
    if (!start(std::move(params))) {
      flags->failed.store(true);
      flags->ended.store(true);
    }
    link.sender = std::move(channel.sender);
    link.flags = flags;
    return;
  }
  // Reached only without a sender or after the thread ended; a running thread gets inactive
  // settings as a message.
  link.sender.reset();
}

AudioFrameOutcome audio_frame_step(AudioLink& link, const SoundEventSet& events, bool error_pause) {
  AudioFrameOutcome out;
  if (!link.sender) return out;
  if (events.raised(SoundEvent::Thunder)) link.sender->send(event_message(SoundEvent::Thunder));
  for (std::uint8_t tag = 3; tag <= kLastEventTag; ++tag) {
    const auto e = static_cast<SoundEvent>(tag);
    if (events.raised(e)) link.sender->send(event_message(e, e == SoundEvent::ShedLedge ? events.shed_payload() : 0));
  }
  if (error_pause) return out;
  if (!link.failure_shown && link.flags->failed.load()) {
    link.failure_shown = true;
    out.show_failure_balloon = true;
  }
  out.resync = link.flags->ended.load();
  return out;
}

}  // namespace velta
