#pragma once
// How a GPU drawing surface gets over what the system does to it: which Direct3D device a build tries,
// when a surface on the software device is made again, and which failure of a frame counts.
#include <cstdint>
#include <optional>

#include "core/util/result.h"

namespace velta {

// The Direct3D driver a surface draws with: the GPU, or WARP (the software device) when no GPU device
// can be made.
enum class DeviceDriver : std::uint8_t { Hardware, Warp };

// The driver a surface build tries after `failed` failed (none: the build's first try); none when every
// driver failed. Every build starts again from the GPU, whatever the surface before it ran on, so a
// surface that fell back to WARP while the GPU was away (a driver update, a lost device) gets the GPU
// back at its next build.
std::optional<DeviceDriver> next_device_driver(std::optional<DeviceDriver> failed);

// Whether a surface is made again, now, because the system's list of graphics adapters changed since it
// was built (a driver finished installing, a GPU came back): only one on WARP, so that the rebuild
// can move it back to the GPU. A GPU surface that loses its adapter hears it from its own device.
bool rebuild_for_adapters(DeviceDriver driver, bool adapters_current);

// The outcome of drawing one frame: the canvas's own failure (`drawn`, for example a sprite batch) and
// EndDraw's HRESULT. A lost device wins from either, so that the surface is made again at once;
// otherwise the canvas's failure, then EndDraw's; success when both succeeded (and the frame is then
// presented). The codes pass through filter_device_lost.
Status drawing_outcome(const Status& drawn, std::uint32_t end_draw);

}  // namespace velta
