#pragma once
// An off-screen Direct2D device context for tests: a Direct3D 11 device (hardware, else WARP), a
// Direct2D device and context drawing into a target bitmap, and a read-back of its pixels.
#include <d2d1_1.h>
#include <d3d11.h>
#include <dwrite.h>
#include <wrl/client.h>

#include <memory>
#include <string>

#include "core/canvas/pixels.h"

namespace velta::testing {

struct OffscreenD2D {
  // Null (with the failing step in `why`) when the platform cannot make one.
  static std::unique_ptr<OffscreenD2D> create(int width, int height, std::string& why);
  // The target's pixels (premultiplied BGRA); empty on failure. Call outside BeginDraw/EndDraw.
  Surface read();

  int width = 0;
  int height = 0;
  Microsoft::WRL::ComPtr<ID3D11Device> d3d;
  Microsoft::WRL::ComPtr<ID2D1Factory1> factory;
  Microsoft::WRL::ComPtr<ID2D1Device> device;
  Microsoft::WRL::ComPtr<ID2D1DeviceContext> context;
  Microsoft::WRL::ComPtr<ID2D1Bitmap1> target;
  Microsoft::WRL::ComPtr<ID2D1Bitmap1> readback;
  Microsoft::WRL::ComPtr<IDWriteFactory> dwrite;
};

}  // namespace velta::testing
