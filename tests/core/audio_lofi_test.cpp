/*
 * Checks the lo-fi clip player sample by sample against a separate plain decode of the same bytes.
 * Small hand-made clips cover clip order, looping, track changes and the stereo output, and the
 * built-in clips are checked for size, difference and loop length. Creating a player or switching
 * it to another clip already consumes two samples, so expected sequences begin at the third.
 */
#include <gtest/gtest.h>

#include "core/audio/adpcm.h"
#include "core/audio/builtin_clips.h"
#include "core/audio/lofi.h"
#include "tests/core/audio_test_util.h"

namespace velta {
namespace {

// What the decoder gives for a whole clip, decoded on its own from a reset state.
std::vector<float> decode_clip(const std::vector<std::uint8_t>& bytes) {
  std::vector<float> out;
  // One decoder state runs through the whole clip, since each ADPCM sample builds on the one
  // before. The low half of a byte comes first, so 4 bytes give 8 samples.
  ImaAdpcmState st;
  for (std::uint8_t b : bytes) {
    out.push_back(ima_decode(st, b & 0x0F) / 32768.0f);
    out.push_back(ima_decode(st, b >> 4) / 32768.0f);
  }
  return out;
}

// The clips differ in length (8, 6 and 10 samples), so a switch at the wrong moment shifts
// everything after it.
testing::TestClips three_clips() {
  testing::TestClips tc;
  tc.bytes[0] = {0x77, 0x7F, 0x08, 0x31};
  tc.bytes[1] = {0x44, 0x12, 0xC3};
  tc.bytes[2] = {0x0F, 0x70, 0x25, 0x52, 0x11};
  return tc;
}

TEST(LofiPlayer, SequencePlaysTheClipsInTurnFromAResetDecoder) {
  const testing::TestClips tc = three_clips();
  LofiClipPlayer p = make_lofi_player(tc.clips());
  // Primed with the first two samples of clip 0.
  const auto c0 = decode_clip(tc.bytes[0]), c1 = decode_clip(tc.bytes[1]), c2 = decode_clip(tc.bytes[2]);
  EXPECT_EQ(p.previous, c0[0]);
  EXPECT_EQ(p.next, c0[1]);
  std::vector<float> expected(c0.begin() + 2, c0.end());
  // Two rounds cross the wrap from the last clip to the first twice: 6 + 2 * 24 = 54 samples.
  for (int round = 0; round < 2; ++round) {
    expected.insert(expected.end(), c1.begin(), c1.end());
    expected.insert(expected.end(), c2.begin(), c2.end());
    expected.insert(expected.end(), c0.begin(), c0.end());
  }
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(lofi_next_sample(p), expected[i]) << i;
}

TEST(LofiPlayer, SingleTrackLoopsItsClip) {
  const testing::TestClips tc = three_clips();
  LofiClipPlayer p = make_lofi_player(tc.clips());
  // Tracks count from 1 and clips from 0, so track 3 is clip 2; track 0 means the sequence.
  lofi_set_track(p, 3);
  EXPECT_EQ(p.clip, 2u);
  const auto c2 = decode_clip(tc.bytes[2]);
  std::vector<float> expected(c2.begin() + 2, c2.end());
  expected.insert(expected.end(), c2.begin(), c2.end());
  expected.insert(expected.end(), c2.begin(), c2.end());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(lofi_next_sample(p), expected[i]) << i;

  // Back to the sequence in the middle of clip 2: it plays to its end, then clip 0 follows.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lofi_next_sample(p), c2[i]);
  lofi_set_track(p, 0);
  EXPECT_EQ(p.clip, 2u);
  for (std::size_t i = 3; i < c2.size(); ++i) EXPECT_EQ(lofi_next_sample(p), c2[i]);
  EXPECT_EQ(lofi_next_sample(p), decode_clip(tc.bytes[0])[0]);
  EXPECT_EQ(p.clip, 0u);
}

TEST(LofiPlayer, TrackChoiceRestartsOnlyAnotherClip) {
  const testing::TestClips tc = three_clips();
  LofiClipPlayer p = make_lofi_player(tc.clips());
  // Three samples are now consumed, an odd number, so the player stands in the middle of a byte
  // and a restart would show.
  lofi_next_sample(p);
  const auto position = p.position;
  const bool nibble = p.high_nibble;
  lofi_set_track(p, 1);  // clip 0 already plays
  EXPECT_EQ(p.position, position);
  EXPECT_EQ(p.high_nibble, nibble);
  lofi_set_track(p, 2);
  EXPECT_EQ(p.clip, 1u);
  EXPECT_EQ(p.previous, decode_clip(tc.bytes[1])[0]);
  EXPECT_EQ(p.next, decode_clip(tc.bytes[1])[1]);
  EXPECT_EQ(p.fraction, 0.0f);
}

TEST(LofiPlayer, DoublesTheRateAndDelaysTheRightChannel) {
  const testing::TestClips tc = three_clips();
  LofiClipPlayer p = make_lofi_player(tc.clips());
  const auto c0 = decode_clip(tc.bytes[0]);
  std::vector<float> left, right;
  // Twenty frames outlast the 12-frame delay, leaving 8 in which the delayed part is heard.
  for (int i = 0; i < 20; ++i) {
    float l, r;
    lofi_output_pair(p, l, r);
    left.push_back(l);
    right.push_back(r);
  }
  // Midpoint, decoded sample, midpoint, ...: the first output is halfway between the first two samples.
  EXPECT_FLOAT_EQ(left[0], c0[0] + 0.5f * (c0[1] - c0[0]));
  EXPECT_FLOAT_EQ(left[1], c0[1]);
  EXPECT_FLOAT_EQ(left[2], c0[1] + 0.5f * (c0[2] - c0[1]));
  EXPECT_FLOAT_EQ(left[3], c0[2]);
  // The right channel is mostly the left one 12 frames (0.25 ms) later.
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(right[i], 0.04f * left[i]);
  for (int i = 12; i < 20; ++i) EXPECT_FLOAT_EQ(right[i], 0.04f * left[i] + 0.96f * left[i - 12]);
}

TEST(LofiPlayer, MissingClipsPlaySilence) {
  LofiClipPlayer p = make_lofi_player({});
  for (int i = 0; i < 100; ++i) EXPECT_EQ(lofi_next_sample(p), 0.0f);
}

TEST(LofiClips, EmbeddedClipsAreWholeAndDistinct) {
  const LofiClips clips = builtin_lofi_clips();
  for (std::size_t i = 0; i < kLofiClipCount; ++i) {
    ASSERT_EQ(clips[i].size(), kLofiClipBytes) << kLofiClipFiles[i];
    // The cast matters where char is signed: a byte of 128 or more would be negative and pass.
    for (char ch : kLofiClipFiles[i]) EXPECT_LT(static_cast<unsigned char>(ch), 128u);
  }
  // This form of std::equal takes its length from the first range alone, so it relies on the size
  // assertion above.
  EXPECT_FALSE(std::equal(clips[0].begin(), clips[0].end(), clips[1].begin()));
  EXPECT_FALSE(std::equal(clips[1].begin(), clips[1].end(), clips[2].begin()));
}

TEST(LofiClips, PeriodIsTwentyEightSeconds) {
  // One clip looped: the output repeats every 28 s at 48 kHz (1,344,000 frames).
  LofiClipPlayer p = make_lofi_player(builtin_lofi_clips());
  // A fixed track is needed, as the sequence would move on to another clip.
  lofi_set_track(p, 2);
  std::vector<float> first(1344000);
  float r;
  for (float& x : first) lofi_output_pair(p, x, r);
  // Exact equality needs the decoder and the interpolation to be back in their starting state
  // after 672,000 decoded samples, two frames each.
  for (std::size_t i = 0; i < first.size(); ++i) {
    float l;
    lofi_output_pair(p, l, r);
    ASSERT_EQ(l, first[i]) << i;
  }
}

}  // namespace
}  // namespace velta
