#include "core/render/surface_recovery.h"

#include "core/canvas/draw_status.h"

namespace velta {

std::optional<DeviceDriver> next_device_driver(std::optional<DeviceDriver> failed) {
  if (!failed) return DeviceDriver::Hardware;
  if (*failed == DeviceDriver::Hardware) return DeviceDriver::Warp;
  return std::nullopt;
}

bool rebuild_for_adapters(DeviceDriver driver, bool adapters_current) {
  return driver == DeviceDriver::Warp && !adapters_current;
}

Status drawing_outcome(const Status& drawn, std::uint32_t end_draw) {
  const bool end_failed = hr_failed(end_draw);
  if (end_failed && filter_device_lost(end_draw) == kDeviceLost) return draw_error(end_draw, "end draw");
  if (!drawn) return drawn;
  if (end_failed) return draw_error(end_draw, "end draw");
  return Status::ok();
}

}  // namespace velta
