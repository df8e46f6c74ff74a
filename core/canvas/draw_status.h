#pragma once
// Failure codes of drawing: HRESULTs, with the three device-loss codes folded into 0, which tells
// the owner of the surface to make its device again at once.
#include <cstdint>
#include <string>

#include "core/util/result.h"

namespace velta {

inline constexpr std::uint32_t kHrFail = 0x80004005;          // E_FAIL
inline constexpr std::uint32_t kHrInvalidArg = 0x80070057;    // E_INVALIDARG
inline constexpr std::uint32_t kHrOutOfMemory = 0x8007000E;   // E_OUTOFMEMORY
inline constexpr std::uint32_t kHrDeviceRemoved = 0x887A0005; // DXGI_ERROR_DEVICE_REMOVED
inline constexpr std::uint32_t kHrDeviceReset = 0x887A0007;   // DXGI_ERROR_DEVICE_RESET
inline constexpr std::uint32_t kHrRecreateTarget = 0x8899000C; // D2DERR_RECREATE_TARGET
inline constexpr std::uint32_t kDeviceLost = 0;

// Whether an HRESULT reports a failure (its severity bit).
constexpr bool hr_failed(std::uint32_t hr) noexcept { return (hr & 0x80000000u) != 0; }

constexpr std::uint32_t filter_device_lost(std::uint32_t hr) noexcept {
  return hr == kHrDeviceRemoved || hr == kHrDeviceReset || hr == kHrRecreateTarget ? kDeviceLost : hr;
}

// A failed drawing step as an error: the code through `filter_device_lost`, `what` naming the step.
inline SysError draw_error(std::uint32_t hr, std::string what) {
  return SysError{filter_device_lost(hr), std::move(what)};
}

inline bool is_device_lost(const SysError& e) noexcept { return e.code == kDeviceLost; }

}  // namespace velta
