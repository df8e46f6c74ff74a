#pragma once
// The three embedded lo-fi clips. Inline, so the reference to the embedded files comes from the caller
// (which links the assets library).
#include "core/audio/lofi.h"
#include "core/util/embedded.h"

namespace velta {

inline LofiClips builtin_lofi_clips() {
  LofiClips clips;
  for (std::size_t i = 0; i < kLofiClipCount; ++i) clips[i] = embedded_file(kLofiClipFiles[i]);
  return clips;
}

}  // namespace velta
