#pragma once
// A canvas that draws nothing and remembers every call, for tests of drawing code: which primitives
// came in which order, with which colours, geometry and transform.
#include <cstddef>
#include <string>
#include <vector>

#include "core/canvas/canvas.h"

namespace velta {

enum class DrawOp : std::uint8_t {
  clear,
  set_transform,
  fill_rect,
  fill_rounded_rect,
  stroke_rounded_rect,
  fill_ellipse,
  stroke_ellipse,
  line,
  fill_polygon,
  stroke_polyline,
  create_path,
  fill_path,
  stroke_path,
  create_image,
  draw_image,
  draw_sprites,
  draw_text,
};

const char* draw_op_name(DrawOp op) noexcept;

// One call. Fields a call does not have keep their defaults.
struct DrawRecord {
  DrawOp op = DrawOp::clear;
  Transform transform;        // the transform in force (for set_transform: the new one)
  Colour colour;              // solid colour, or the paint's colour for gradients
  Paint::Kind paint = Paint::Kind::solid;
  std::vector<GradientStop> stops;
  Rect rect;                  // rectangle, destination or text box; ellipses: their bounding box
  Rect source;                // draw_image
  Point centre;               // ellipses
  float radius_x = 0, radius_y = 0;
  float width = 0;            // strokes and lines
  LineStyle style = LineStyle::round;
  bool closed = false;
  std::vector<Point> points;  // lines (two points), polygons, polylines
  float opacity = 1;          // draw_image
  std::size_t sprites = 0;    // draw_sprites: how many
  int resource = 0;           // the number of the image or path made or used (1, 2, ...; 0 none)
  std::string text;
  TextStyle text_style;
};

class RecordingCanvas final : public Canvas {
 public:
  std::vector<DrawRecord> records;
  // Knobs for failure paths.
  bool fail_create_path = false;
  bool fail_create_image = false;
  bool fail_sprites = false;
  bool text_available = true;
  std::vector<TextStyle> missing_text_styles;  // styles has_text denies even while text is available
  std::u32string missing_characters;           // characters has_glyphs finds no glyph for

  std::vector<DrawOp> ops() const;
  std::size_t count(DrawOp op) const noexcept;
  // Records that put something on the surface (every op but set_transform and create_*).
  std::size_t drawn() const noexcept;
  void reset() noexcept { records.clear(); }

  void clear(Colour colour) noexcept override;
  void set_transform(const Transform& transform) noexcept override;
  Transform transform() const noexcept override { return transform_; }
  void fill_rect(const Rect& rect, const Paint& paint) noexcept override;
  void fill_rounded_rect(const Rect& rect, float radius_x, float radius_y, const Paint& paint) noexcept override;
  void stroke_rounded_rect(const Rect& rect, float radius_x, float radius_y, float width,
                           Colour colour) noexcept override;
  void fill_ellipse(Point centre, float radius_x, float radius_y, const Paint& paint) noexcept override;
  void stroke_ellipse(Point centre, float radius_x, float radius_y, float width, Colour colour) noexcept override;
  void draw_line(Point from, Point to, float width, Colour colour,
                 LineStyle style = LineStyle::round) noexcept override;
  void fill_polygon(std::span<const Point> points, const Paint& paint) noexcept override;
  void stroke_polyline(std::span<const Point> points, bool closed, float width, Colour colour,
                       LineStyle style = LineStyle::round) noexcept override;
  Result<Path> create_path(const PathGeometry& geometry) noexcept override;
  void fill_path(const Path& path, const Paint& paint) noexcept override;
  void stroke_path(const Path& path, float width, Colour colour,
                   LineStyle style = LineStyle::round) noexcept override;
  Result<Image> create_image(ConstPixels premultiplied) noexcept override;
  void draw_image(const Image& image, const Rect& destination, const Rect& source, float opacity) noexcept override;
  Status draw_sprites(const Image& atlas, const SpriteList& sprites) noexcept override;
  bool has_text(const TextStyle& style) const noexcept override;
  bool has_glyphs(std::string_view utf8, const TextStyle& style) const noexcept override;
  void draw_text(std::string_view utf8, const TextStyle& style, const Rect& box, Colour colour) noexcept override;

 private:
  DrawRecord& add(DrawOp op) noexcept;
  void set_paint(DrawRecord& r, const Paint& p) noexcept;
  Transform transform_;
  int next_resource_ = 1;
  DrawRecord overflow_;  // used when recording itself runs out of memory
};

}  // namespace velta
