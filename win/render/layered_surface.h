#pragma once
// A monitor's surface without composition: our software canvas draws into a 32-bit DIB section, and
// UpdateLayeredWindowIndirect shows it on the overlay window with per-pixel alpha, passing only the part
// that changed since the last frame. Used where DirectComposition is missing (Wine), and the faster path
// there, where every Direct2D call is slow.
#include <windows.h>
#include <dwrite.h>

#include <memory>

#include "core/draw/software_canvas.h"
#include "core/render/layered_frame.h"
#include "core/util/result.h"
#include "win/draw/dwrite_glyphs.h"

namespace velta {

class LayeredSurface {
 public:
  // A transparent surface of width x height (each at least 1) for the window. `dwrite` may be null (no
  // text).
  static Result<std::unique_ptr<LayeredSurface>> create(HWND window, int width, int height,
                                                        IDWriteFactory* dwrite) noexcept;
  ~LayeredSurface();
  LayeredSurface(const LayeredSurface&) = delete;
  LayeredSurface& operator=(const LayeredSurface&) = delete;

  Canvas& canvas() noexcept { return canvas_; }
  PixelsRef pixels() const noexcept { return pixels_; }
  HWND window() const noexcept { return window_; }
  bool has_glyphs() const noexcept { return glyphs_ != nullptr; }

  // Shows what the canvas drew since the last present.
  Status present() noexcept;
  // Clears the surface and shows it.
  Status present_blank() noexcept;

  // The visible part of what the window shows now (empty once a blank frame is shown).
  const PixelBounds& shown() const noexcept { return shown_; }
  // What the last present decided about the frame's shape.
  const ShapeFit& last_fit() const noexcept { return fit_; }
  // How many presents reached UpdateLayeredWindow (a frame equal to a blank one on a blank window does not).
  std::uint64_t updates() const noexcept { return updates_; }

 private:
  LayeredSurface(HWND window, PixelsRef pixels) noexcept : window_(window), pixels_(pixels), canvas_(pixels) {}

  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_bitmap_ = nullptr;
  PixelsRef pixels_;
  SoftwareCanvas canvas_;
  std::unique_ptr<DWriteGlyphs> glyphs_;
  PixelBounds shown_;
  bool shown_once_ = false;
  ShapeFit fit_;
  std::uint64_t updates_ = 0;
};

}  // namespace velta
