#pragma once
// Starting the audio thread "velta-som" with the WASAPI output; the starter for sync_audio_thread.
#include "core/audio/link.h"

namespace velta {

// Starts a detached thread that runs audio_thread_main until it ends by itself; false when no thread
// could be made.
bool start_sound_thread(AudioThreadStart start);

}  // namespace velta
