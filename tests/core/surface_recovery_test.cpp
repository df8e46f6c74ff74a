#include <gtest/gtest.h>

#include <vector>

#include "core/canvas/draw_status.h"
#include "core/render/surface_recovery.h"

namespace velta {
namespace {

constexpr std::uint32_t kOk = 0;
constexpr std::uint32_t kFalse = 1;  // S_FALSE: a success

// The drivers one build tries, in order, until one gives a device: `works` says which would.
std::vector<DeviceDriver> build_tries(bool hardware_works) {
  std::vector<DeviceDriver> tried;
  for (std::optional<DeviceDriver> d = next_device_driver(std::nullopt); d; d = next_device_driver(d)) {
    tried.push_back(*d);
    if (*d == DeviceDriver::Warp || hardware_works) break;
  }
  return tried;
}

TEST(SurfaceRecovery, EveryBuildTriesTheGpuBeforeTheSoftwareDevice) {
  using enum DeviceDriver;
  // A surface that fell back to WARP while the GPU was away: its next build (after a lost device, a
  // display change or on a surface retry) asks for the GPU first again.
  EXPECT_EQ(build_tries(false), (std::vector<DeviceDriver>{Hardware, Warp}));
  EXPECT_EQ(build_tries(true), (std::vector<DeviceDriver>{Hardware}));
  const struct {
    std::optional<DeviceDriver> failed;
    std::optional<DeviceDriver> next;
  } steps[] = {{std::nullopt, Hardware}, {Hardware, Warp}, {Warp, std::nullopt}};
  for (const auto& s : steps) EXPECT_EQ(next_device_driver(s.failed), s.next);
}

TEST(SurfaceRecovery, OnlyASoftwareSurfaceIsMadeAgainWhenTheAdaptersChange) {
  const struct {
    DeviceDriver driver;
    bool adapters_current;
    bool rebuild;
  } cases[] = {
      {DeviceDriver::Warp, false, true},  // a GPU came back: move to it
      {DeviceDriver::Warp, true, false},
      // A GPU surface whose adapter goes away hears it from its device (removed); a new adapter
      // elsewhere is no reason to leave the one that draws.
      {DeviceDriver::Hardware, false, false},
      {DeviceDriver::Hardware, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rebuild_for_adapters(c.driver, c.adapters_current), c.rebuild)
        << int(c.driver) << " " << c.adapters_current;
}

TEST(SurfaceRecovery, ALostDeviceIsSeenFirstWhicheverStepReportedIt) {
  const SysError sprites{kHrInvalidArg, "sprite batch"};
  const SysError sprites_lost{kDeviceLost, "sprite batch"};
  const struct {
    const char* what;
    Status drawn;
    std::uint32_t end_draw;
    std::optional<std::uint32_t> code;  // none: the frame is presented
    const char* step;
  } cases[] = {
      {"both succeed", Status::ok(), kOk, std::nullopt, ""},
      {"EndDraw's success code", Status::ok(), kFalse, std::nullopt, ""},
      {"EndDraw alone fails", Status::ok(), kHrFail, kHrFail, "end draw"},
      {"EndDraw loses the device", Status::ok(), kHrRecreateTarget, kDeviceLost, "end draw"},
      {"the sprites alone fail", sprites, kOk, kHrInvalidArg, "sprite batch"},
      // The device went with a failed sprite batch: made again at once, not left to the retry timer.
      {"sprites fail, device removed", sprites, kHrDeviceRemoved, kDeviceLost, "end draw"},
      {"sprites fail, device reset", sprites, kHrDeviceReset, kDeviceLost, "end draw"},
      {"sprites fail, target to make again", sprites, kHrRecreateTarget, kDeviceLost, "end draw"},
      {"the sprites lose the device, EndDraw fails", sprites_lost, kHrFail, kDeviceLost, "sprite batch"},
      {"two ordinary failures: the sprites'", sprites, kHrOutOfMemory, kHrInvalidArg, "sprite batch"},
  };
  for (const auto& c : cases) {
    const Status s = drawing_outcome(c.drawn, c.end_draw);
    ASSERT_EQ(s.is_ok(), !c.code.has_value()) << c.what;
    if (!c.code) continue;
    EXPECT_EQ(s.error().code, *c.code) << c.what;
    EXPECT_EQ(s.error().what, c.step) << c.what;
    EXPECT_EQ(is_device_lost(s.error()), *c.code == kDeviceLost) << c.what;
  }
}

}  // namespace
}  // namespace velta
