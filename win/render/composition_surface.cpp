#include "win/render/composition_surface.h"

#include <dxgi1_3.h>

#include "core/canvas/draw_status.h"

// Missing from the MinGW headers; exported by d2d1.dll.
extern "C" HRESULT WINAPI D2D1CreateDevice(IDXGIDevice* dxgi_device, const D2D1_CREATION_PROPERTIES* properties,
                                           ID2D1Device** device);

namespace velta {

using Microsoft::WRL::ComPtr;

namespace {

std::uint32_t code_of(HRESULT hr) noexcept { return filter_device_lost(static_cast<std::uint32_t>(hr)); }

CompositionBuild failed(CompositionStep step, HRESULT hr) noexcept {
  CompositionBuild b;
  b.failed_step = step;
  b.code = code_of(FAILED(hr) ? hr : E_FAIL);
  return b;
}

// A step that failed with an error already through filter_device_lost.
CompositionBuild failed(CompositionStep step, const SysError& error) noexcept {
  CompositionBuild b;
  b.failed_step = step;
  b.code = error.code;
  return b;
}

}  // namespace

Result<ComPtr<ID3D11Device>> create_d3d11_device(D3D_DRIVER_TYPE driver) noexcept {
  ComPtr<ID3D11Device> device;
  const HRESULT hr = D3D11CreateDevice(nullptr, driver, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr, 0,
                                       D3D11_SDK_VERSION, &device, nullptr, nullptr);
  if (FAILED(hr)) return draw_error(static_cast<std::uint32_t>(hr), "create Direct3D device");
  return device;
}

Result<DeviceChoice> create_surface_device() noexcept {
  SysError last{kHrFail, "create Direct3D device"};
  for (std::optional<DeviceDriver> d = next_device_driver(std::nullopt); d; d = next_device_driver(d)) {
    Result<ComPtr<ID3D11Device>> device =
        create_d3d11_device(*d == DeviceDriver::Hardware ? D3D_DRIVER_TYPE_HARDWARE : D3D_DRIVER_TYPE_WARP);
    if (device) return DeviceChoice{*device, *d};
    last = device.error();
  }
  return last;
}

Result<ComPtr<ID3D11Device>> create_d3d11_device_any() noexcept {
  Result<DeviceChoice> made = create_surface_device();
  if (!made) return made.error();
  return made->device;
}

Result<ComPtr<IDXGIFactory2>> dxgi_factory_of(ID3D11Device* device) noexcept {
  ComPtr<IDXGIDevice> dxgi;
  HRESULT hr = device->QueryInterface(IID_PPV_ARGS(&dxgi));
  if (FAILED(hr)) return draw_error(static_cast<std::uint32_t>(hr), "DXGI device");
  ComPtr<IDXGIAdapter> adapter;
  hr = dxgi->GetAdapter(&adapter);
  if (FAILED(hr)) return draw_error(static_cast<std::uint32_t>(hr), "DXGI adapter");
  ComPtr<IDXGIFactory2> factory;
  hr = adapter->GetParent(IID_PPV_ARGS(&factory));
  if (FAILED(hr)) return draw_error(static_cast<std::uint32_t>(hr), "DXGI factory");
  return factory;
}

Status present_frame(IDXGISwapChain1* swap_chain) noexcept {
  const HRESULT hr = swap_chain->Present(0, 0);
  if (FAILED(hr)) return draw_error(static_cast<std::uint32_t>(hr), "present");
  return {};
}

Status present_blank_frame(ID2D1DeviceContext* context, IDXGISwapChain1* swap_chain) noexcept {
  context->BeginDraw();
  context->Clear(D2D1::ColorF(0, 0, 0, 0));
  const HRESULT hr = context->EndDraw();
  if (FAILED(hr)) return draw_error(static_cast<std::uint32_t>(hr), "end draw");
  return present_frame(swap_chain);
}

void trim_gpu_memory(ID2D1DeviceContext* context, ID3D11Device* device) noexcept {
  (void)context->Flush();
  ComPtr<ID2D1Device> d2d;
  context->GetDevice(&d2d);
  if (d2d) d2d->ClearResources(0);
  ComPtr<IDXGIDevice3> dxgi;
  if (!device || FAILED(device->QueryInterface(IID_PPV_ARGS(&dxgi)))) return;
  // Nothing stays bound to the pipeline, so Trim can free what it holds; Direct2D sets the state it
  // needs again at its next drawing.
  ComPtr<ID3D11DeviceContext> immediate;
  device->GetImmediateContext(&immediate);
  if (immediate) immediate->ClearState();
  dxgi->Trim();
}

Status present_surface(CompositionSurface& surface) noexcept {
  const bool current = !surface.factory || surface.factory->IsCurrent();
  if (rebuild_for_adapters(surface.driver, current)) return SysError{kDeviceLost, "graphics adapters changed"};
  return present_frame(surface.swap_chain.Get());
}

CompositionBuild build_composition_surface(HWND window, int width, int height, IDWriteFactory* dwrite) noexcept {
  auto s = std::make_unique<CompositionSurface>();
  const auto w = static_cast<UINT>(width < 1 ? 1 : width);
  const auto h = static_cast<UINT>(height < 1 ? 1 : height);

  Result<DeviceChoice> device = create_surface_device();
  if (!device) return failed(CompositionStep::Device3D, device.error());
  s->d3d = device->device;
  s->driver = device->driver;

  ComPtr<IDXGIDevice> dxgi;
  HRESULT hr = s->d3d.As(&dxgi);
  if (FAILED(hr)) return failed(CompositionStep::Device2D, hr);
  hr = D2D1CreateDevice(dxgi.Get(), nullptr, &s->d2d);
  if (FAILED(hr)) return failed(CompositionStep::Device2D, hr);
  hr = s->d2d->CreateDeviceContext(D2D1_DEVICE_CONTEXT_OPTIONS_NONE, &s->context);
  if (FAILED(hr)) return failed(CompositionStep::Device2D, hr);

  Result<ComPtr<IDXGIFactory2>> factory = dxgi_factory_of(s->d3d.Get());
  if (!factory) return failed(CompositionStep::SwapChain, factory.error());
  s->factory = *factory;
  DXGI_SWAP_CHAIN_DESC1 desc{};
  desc.Width = w;
  desc.Height = h;
  desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
  desc.Stereo = FALSE;
  desc.SampleDesc = {1, 0};
  desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
  desc.BufferCount = 2;
  desc.Scaling = DXGI_SCALING_STRETCH;
  desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL;
  desc.AlphaMode = DXGI_ALPHA_MODE_PREMULTIPLIED;
  desc.Flags = 0;
  hr = s->factory->CreateSwapChainForComposition(s->d3d.Get(), &desc, nullptr, &s->swap_chain);
  if (FAILED(hr)) return failed(CompositionStep::SwapChain, hr);

  // The canvas holds the working brush, the stroke styles and the sprite batch where there is one.
  Result<std::unique_ptr<D2DCanvas>> canvas = D2DCanvas::create(s->context.Get(), dwrite);
  if (!canvas) return failed(CompositionStep::Device2D, canvas.error());
  s->canvas = std::move(*canvas);

  ComPtr<IDXGISurface> back_buffer;
  hr = s->swap_chain->GetBuffer(0, IID_PPV_ARGS(&back_buffer));
  if (FAILED(hr)) return failed(CompositionStep::Target, hr);
  const D2D1_BITMAP_PROPERTIES1 props{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, 96, 96,
                                      D2D1_BITMAP_OPTIONS_TARGET | D2D1_BITMAP_OPTIONS_CANNOT_DRAW, nullptr};
  ComPtr<ID2D1Bitmap1> target;
  hr = s->context->CreateBitmapFromDxgiSurface(back_buffer.Get(), &props, &target);
  if (FAILED(hr)) return failed(CompositionStep::Target, hr);
  s->context->SetTarget(target.Get());
  s->context->SetDpi(96, 96);

  hr = DCompositionCreateDevice(dxgi.Get(), IID_PPV_ARGS(&s->composition));
  if (FAILED(hr)) return failed(CompositionStep::CompositionDevice, hr);
  hr = s->composition->CreateTargetForHwnd(window, TRUE, &s->target);
  if (FAILED(hr)) return failed(CompositionStep::CompositionTarget, hr);
  hr = s->composition->CreateVisual(&s->visual);
  if (FAILED(hr)) return failed(CompositionStep::CompositionTarget, hr);
  hr = s->visual->SetContent(s->swap_chain.Get());
  if (SUCCEEDED(hr)) hr = s->target->SetRoot(s->visual.Get());
  if (SUCCEEDED(hr)) hr = s->composition->Commit();
  if (FAILED(hr)) return failed(CompositionStep::CompositionTarget, hr);

  CompositionBuild b;
  b.surface = std::move(s);
  return b;
}

}  // namespace velta
