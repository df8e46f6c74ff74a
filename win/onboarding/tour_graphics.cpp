#include "win/onboarding/tour_graphics.h"

#include <d2d1_1.h>
#include <d3d11.h>
#include <dxgi1_2.h>
#include <wrl/client.h>

#include <algorithm>

#include "core/canvas/draw_status.h"
#include "core/canvas/software_canvas.h"
#include "win/draw/canvas_dib.h"
#include "win/draw/d2d_canvas.h"
#include "win/draw/dwrite_glyphs.h"
#include "win/render/composition_surface.h"

namespace velta {

using Microsoft::WRL::ComPtr;

namespace {

constexpr unsigned kDefaultDpi = 96;

Status hr_error(HRESULT hr, const char* step) { return draw_error(std::uint32_t(FAILED(hr) ? hr : E_FAIL), step); }

// The software canvas into a DIB section of the client size.
class SoftwareTourGraphics final : public TourGraphics {
 public:
  explicit SoftwareTourGraphics(IDWriteFactory* dwrite) : glyphs_(DWriteGlyphs::create(dwrite)) {}
  ~SoftwareTourGraphics() override {
    canvas_.reset();
    if (dc_) {
      if (previous_) SelectObject(dc_, previous_);
      DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
  }

  TourBackEnd back_end() const noexcept override { return TourBackEnd::Software; }
  Canvas& canvas() noexcept override { return *canvas_; }
  Transform page_transform(unsigned dpi) const noexcept override {
    const float k = float(std::max(dpi, kDefaultDpi)) / 96.0f;
    return Transform::scale(k, k);
  }
  ConstPixels pixels() const noexcept override { return pixels_; }

  bool begin(int width, int height, unsigned) noexcept override {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (bitmap_ && pixels_.width == width && pixels_.height == height) return true;
    if (!dc_) dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) return false;
    void* bits = nullptr;
    HBITMAP made = create_canvas_dib(dc_, width, height, &bits);
    if (!made) return false;
    HGDIOBJ old = SelectObject(dc_, made);
    if (!previous_) previous_ = old;
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = made;
    pixels_ = PixelsRef{static_cast<std::uint32_t*>(bits), width, height, width};
    try {
      if (canvas_) canvas_->set_target(pixels_);
      else canvas_ = std::make_unique<SoftwareCanvas>(pixels_, glyphs_.get());
    } catch (...) {
      return false;
    }
    return true;
  }

  Status end(HDC target) noexcept override {
    GdiFlush();  // the canvas wrote the DIB's memory directly
    if (target) BitBlt(target, 0, 0, pixels_.width, pixels_.height, dc_, 0, 0, SRCCOPY);
    return Status::ok();
  }

 private:
  std::unique_ptr<DWriteGlyphs> glyphs_;
  std::unique_ptr<SoftwareCanvas> canvas_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  PixelsRef pixels_;
};

// Direct2D on the back buffer of a swap chain for the window.
class D2DTourGraphics final : public TourGraphics {
 public:
  static std::unique_ptr<D2DTourGraphics> create(HWND window, IDWriteFactory* dwrite) noexcept {
    try {
      std::unique_ptr<D2DTourGraphics> g(new D2DTourGraphics());
      RECT client{};
      GetClientRect(window, &client);
      g->width_ = std::max<int>(client.right - client.left, 1);
      g->height_ = std::max<int>(client.bottom - client.top, 1);
      Result<ComPtr<ID3D11Device>> device = create_d3d11_device_any();
      if (!device) return nullptr;
      g->d3d_ = *device;
      ComPtr<IDXGIDevice> dxgi;
      ComPtr<ID2D1Factory1> factory;
      if (FAILED(g->d3d_.As(&dxgi)) ||
          FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory1), nullptr,
                                   reinterpret_cast<void**>(factory.GetAddressOf()))) ||
          FAILED(factory->CreateDevice(dxgi.Get(), &g->device_)) ||
          FAILED(g->device_->CreateDeviceContext(D2D1_DEVICE_CONTEXT_OPTIONS_NONE, &g->context_)))
        return nullptr;
      ComPtr<IDXGIAdapter> adapter;
      ComPtr<IDXGIFactory2> dxgi_factory;
      if (FAILED(dxgi->GetAdapter(&adapter)) || FAILED(adapter->GetParent(IID_PPV_ARGS(&dxgi_factory)))) return nullptr;
      DXGI_SWAP_CHAIN_DESC1 desc{};
      desc.Width = UINT(g->width_);
      desc.Height = UINT(g->height_);
      desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
      desc.SampleDesc = {1, 0};
      desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
      desc.BufferCount = 2;
      desc.Scaling = DXGI_SCALING_STRETCH;
      desc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
      desc.AlphaMode = DXGI_ALPHA_MODE_IGNORE;
      if (FAILED(dxgi_factory->CreateSwapChainForHwnd(g->d3d_.Get(), window, &desc, nullptr, nullptr, &g->swap_chain_)))
        return nullptr;
      Result<std::unique_ptr<D2DCanvas>> canvas = D2DCanvas::create(g->context_.Get(), dwrite);
      if (!canvas) return nullptr;
      g->canvas_ = std::move(*canvas);
      return g;
    } catch (...) {
      return nullptr;
    }
  }

  TourBackEnd back_end() const noexcept override { return TourBackEnd::Direct2D; }
  Canvas& canvas() noexcept override { return *canvas_; }
  // The target carries the window's DPI: the page is drawn in DIPs.
  Transform page_transform(unsigned) const noexcept override { return Transform::identity(); }
  ConstPixels pixels() const noexcept override { return {}; }

  bool begin(int width, int height, unsigned dpi) noexcept override {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width != width_ || height != height_) {
      context_->SetTarget(nullptr);
      target_.Reset();
      if (FAILED(swap_chain_->ResizeBuffers(0, UINT(width), UINT(height), DXGI_FORMAT_B8G8R8A8_UNORM, 0))) return false;
      width_ = width;
      height_ = height;
    }
    const float d = float(std::max(dpi, kDefaultDpi));
    if (!target_ || d != target_dpi_) {
      context_->SetTarget(nullptr);
      target_.Reset();
      ComPtr<IDXGISurface> back_buffer;
      const D2D1_BITMAP_PROPERTIES1 props{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, d, d,
                                          D2D1_BITMAP_OPTIONS_TARGET | D2D1_BITMAP_OPTIONS_CANNOT_DRAW, nullptr};
      if (FAILED(swap_chain_->GetBuffer(0, IID_PPV_ARGS(&back_buffer))) ||
          FAILED(context_->CreateBitmapFromDxgiSurface(back_buffer.Get(), &props, &target_)))
        return false;
      target_dpi_ = d;
    }
    context_->SetTarget(target_.Get());
    context_->SetDpi(d, d);
    context_->BeginDraw();
    return true;
  }

  Status end(HDC) noexcept override {
    if (const HRESULT hr = context_->EndDraw(); FAILED(hr)) return hr_error(hr, "EndDraw");
    if (const HRESULT hr = swap_chain_->Present(1, 0); FAILED(hr)) return hr_error(hr, "Present");
    return Status::ok();
  }

 private:
  D2DTourGraphics() = default;
  ComPtr<ID3D11Device> d3d_;
  ComPtr<ID2D1Device> device_;
  ComPtr<ID2D1DeviceContext> context_;
  ComPtr<IDXGISwapChain1> swap_chain_;
  ComPtr<ID2D1Bitmap1> target_;
  float target_dpi_ = 0;
  std::unique_ptr<D2DCanvas> canvas_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

std::unique_ptr<TourGraphics> make_tour_graphics(HWND window, TourBackEnd back_end, IDWriteFactory* dwrite) noexcept {
  try {
    if (back_end == TourBackEnd::Direct2D) return D2DTourGraphics::create(window, dwrite);
    return std::make_unique<SoftwareTourGraphics>(dwrite);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace velta
