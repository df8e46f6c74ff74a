#pragma once
// The audio thread's output on Windows: a WASAPI shared-mode stream on the default render device, 32-bit
// float stereo at 48 kHz with a 200 ms buffer, shown as "Velta" in the volume mixer. Made and used on the
// audio thread, inside its multithreaded COM apartment.
#include <windows.h>

#include <memory>

#include "core/audio/audio_thread.h"

namespace velta {

// CLSID_MMDeviceEnumerator, declared here from its documented value (checked by the tests).
inline constexpr CLSID kClsidMMDeviceEnumerator = {
    0xbcde0395, 0xe52f, 0x467c, {0x8e, 0x3d, 0xc4, 0x57, 0x92, 0x91, 0x69, 0x2e}};

// Initialises COM (multithreaded) for the calling thread; shutdown() uninitialises it when that succeeded.
std::unique_ptr<AudioBackend> make_wasapi_backend();

}  // namespace velta
