#pragma once
// The lo-fi clip player: three recorded clips of mono IMA ADPCM at 24 kHz (two codes per byte, low nibble
// first), decoded sample by sample, doubled to 48 kHz by linear interpolation and widened into stereo by a
// short delay on the right channel. Played as one clip in a loop or all three in turn.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/audio/adpcm.h"

namespace velta {

constexpr std::size_t kLofiClipBytes = 336000;  // 672,000 samples, 28 s at 24 kHz
constexpr std::uint32_t kLofiClipRate = 24000;
constexpr std::size_t kLofiClipCount = 3;
constexpr std::size_t kLofiRingSize = 12;

// The clips' files below assets/, in clip order.
constexpr std::array<std::string_view, kLofiClipCount> kLofiClipFiles = {
    "audio/lofi1_chuva_na_janela.adpcm", "audio/lofi2_neve_noturna.adpcm", "audio/lofi3_cafe_e_brisa.adpcm"};

using LofiClips = std::array<std::span<const std::uint8_t>, kLofiClipCount>;

struct LofiClipPlayer {
  LofiClips clips;
  std::array<float, kLofiRingSize> ring{};
  std::uint64_t clip = 0;
  std::uint64_t position = 0;  // byte position in the clip
  std::uint64_t ring_index = 0;
  ImaAdpcmState adpcm;
  float step = 0.5f;  // source samples per output sample
  float fraction = 0.0f;
  float previous = 0.0f;
  float next = 0.0f;
  std::uint8_t track = 0;  // 0 all clips in turn, 1..3 one clip
  bool high_nibble = false;
};

// At clip 0's start, primed with its first two samples.
LofiClipPlayer make_lofi_player(const LofiClips& clips);

// The next 24 kHz sample, -1..1.
float lofi_next_sample(LofiClipPlayer& p);

// Takes a new track choice: 1..3 switch to that clip unless it already plays; 0 keeps the clip.
void lofi_set_track(LofiClipPlayer& p, std::uint8_t track);

// One 48 kHz output frame (inline: it runs every frame, the decoder every other).
inline void lofi_output_pair(LofiClipPlayer& p, float& left, float& right) {
  p.fraction += p.step;
  while (p.fraction >= 1.0f) {
    p.fraction -= 1.0f;
    p.previous = p.next;
    p.next = lofi_next_sample(p);
  }
  const float x = p.previous + p.fraction * (p.next - p.previous);
  const float d = p.ring[p.ring_index];
  p.ring[p.ring_index] = x;
  if (++p.ring_index == kLofiRingSize) p.ring_index = 0;
  left = x;
  right = 0.04f * x + 0.96f * d;
}

}  // namespace velta
