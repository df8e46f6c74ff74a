#pragma once
// The audio thread's output on Windows: a WASAPI shared-mode stream on the default render device, 32-bit
// float stereo at 48 kHz with a 200 ms buffer, shown as "Velta" in the volume mixer. Made and used on the
// audio thread, inside its multithreaded COM apartment.
#include <memory>

#include "core/audio/audio_thread.h"

namespace velta {

// Initialises COM (multithreaded) for the calling thread; shutdown() uninitialises it when that succeeded.
std::unique_ptr<AudioBackend> make_wasapi_backend();

}  // namespace velta
