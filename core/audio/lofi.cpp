/*
 * Decodes 4-bit ADPCM clips to float samples, one nibble per call and low nibble first, with clip,
 * byte position, nibble side and decoder state reset together when a clip starts.
 */
#include "core/audio/lofi.h"

namespace velta {
namespace {

void restart_clip(LofiClipPlayer& p, std::uint64_t clip) {
  p.clip = clip;
  p.position = 0;
  p.high_nibble = false;
  p.adpcm = {};
  p.fraction = 0.0f;
  // Both reads rely on the position and decoder reset above, and use up the clip's first two
  // samples.
  p.previous = lofi_next_sample(p);
  p.next = lofi_next_sample(p);
}

}  // namespace

LofiClipPlayer make_lofi_player(const LofiClips& clips) {
  LofiClipPlayer p;
  p.clips = clips;
  restart_clip(p, 0);
  return p;
}

float lofi_next_sample(LofiClipPlayer& p) {
  std::uint8_t code = 0;
  if (p.position >= p.clips[p.clip].size()) {
    // Track 2 repeats clip 1, while track 0 moves to the next clip and wraps after the last.
    p.clip = (p.track >= 1 && p.track <= 3) ? p.track - 1u : (p.clip + 1) % kLofiClipCount;
    p.position = 0;
    p.adpcm = {};
    const auto& c = p.clips[p.clip];
    // A missing clip plays as silence instead of reading past its end.
    if (c.empty()) {
      p.high_nibble = false;
      return 0.0f;
    }
    code = c[0] & 0x0F;
    p.high_nibble = true;
  } else {
    const std::uint8_t byte = p.clips[p.clip][p.position];
    if (p.high_nibble) {
      code = byte >> 4;
      p.position += 1;
      p.high_nibble = false;
    } else {
      code = byte & 0x0F;
      p.high_nibble = true;
    }
  }
  return static_cast<float>(ima_decode(p.adpcm, code)) / 32768.0f;
}

void lofi_set_track(LofiClipPlayer& p, std::uint8_t track) {
  if (track == p.track) return;
  p.track = track;
  // Choosing the clip already playing lets it run on without a jump.
  if (track >= 1 && track <= 3 && p.clip != track - 1u) restart_clip(p, track - 1u);
}

}  // namespace velta
