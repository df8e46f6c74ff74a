#include "win/render/layered_surface.h"

#include <cstring>

namespace velta {
namespace {

SysError last_error(const char* what) {
  return SysError{static_cast<std::uint32_t>(HRESULT_FROM_WIN32(GetLastError())), what};
}

}  // namespace

Result<std::unique_ptr<LayeredSurface>> LayeredSurface::create(HWND window, int width, int height,
                                                               IDWriteFactory* dwrite) noexcept {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows, as the canvas draws them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;

  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return last_error("memory device context");
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    SysError e = last_error("DIB section");
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(dc);
    return e;
  }
  const PixelsRef pixels{static_cast<std::uint32_t*>(bits), width, height, width};
  std::unique_ptr<LayeredSurface> s(new LayeredSurface(window, pixels));
  s->dc_ = dc;
  s->bitmap_ = bitmap;
  s->previous_bitmap_ = SelectObject(dc, bitmap);
  std::memset(bits, 0, std::size_t(width) * std::size_t(height) * 4);
  if (dwrite) {
    s->glyphs_ = DWriteGlyphs::create(dwrite);
    s->canvas_.set_font(s->glyphs_.get());
  }
  return s;
}

LayeredSurface::~LayeredSurface() {
  if (dc_) {
    if (previous_bitmap_) SelectObject(dc_, previous_bitmap_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

Status LayeredSurface::present() noexcept {
  GdiFlush();  // the canvas wrote the DIB's memory directly
  fit_ = fit_shape(pixels_);
  if (!fit_.fits) {
    // Too complex to show in any form: keep what the window shows.
    return {};
  }
  if (fit_.floor > 0) drop_faint_pixels(pixels_, fit_.floor, fit_.bounds);

  // Blank before and now: nothing to pass. (A layered window never updated shows nothing.)
  if (fit_.bounds.empty() && (!shown_once_ || shown_.empty())) return {};
  // The window's first frame is passed whole, every later one only where it changed.
  RECT dirty{0, 0, pixels_.width, pixels_.height};
  if (shown_once_) {
    const PixelBounds changed = united(shown_, fit_.bounds);
    dirty = {changed.left, changed.top, changed.right, changed.bottom};
  }

  POINT source{0, 0};
  SIZE size{pixels_.width, pixels_.height};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UPDATELAYEREDWINDOWINFO update{};
  update.cbSize = sizeof(update);
  update.hdcDst = nullptr;
  update.pptDst = nullptr;  // the window keeps its place
  update.psize = &size;
  update.hdcSrc = dc_;
  update.pptSrc = &source;
  update.crKey = 0;
  update.pblend = &blend;
  update.dwFlags = ULW_ALPHA;
  update.prcDirty = &dirty;
  if (!UpdateLayeredWindowIndirect(window_, &update)) return last_error("update layered window");
  ++updates_;
  shown_ = fit_.bounds;
  shown_once_ = true;
  return {};
}

Status LayeredSurface::present_blank() noexcept {
  if (!shown_once_ || shown_.empty()) return {};
  canvas_.clear({0, 0, 0, 0});
  return present();
}

}  // namespace velta
