#pragma once
// The welcome tour window's pixels, behind the canvas the pages are painted on: the Direct2D back end
// (a Direct3D 11 device, a flip-model swap chain for the window, a Direct2D device context on its back
// buffer at the window's DPI) or the software canvas (a DIB section shown with BitBlt). Which one is
// core's choice (choose_tour_back_end).
#include <windows.h>
#include <dwrite.h>

#include <memory>

#include "core/canvas/canvas.h"
#include "core/onboarding/tour_drawing.h"
#include "core/util/result.h"
#include "win/draw/wic_decoder.h"

namespace velta {

class TourGraphics {
 public:
  virtual ~TourGraphics() = default;
  virtual TourBackEnd back_end() const noexcept = 0;
  // Readies a paint of the client size (each side at least 1) at the DPI; false when nothing can be drawn.
  virtual bool begin(int width, int height, unsigned dpi) noexcept = 0;
  // The canvas of the paint, and the transform from the page's DIPs to its coordinates.
  virtual Canvas& canvas() noexcept = 0;
  virtual Transform page_transform(unsigned dpi) const noexcept = 0;
  // Ends the paint and shows it (the software canvas copies onto `target`). A device loss's code is 0
  // after filter_device_lost: the graphics are then made again.
  virtual Status end(HDC target) noexcept = 0;
  // The pixels last painted, where the back end keeps them in memory (the software canvas); else empty.
  virtual ConstPixels pixels() const noexcept = 0;

  WicPictureDecoder decoder;
  TourPictures pictures;  // made on this back end's canvas
};

// The graphics of the back end for the window; null when they cannot be made. A DirectWrite factory
// (may be null: then no text) is shared by both.
std::unique_ptr<TourGraphics> make_tour_graphics(HWND window, TourBackEnd back_end, IDWriteFactory* dwrite) noexcept;

}  // namespace velta
