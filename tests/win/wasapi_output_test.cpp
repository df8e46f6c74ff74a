#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "core/audio/link.h"
#include "tests/win/documented_interfaces.h"
#include "win/audio/sound_thread.h"
#include "win/audio/wasapi_output.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using namespace std::chrono_literals;

static_assert(testing::documented::same_guid(kClsidMMDeviceEnumerator, testing::documented::kClsidMMDeviceEnumerator));

// The test bed's sink is the default device: it opens in shared mode and takes a buffer of samples. Where
// no device exists, open() gives nothing (the black-box runs without a sound server cover that case).
TEST(Wasapi, OpensTheDefaultDeviceAndRenders) {
  std::unique_ptr<AudioBackend> backend = make_wasapi_backend();
  std::unique_ptr<AudioOutput> out = backend->open();
  const std::optional<std::string> id = backend->default_device_id();
  if (!out) backend->shutdown();
  VELTA_REQUIRE_OR_SKIP(out, "no sound device here");
  const std::optional<std::uint32_t> n = out->writable_frames();
  ASSERT_TRUE(n.has_value());
  EXPECT_GE(*n, 4800u);  // about 200 ms at 48 kHz, as granted
  float* buf = out->get_buffer(*n);
  ASSERT_NE(buf, nullptr);
  for (std::uint32_t i = 0; i < *n; ++i) buf[2 * i] = buf[2 * i + 1] = 0.05f * std::sin(i * 0.0576f);
  EXPECT_TRUE(out->release_buffer(*n));
  // The device plays what it was given: room in the buffer comes back as the samples are consumed.
  std::uint32_t room = 0;
  for (int i = 0; i < 40 && room < 960; ++i) {
    std::this_thread::sleep_for(25ms);
    room = out->writable_frames().value_or(0);
  }
  EXPECT_GE(room, 960u);  // 20 ms of the 200 ms played within a second
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(out->device_id(), *id);
  out.reset();
  backend->shutdown();
}

TEST(Wasapi, TheThreadEndsByItselfWithOrWithoutADevice) {
  AudioLink link;
  AudioSettings s;
  s.volume = 80, s.weather_sound = 2, s.active = 1;
  sync_audio_thread(link, s, start_sound_thread, {});
  ASSERT_TRUE(link.sender);
  std::this_thread::sleep_for(400ms);
  EXPECT_FALSE(link.flags->ended.load());
  s.active = 0;
  sync_audio_thread(link, s, start_sound_thread, {});
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!link.flags->ended.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(link.flags->ended.load());
}

}  // namespace
}  // namespace velta
