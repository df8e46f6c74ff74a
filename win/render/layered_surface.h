#pragma once
// A monitor's surface without composition: our software canvas draws into a buffer of its own, marking the
// tiles it writes; before each update the window's pixels (a 32-bit DIB section) are brought up to date
// where they may have changed, in the form the window system needs (core/render/layered_frame.h), and
// UpdateLayeredWindowIndirect passes on the rectangle that changed. Used where DirectComposition is missing
// (Wine), and the faster path there, where every Direct2D call is slow.
#include <windows.h>
#include <dwrite.h>

#include <memory>

#include "core/canvas/software_canvas.h"
#include "core/render/layered_frame.h"
#include "core/util/result.h"
#include "win/draw/dwrite_glyphs.h"

namespace velta {

class LayeredSurface {
 public:
  // A transparent surface of width x height (each at least 1) for the window, shown the given way.
  // `dwrite` may be null (no text).
  static Result<std::unique_ptr<LayeredSurface>> create(HWND window, int width, int height, IDWriteFactory* dwrite,
                                                        LayeredLook look) noexcept;
  ~LayeredSurface();
  LayeredSurface(const LayeredSurface&) = delete;
  LayeredSurface& operator=(const LayeredSurface&) = delete;

  Canvas& canvas() noexcept { return canvas_; }
  // What the canvas drew (premultiplied) and what the window was last given.
  PixelsRef drawn() noexcept { return drawn_.pixels(); }
  PixelsRef shown() const noexcept { return shown_; }
  HWND window() const noexcept { return window_; }
  bool has_glyphs() const noexcept { return glyphs_ != nullptr; }
  LayeredLook look() const noexcept { return frames_.look(); }

  // Shows what the canvas drew since the last present. Only a failed update of the window fails: every
  // frame is brought into a form the window can show.
  Status present() noexcept;
  // Clears the surface and shows it.
  Status present_blank() noexcept;

  // What the last present did with the frame.
  const LayeredUpdate& last_update() const noexcept { return last_; }
  // The rectangle the last update passed on (the whole window the first time).
  const PixelBounds& last_dirty() const noexcept { return dirty_; }
  // How many presents reached UpdateLayeredWindowIndirect (a frame equal to the one shown does not).
  std::uint64_t updates() const noexcept { return updates_; }

 private:
  LayeredSurface(HWND window, int width, int height, PixelsRef shown, LayeredLook look);

  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_bitmap_ = nullptr;
  Surface drawn_;
  PixelsRef shown_;
  DirtyTiles written_;
  SoftwareCanvas canvas_;
  LayeredFrames frames_;
  std::unique_ptr<DWriteGlyphs> glyphs_;
  LayeredUpdate last_;
  PixelBounds dirty_;
  bool shown_once_ = false;
  std::uint64_t updates_ = 0;
};

}  // namespace velta
