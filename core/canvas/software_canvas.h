#pragma once
// Our own antialiased rasterizer drawing into premultiplied BGRA pixels: exact-area coverage for
// every filled shape (curves and strokes flattened to polygons first), bilinear images and sprites
// under any affine transform, source-over blending. Glyphs come from a FontRasterizer hook; without
// one, text is left out. Used for snapshots, for atlases (with `gaussian_blur`) and for surfaces
// presented without composition, which have it mark the tiles it writes.
#include <string_view>

#include "core/canvas/canvas.h"
#include "core/canvas/dirty_tiles.h"
#include "core/canvas/flatten.h"
#include "core/canvas/font.h"
#include "core/canvas/raster.h"

namespace velta {

struct SoftwareShader;

class SoftwareCanvas final : public Canvas {
 public:
  // Draws into `target` (not owned; it must outlive the canvas or be replaced with set_target).
  explicit SoftwareCanvas(PixelsRef target, FontRasterizer* font = nullptr) noexcept;

  PixelsRef target() const noexcept { return target_; }
  void set_target(PixelsRef target) noexcept { target_ = target; }
  void set_font(FontRasterizer* font) noexcept { font_ = font; }
  // From now on every write marks its tiles in `tiles` (a grid of the target's size; null stops it), and a
  // transparent clear empties only the marked tiles. The whole target counts as written at the start.
  void track_writes(DirtyTiles* tiles) noexcept;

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

  // The pixels of an image this canvas (or any software canvas) made; empty for other images.
  static ConstPixels image_pixels(const Image& image) noexcept;

 private:
  // Fills the polygons in scratch_ (user coordinates) with the paint.
  void fill_scratch(const Paint& paint) noexcept;
  void fill_scratch_with(const SoftwareShader& shader) noexcept;
  bool drawable() const noexcept { return target_.data && target_.width > 0 && target_.height > 0 && invertible_; }
  float scale() const noexcept { return scale_; }

  void mark(int x0, int y0, int x1, int y1) noexcept {
    if (written_) written_->mark(x0, y0, x1, y1);
  }

  PixelsRef target_;
  FontRasterizer* font_ = nullptr;
  DirtyTiles* written_ = nullptr;
  Transform transform_;
  Transform inverse_;
  bool invertible_ = true;
  float scale_ = 1;
  PolygonSet scratch_;
  std::vector<float> row_cover_;
  CoverageRaster raster_;
  GlyphMask mask_;
};

}  // namespace velta
