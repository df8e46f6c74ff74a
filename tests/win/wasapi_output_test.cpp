#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <thread>

#include "core/audio/link.h"
#include "tests/win/documented_interfaces.h"
#include "win/audio/sound_thread.h"
#include "win/audio/wasapi_output.h"

namespace velta {
namespace {

using namespace std::chrono_literals;

static_assert(testing::documented::same_guid(kClsidMMDeviceEnumerator, testing::documented::kClsidMMDeviceEnumerator));

// Works with and without a sound device: either the stream opens as asked, or opening fails cleanly.
TEST(Wasapi, OpensTheDefaultDeviceOrFailsCleanly) {
  std::unique_ptr<AudioBackend> backend = make_wasapi_backend();
  std::unique_ptr<AudioOutput> out = backend->open();
  const std::optional<std::string> id = backend->default_device_id();
  if (out) {
    const std::optional<std::uint32_t> n = out->writable_frames();
    ASSERT_TRUE(n.has_value());
    EXPECT_GE(*n, 4800u);  // about 200 ms at 48 kHz, as granted
    float* buf = out->get_buffer(*n);
    ASSERT_NE(buf, nullptr);
    for (std::uint32_t i = 0; i < 2 * *n; ++i) buf[i] = 0.0f;
    EXPECT_TRUE(out->release_buffer(*n));
    if (id) {
      EXPECT_EQ(out->device_id(), *id);
    }
  } else {
    std::printf("no sound device here\n");
  }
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
