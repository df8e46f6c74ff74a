#pragma once
// The drawing interface every frame, creature, decoration and text layer draws through. Back ends:
// Direct2D (win/draw/d2d_canvas.h) on the renderer's device context, the software rasterizer
// (software_canvas.h) for snapshots and surfaces without composition, and the recording canvas
// (recording_canvas.h) that tests read. It holds drawing primitives only: devices, targets, swap
// chains, BeginDraw/EndDraw and presenting stay with whoever owns the surface.
//
// Conventions: coordinates are device pixels, y downward, under the current transform; colours are
// straight RGBA floats 0..1 and blend source-over onto premultiplied pixels; a primitive with alpha
// 0 changes nothing. Immediate primitives return nothing: what the back end cannot draw is skipped,
// and device errors show at the end of the frame (EndDraw). Calls that create objects or hand a
// batch to the device return a status whose code is an HRESULT after `filter_device_lost`.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/canvas/colour.h"
#include "core/canvas/geometry.h"
#include "core/canvas/pixels.h"
#include "core/util/result.h"

namespace velta {

struct GradientStop {
  float position = 0;  // 0..1 along the gradient
  Colour colour;
};

// What a shape is filled with: one colour (the common case; converts implicitly) or a gradient
// whose geometry is in the same coordinates as the shape. Gradients interpolate premultiplied
// colours between their stops and clamp beyond the ends. The stops must outlive the call.
struct Paint {
  enum class Kind : std::uint8_t { solid, linear, radial };

  Kind kind = Kind::solid;
  Colour colour;
  Point start;          // linear: where position 0 lies; radial: the centre
  Point end;            // linear: where position 1 lies
  float radius_x = 0;   // radial: the ellipse where position 1 lies
  float radius_y = 0;
  std::span<const GradientStop> stops;

  Paint() = default;
  Paint(Colour c) : colour(c) {}  // NOLINT: a colour is the usual paint
  static Paint linear(Point from, Point to, std::span<const GradientStop> stops) noexcept;
  static Paint radial(Point centre, float radius_x, float radius_y, std::span<const GradientStop> stops) noexcept;
};

// Line ends and joins. `round`: round caps and round joins (the renderer's stroke style, used for
// every line unless a drawing says otherwise); `plain`: flat caps and mitred joins (limit 10).
enum class LineStyle : std::uint8_t { round, plain };

// Where text sits in its box along one axis: centred, or at the box's start (left, top).
enum class TextAnchor : std::uint8_t { centre, start };

// Text drawn in a box (centred both ways unless anchored at its start), in the first family the
// machine has of "Segoe UI", "Tahoma", "Arial", "Liberation Sans", "DejaVu Sans", characters that
// family lacks from a fallback font; normal style and stretch; lines wrap at the box width (at
// spaces, between ideographs and kana). The size is in pixels before the transform.
struct TextStyle {
  float size = 16;
  std::uint16_t weight = 400;
  TextAnchor horizontal = TextAnchor::centre;
  TextAnchor vertical = TextAnchor::centre;

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};
inline constexpr TextStyle kTextLarge{118, 300};   // the rest-mode clock
inline constexpr TextStyle kTextMedium{24, 600};   // seconds and date
inline constexpr TextStyle kTextSmall{16, 400};    // pills and hints

// Something a back end made and owns the device side of (an image, a path). Handles share it;
// a handle given to a back end that did not make it is ignored there.
class CanvasResource {
 public:
  virtual ~CanvasResource() = default;
};

// A bitmap made by `Canvas::create_image`.
class Image {
 public:
  Image() = default;
  Image(std::shared_ptr<const CanvasResource> resource, int width, int height) noexcept
      : resource_(std::move(resource)), width_(width), height_(height) {}
  explicit operator bool() const noexcept { return resource_ != nullptr; }
  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  const CanvasResource* resource() const noexcept { return resource_.get(); }

 private:
  std::shared_ptr<const CanvasResource> resource_;
  int width_ = 0;
  int height_ = 0;
};

// A path made once by `Canvas::create_path` and filled or stroked many times (the taskbar pile).
class Path {
 public:
  Path() = default;
  explicit Path(std::shared_ptr<const CanvasResource> resource) noexcept : resource_(std::move(resource)) {}
  explicit operator bool() const noexcept { return resource_ != nullptr; }
  const CanvasResource* resource() const noexcept { return resource_.get(); }

 private:
  std::shared_ptr<const CanvasResource> resource_;
};

// Figures of straight lines. Filling uses the non-zero winding rule over the filled figures
// (hollow ones are only stroked); stroking draws every figure, joining a closed one at its start.
class PathGeometry {
 public:
  struct Figure {
    std::uint32_t first = 0;  // index into points
    std::uint32_t count = 0;
    bool filled = true;
    bool closed = true;
  };

  void begin_figure(Point start, bool filled);
  void line_to(Point p);
  void end_figure(bool closed);
  void clear() noexcept;

  std::span<const Point> points() const noexcept { return points_; }
  std::span<const Figure> figures() const noexcept { return figures_; }
  std::span<const Point> figure_points(const Figure& f) const noexcept { return {points_.data() + f.first, f.count}; }

 private:
  std::vector<Point> points_;
  std::vector<Figure> figures_;
};

// Sprites cut from one atlas image, kept as four parallel lists so they can be refilled each frame
// without allocating. Each sprite's destination rectangle is mapped by its own transform and then
// by the canvas transform; the atlas pixels are multiplied by the colour (rgb tints, alpha fades).
// Sprites are drawn aliased (a pixel is covered when its centre is) with bilinear sampling.
class SpriteList {
 public:
  void clear() noexcept;
  void reserve(std::size_t n);
  void add(const Rect& destination, const RectU& source, Colour colour, const Transform& transform);
  std::size_t size() const noexcept { return destinations_.size(); }
  bool empty() const noexcept { return destinations_.empty(); }

  std::span<const Rect> destinations() const noexcept { return destinations_; }
  std::span<const RectU> sources() const noexcept { return sources_; }
  std::span<const Colour> colours() const noexcept { return colours_; }
  std::span<const Transform> transforms() const noexcept { return transforms_; }

 private:
  std::vector<Rect> destinations_;
  std::vector<RectU> sources_;
  std::vector<Colour> colours_;
  std::vector<Transform> transforms_;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Every pixel becomes `colour` (not blended); the transform does not apply.
  virtual void clear(Colour colour) noexcept = 0;
  virtual void set_transform(const Transform& transform) noexcept = 0;
  virtual Transform transform() const noexcept = 0;

  virtual void fill_rect(const Rect& rect, const Paint& paint) noexcept = 0;
  virtual void fill_rounded_rect(const Rect& rect, float radius_x, float radius_y, const Paint& paint) noexcept = 0;
  // Outlines are centred on the shape's edge.
  virtual void stroke_rounded_rect(const Rect& rect, float radius_x, float radius_y, float width,
                                   Colour colour) noexcept = 0;
  virtual void fill_ellipse(Point centre, float radius_x, float radius_y, const Paint& paint) noexcept = 0;
  virtual void stroke_ellipse(Point centre, float radius_x, float radius_y, float width, Colour colour) noexcept = 0;
  virtual void draw_line(Point from, Point to, float width, Colour colour,
                         LineStyle style = LineStyle::round) noexcept = 0;
  // A closed polygon, non-zero winding.
  virtual void fill_polygon(std::span<const Point> points, const Paint& paint) noexcept = 0;
  virtual void stroke_polyline(std::span<const Point> points, bool closed, float width, Colour colour,
                               LineStyle style = LineStyle::round) noexcept = 0;

  [[nodiscard]] virtual Result<Path> create_path(const PathGeometry& geometry) noexcept = 0;
  virtual void fill_path(const Path& path, const Paint& paint) noexcept = 0;
  virtual void stroke_path(const Path& path, float width, Colour colour,
                           LineStyle style = LineStyle::round) noexcept = 0;

  // An image from premultiplied BGRA pixels (at most 16384 on a side), copied.
  [[nodiscard]] virtual Result<Image> create_image(ConstPixels premultiplied) noexcept = 0;
  // The `source` part of the image (image pixels) onto `destination`, bilinear, edges antialiased.
  virtual void draw_image(const Image& image, const Rect& destination, const Rect& source,
                          float opacity) noexcept = 0;
  [[nodiscard]] virtual Status draw_sprites(const Image& atlas, const SpriteList& sprites) noexcept = 0;

  // Whether text of this style can be drawn (a font and, on Windows, DirectWrite are there).
  virtual bool has_text(const TextStyle& style) const noexcept = 0;
  // Whether every character of the text has a glyph in the font of this style (a character without
  // one is left out of the text, never drawn as a box).
  virtual bool has_glyphs(std::string_view utf8, const TextStyle& style) const noexcept = 0;
  // UTF-8 text placed in `box` as the style anchors it; an empty text draws nothing.
  virtual void draw_text(std::string_view utf8, const TextStyle& style, const Rect& box, Colour colour) noexcept = 0;
};

// Two shapes every drawing uses: an ellipse rotated by `angle` about its centre (the transform is identity
// afterwards), and a filled triangle.
void fill_rotated_ellipse(Canvas& canvas, Point centre, float radius_x, float radius_y, float angle,
                          Colour colour) noexcept;
void fill_triangle(Canvas& canvas, Point a, Point b, Point c, Colour colour) noexcept;

}  // namespace velta
