#pragma once
// The canvas on a Direct2D device context: the production back end. It owns only what drawing
// needs (one working brush recoloured per primitive, the round stroke style, gradient stops, text
// formats, the sprite batch where the platform has one); the context, its target, BeginDraw/EndDraw
// and presenting stay with the renderer. Sprites go through ID2D1SpriteBatch on Windows 10 1703 and
// later; elsewhere (and under Wine) each sprite is drawn by itself.
#include <d2d1_1.h>
#include <dwrite_2.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

#include "core/canvas/canvas.h"
#include "win/draw/d2d_sprite_batch.h"
#include "win/draw/dwrite_glyphs.h"

namespace velta {

class D2DCanvas final : public Canvas {
 public:
  // `dwrite` may be null: then there is no text. Fails when the brush or stroke style cannot be made.
  static Result<std::unique_ptr<D2DCanvas>> create(ID2D1DeviceContext* context, IDWriteFactory* dwrite) noexcept;
  ~D2DCanvas() override;
  D2DCanvas(const D2DCanvas&) = delete;
  D2DCanvas& operator=(const D2DCanvas&) = delete;

  bool has_sprite_batch() const noexcept { return batch_ != nullptr; }
  // The family text is drawn in (empty without DirectWrite).
  const std::wstring& font_family() const noexcept { return family_; }
  // The bitmap behind an image this canvas made (null for others), for the renderer's own draws.
  static ID2D1Bitmap* bitmap_of(const Image& image) noexcept;
  // An image of this back end for a bitmap made directly on the device context (the particle atlas
  // drawn through Direct2D effects); empty for a null bitmap.
  static Image image_of(Microsoft::WRL::ComPtr<ID2D1Bitmap> bitmap) noexcept;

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
  D2DCanvas() = default;
  struct Gradient;
  ID2D1Brush* brush_for(const Paint& paint) noexcept;
  ID2D1SolidColorBrush* solid(Colour colour) noexcept;
  ID2D1StrokeStyle* stroke_style(LineStyle style) const noexcept;
  IDWriteTextFormat* format_for(const TextStyle& style) const noexcept;
  Microsoft::WRL::ComPtr<ID2D1PathGeometry> polygon_geometry(std::span<const Point> points, bool filled,
                                                              bool closed) noexcept;
  Status draw_sprites_one_by_one(ID2D1Bitmap* bitmap, const SpriteList& sprites) noexcept;

  Microsoft::WRL::ComPtr<ID2D1DeviceContext> context_;
  Microsoft::WRL::ComPtr<ID2D1Factory> factory_;
  Microsoft::WRL::ComPtr<ID2D1SolidColorBrush> brush_;
  Microsoft::WRL::ComPtr<ID2D1StrokeStyle> round_;
  d2d::DeviceContext3* context3_ = nullptr;
  d2d::SpriteBatch* batch_ = nullptr;
  Microsoft::WRL::ComPtr<IDWriteFactory> dwrite_;
  std::wstring family_;
  struct Format {
    TextStyle style;
    Microsoft::WRL::ComPtr<IDWriteTextFormat> format;  // null: creation failed, not tried again
  };
  mutable std::vector<Format> formats_;
  mutable std::unique_ptr<DWriteGlyphs> glyphs_;  // made on the first has_glyphs
  Microsoft::WRL::ComPtr<IDWriteFontFallback> fallback_;
  std::vector<std::unique_ptr<Gradient>> gradients_;
  std::vector<D2D1_COLOR_F> sprite_colours_;
  Microsoft::WRL::ComPtr<ID2D1Layer> sprite_layer_;         // tinted sprites without a sprite batch
  Microsoft::WRL::ComPtr<ID2D1BitmapBrush> sprite_brush_;
  Transform transform_;
};

}  // namespace velta
