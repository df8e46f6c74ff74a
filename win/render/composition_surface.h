#pragma once
// A monitor's surface on the GPU: a Direct3D 11 device, a Direct2D device context drawing into the back
// buffer of a composition swap chain, and a DirectComposition target that shows the swap chain over the
// overlay window. Frames are drawn through the Direct2D canvas.
#include <d2d1_1.h>
#include <d3d11.h>
#include <dcomp.h>
#include <dwrite.h>
#include <dxgi1_2.h>
#include <wrl/client.h>

#include <memory>

#include "core/render/overlay_rules.h"
#include "core/render/surface_recovery.h"
#include "core/util/result.h"
#include "win/draw/d2d_canvas.h"

namespace velta {

// D3D11CreateDevice with no adapter, the driver type, BGRA support and the default feature levels.
Result<Microsoft::WRL::ComPtr<ID3D11Device>> create_d3d11_device(D3D_DRIVER_TYPE driver) noexcept;

// A device for a new surface and the driver it came from: the GPU, else WARP (next_device_driver); the
// error is the last driver's.
struct DeviceChoice {
  Microsoft::WRL::ComPtr<ID3D11Device> device;
  DeviceDriver driver = DeviceDriver::Hardware;
};
Result<DeviceChoice> create_surface_device() noexcept;
// The device alone.
Result<Microsoft::WRL::ComPtr<ID3D11Device>> create_d3d11_device_any() noexcept;

// The DXGI factory the device was made by (its DXGI device, that device's adapter, the adapter's
// parent), so that swap chains belong to the adapter that draws.
Result<Microsoft::WRL::ComPtr<IDXGIFactory2>> dxgi_factory_of(ID3D11Device* device) noexcept;

// Present with sync interval 0; an error through draw_error.
Status present_frame(IDXGISwapChain1* swap_chain) noexcept;
// BeginDraw, Clear to transparent, EndDraw (its error returned without presenting), then present_frame.
Status present_blank_frame(ID2D1DeviceContext* context, IDXGISwapChain1* swap_chain) noexcept;
// Gives cached GPU memory back: Flush (its error ignored), the Direct2D device's ClearResources(0), and
// where the device has IDXGIDevice3, its immediate context's ClearState (so that the pipeline holds no
// object Trim should free) and Trim.
void trim_gpu_memory(ID2D1DeviceContext* context, ID3D11Device* device) noexcept;

struct CompositionSurface {
  Microsoft::WRL::ComPtr<ID3D11Device> d3d;
  DeviceDriver driver = DeviceDriver::Hardware;
  Microsoft::WRL::ComPtr<IDXGIFactory2> factory;  // the device's own, which made the swap chain
  Microsoft::WRL::ComPtr<ID2D1Device> d2d;
  Microsoft::WRL::ComPtr<ID2D1DeviceContext> context;
  Microsoft::WRL::ComPtr<IDXGISwapChain1> swap_chain;
  Microsoft::WRL::ComPtr<IDCompositionDevice> composition;
  Microsoft::WRL::ComPtr<IDCompositionTarget> target;
  Microsoft::WRL::ComPtr<IDCompositionVisual> visual;
  std::unique_ptr<D2DCanvas> canvas;
};

// The outcome of a build: the surface, or the step that failed with its code (through filter_device_lost).
struct CompositionBuild {
  std::unique_ptr<CompositionSurface> surface;
  CompositionStep failed_step = CompositionStep::Device3D;
  std::uint32_t code = 0;
};

// Presents the surface's frame (present_frame). A surface on WARP whose adapters changed since it was
// built reports a lost device instead, so that it is made again at once, on the GPU when there is one.
Status present_surface(CompositionSurface& surface) noexcept;

// Builds the surface for the window at width x height (each at least 1). `dwrite` may be null (no text).
CompositionBuild build_composition_surface(HWND window, int width, int height, IDWriteFactory* dwrite) noexcept;

}  // namespace velta
