#include "win/render/layered_surface.h"

#include <cstring>
#include <new>

#include "win/draw/canvas_dib.h"

namespace velta {
namespace {

SysError last_error(const char* what) {
  return SysError{static_cast<std::uint32_t>(HRESULT_FROM_WIN32(GetLastError())), what};
}

}  // namespace

LayeredSurface::LayeredSurface(HWND window, int width, int height, PixelsRef shown, LayeredLook look)
    : window_(window),
      drawn_(width, height),
      shown_(shown),
      written_(width, height),
      canvas_(drawn_.pixels()),
      frames_(width, height, look) {
  canvas_.track_writes(&written_);
  written_.clear();  // the buffer starts transparent
}

Result<std::unique_ptr<LayeredSurface>> LayeredSurface::create(HWND window, int width, int height,
                                                               IDWriteFactory* dwrite, LayeredLook look) noexcept {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return last_error("memory device context");
  void* bits = nullptr;
  HBITMAP bitmap = create_canvas_dib(dc, width, height, &bits);
  if (!bitmap) {
    SysError e = last_error("DIB section");
    DeleteDC(dc);
    return e;
  }
  std::memset(bits, 0, std::size_t(width) * std::size_t(height) * 4);
  const PixelsRef shown{static_cast<std::uint32_t*>(bits), width, height, width};
  std::unique_ptr<LayeredSurface> s;
  try {
    s.reset(new LayeredSurface(window, width, height, shown, look));
  } catch (const std::bad_alloc&) {
    DeleteObject(bitmap);
    DeleteDC(dc);
    return SysError{static_cast<std::uint32_t>(E_OUTOFMEMORY), "layered surface buffers"};
  }
  s->dc_ = dc;
  s->bitmap_ = bitmap;
  s->previous_bitmap_ = SelectObject(dc, bitmap);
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
  GdiFlush();  // GDI may still hold work on the DIB
  last_ = frames_.update(drawn_.pixels(), written_, shown_);
  // A layered window never updated shows nothing: its first frame is passed whole, every later one only
  // where it changed.
  const PixelBounds whole{0, 0, shown_.width, shown_.height};
  const PixelBounds dirty = shown_once_ ? last_.changed : last_.changed.empty() ? PixelBounds{} : whole;
  if (dirty.empty()) return {};

  RECT rect{dirty.left, dirty.top, dirty.right, dirty.bottom};
  POINT source{0, 0};
  SIZE size{shown_.width, shown_.height};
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
  update.prcDirty = &rect;
  if (!UpdateLayeredWindowIndirect(window_, &update)) {
    // The window did not take the frame: pass it whole next time, whatever changes by then.
    shown_once_ = false;
    return last_error("update layered window");
  }
  ++updates_;
  dirty_ = dirty;
  shown_once_ = true;
  return {};
}

Status LayeredSurface::present_blank() noexcept {
  canvas_.clear({0, 0, 0, 0});
  return present();
}

}  // namespace velta
