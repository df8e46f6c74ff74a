#pragma once
// The sound events one frame raised, each at most once whatever the number of monitors that raised it.
// Tags are those of the audio link's event messages (2..22).
#include <cstdint>

namespace velta {

// A lightning flash began.
inline constexpr std::uint8_t kThunderSoundTag = 2;
// A window shed its ledge pile; the only event with a payload (1 leaves, 0 snow).
inline constexpr std::uint8_t kShedLedgeSoundTag = 8;
inline constexpr std::uint8_t kFirstSoundTag = 2;
inline constexpr std::uint8_t kLastSoundTag = 22;

struct FrameSounds {
  std::uint32_t raised = 0;  // bit t for tag t
  std::uint8_t shed_payload = 0;

  void raise(std::uint8_t tag) {
    if (tag >= kFirstSoundTag && tag <= kLastSoundTag) raised |= std::uint32_t{1} << tag;
  }
  bool has(std::uint8_t tag) const {
    return tag >= kFirstSoundTag && tag <= kLastSoundTag && (raised >> tag & 1) != 0;
  }
  bool any() const { return raised != 0; }
  bool operator==(const FrameSounds&) const = default;
};

}  // namespace velta
