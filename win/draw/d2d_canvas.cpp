#include "win/draw/d2d_canvas.h"

#include <algorithm>
#include <cmath>

#include "core/canvas/draw_status.h"
#include "win/draw/dwrite_fonts.h"
#include "win/draw/dwrite_glyphs.h"
#include "win/platform/wide.h"

namespace velta {

using Microsoft::WRL::ComPtr;

static_assert(sizeof(Rect) == sizeof(D2D1_RECT_F) && sizeof(RectU) == sizeof(D2D1_RECT_U) &&
              sizeof(Transform) == sizeof(D2D1_MATRIX_3X2_F) && sizeof(Colour) == sizeof(D2D1_COLOR_F));

namespace {

constexpr std::size_t kMaxGradients = 16;
constexpr std::size_t kMaxFormats = 16;

class D2DImage final : public CanvasResource {
 public:
  explicit D2DImage(ComPtr<ID2D1Bitmap> b) : bitmap(std::move(b)) {}
  ComPtr<ID2D1Bitmap> bitmap;
};

class D2DPath final : public CanvasResource {
 public:
  explicit D2DPath(ComPtr<ID2D1PathGeometry> g) : geometry(std::move(g)) {}
  ComPtr<ID2D1PathGeometry> geometry;
};

D2D1_COLOR_F colour_f(Colour c) noexcept { return {c.r, c.g, c.b, c.a}; }
D2D1_POINT_2F point_f(Point p) noexcept { return {p.x, p.y}; }
D2D1_RECT_F rect_f(const Rect& r) noexcept {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}
D2D1_MATRIX_3X2_F matrix_f(const Transform& t) noexcept { return {t.m11, t.m12, t.m21, t.m22, t.dx, t.dy}; }
bool visible(Colour c) noexcept { return c.a > 0; }

// Paints whose every colour is transparent draw nothing on any back end.
bool visible(const Paint& p) noexcept {
  if (p.kind == Paint::Kind::solid) return visible(p.colour);
  return std::any_of(p.stops.begin(), p.stops.end(), [](const GradientStop& s) { return s.colour.a > 0; });
}

// The figure of a polyline, added to an open geometry sink.
void add_figure(ID2D1GeometrySink* sink, std::span<const Point> pts, bool filled, bool closed) {
  sink->BeginFigure(point_f(pts[0]), filled ? D2D1_FIGURE_BEGIN_FILLED : D2D1_FIGURE_BEGIN_HOLLOW);
  for (std::size_t i = 1; i < pts.size(); ++i) sink->AddLine(point_f(pts[i]));
  sink->EndFigure(closed ? D2D1_FIGURE_END_CLOSED : D2D1_FIGURE_END_OPEN);
}

}  // namespace

struct D2DCanvas::Gradient {
  std::vector<GradientStop> stops;
  ComPtr<ID2D1GradientStopCollection> collection;
  ComPtr<ID2D1LinearGradientBrush> linear;
  ComPtr<ID2D1RadialGradientBrush> radial;
};

Result<std::unique_ptr<D2DCanvas>> D2DCanvas::create(ID2D1DeviceContext* context, IDWriteFactory* dwrite) noexcept {
  if (!context) return draw_error(kHrInvalidArg, "canvas context");
  try {
    std::unique_ptr<D2DCanvas> c(new D2DCanvas());
    c->context_ = context;
    context->GetFactory(&c->factory_);
    if (!c->factory_) return draw_error(kHrFail, "GetFactory");
    const D2D1_COLOR_F working{0.93f, 0.96f, 0.98f, 1.0f};
    HRESULT hr = context->CreateSolidColorBrush(&working, nullptr, &c->brush_);
    if (FAILED(hr)) return draw_error(std::uint32_t(hr), "CreateSolidColorBrush");
    const D2D1_STROKE_STYLE_PROPERTIES round{D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_ROUND, D2D1_CAP_STYLE_FLAT,
                                             D2D1_LINE_JOIN_ROUND, 0.0f, D2D1_DASH_STYLE_SOLID, 0.0f};
    hr = c->factory_->CreateStrokeStyle(&round, nullptr, 0, &c->round_);
    if (FAILED(hr)) return draw_error(std::uint32_t(hr), "CreateStrokeStyle");
    // Sprite batches exist from Windows 10 1703 on; without them each sprite is drawn alone.
    void* dc3 = nullptr;
    if (SUCCEEDED(context->QueryInterface(d2d::kIidDeviceContext3, &dc3)) && dc3) {
      c->context3_ = static_cast<d2d::DeviceContext3*>(dc3);
      d2d::SpriteBatch* batch = nullptr;
      if (SUCCEEDED(c->context3_->vtbl->CreateSpriteBatch(c->context3_, &batch)) && batch) c->batch_ = batch;
    }
    if (dwrite) {
      c->dwrite_ = dwrite;
      c->family_ = pick_font_family(dwrite);
      c->fallback_ = make_font_fallback(dwrite);
    }
    return c;
  } catch (...) {
    return draw_error(kHrOutOfMemory, "canvas");
  }
}

D2DCanvas::~D2DCanvas() {
  d2d::release(batch_);
  d2d::release(context3_);
}

ID2D1Bitmap* D2DCanvas::bitmap_of(const Image& image) noexcept {
  const auto* i = dynamic_cast<const D2DImage*>(image.resource());
  return i ? i->bitmap.Get() : nullptr;
}

Image D2DCanvas::image_of(ComPtr<ID2D1Bitmap> bitmap) noexcept {
  if (!bitmap) return {};
  try {
    const D2D1_SIZE_U size = bitmap->GetPixelSize();
    return Image(std::make_shared<D2DImage>(std::move(bitmap)), int(size.width), int(size.height));
  } catch (...) {
    return {};
  }
}

void D2DCanvas::clear(Colour colour) noexcept {
  const D2D1_COLOR_F c = colour_f(colour);
  context_->Clear(&c);
}

void D2DCanvas::set_transform(const Transform& t) noexcept {
  transform_ = t;
  const D2D1_MATRIX_3X2_F m = matrix_f(t);
  context_->SetTransform(&m);
}

ID2D1SolidColorBrush* D2DCanvas::solid(Colour colour) noexcept {
  const D2D1_COLOR_F c = colour_f(colour);
  brush_->SetColor(&c);
  return brush_.Get();
}

ID2D1StrokeStyle* D2DCanvas::stroke_style(LineStyle style) const noexcept {
  return style == LineStyle::round ? round_.Get() : nullptr;
}

ID2D1Brush* D2DCanvas::brush_for(const Paint& paint) noexcept {
  if (paint.kind == Paint::Kind::solid) return solid(paint.colour);
  if (paint.stops.empty()) return nullptr;
  try {
    std::vector<GradientStop> stops(paint.stops.begin(), paint.stops.end());
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.position < b.position; });
    Gradient* g = nullptr;
    for (auto& cached : gradients_) {
      const bool same = cached->stops.size() == stops.size() &&
                        std::equal(stops.begin(), stops.end(), cached->stops.begin(),
                                   [](const GradientStop& a, const GradientStop& b) {
                                     return a.position == b.position && a.colour == b.colour;
                                   });
      if (same) g = cached.get();
    }
    if (!g) {
      auto made = std::make_unique<Gradient>();
      made->stops = stops;
      std::vector<D2D1_GRADIENT_STOP> d2d_stops;
      for (const GradientStop& s : stops) d2d_stops.push_back({s.position, colour_f(s.colour)});
      // The render-target form: the Direct2D 1.1 form is missing under Wine.
      ID2D1RenderTarget* rt = context_.Get();
      if (FAILED(rt->CreateGradientStopCollection(d2d_stops.data(), UINT32(d2d_stops.size()), D2D1_GAMMA_2_2,
                                                  D2D1_EXTEND_MODE_CLAMP, &made->collection)))
        return nullptr;
      if (gradients_.size() >= kMaxGradients) gradients_.erase(gradients_.begin());
      gradients_.push_back(std::move(made));
      g = gradients_.back().get();
    }
    ID2D1RenderTarget* rt = context_.Get();
    if (paint.kind == Paint::Kind::linear) {
      if (!g->linear) {
        const D2D1_LINEAR_GRADIENT_BRUSH_PROPERTIES props{point_f(paint.start), point_f(paint.end)};
        if (FAILED(rt->CreateLinearGradientBrush(&props, nullptr, g->collection.Get(), &g->linear))) return nullptr;
      }
      g->linear->SetStartPoint(point_f(paint.start));
      g->linear->SetEndPoint(point_f(paint.end));
      return g->linear.Get();
    }
    if (!g->radial) {
      const D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES props{point_f(paint.start), {0, 0}, paint.radius_x, paint.radius_y};
      if (FAILED(rt->CreateRadialGradientBrush(&props, nullptr, g->collection.Get(), &g->radial))) return nullptr;
    }
    g->radial->SetCenter(point_f(paint.start));
    g->radial->SetGradientOriginOffset({0, 0});
    g->radial->SetRadiusX(paint.radius_x);
    g->radial->SetRadiusY(paint.radius_y);
    return g->radial.Get();
  } catch (...) {
    return nullptr;
  }
}

void D2DCanvas::fill_rect(const Rect& rect, const Paint& paint) noexcept {
  if (!visible(paint)) return;
  if (ID2D1Brush* b = brush_for(paint)) {
    const D2D1_RECT_F r = rect_f(rect);
    context_->FillRectangle(&r, b);
  }
}

void D2DCanvas::fill_rounded_rect(const Rect& rect, float rx, float ry, const Paint& paint) noexcept {
  if (!visible(paint)) return;
  if (ID2D1Brush* b = brush_for(paint)) {
    const D2D1_ROUNDED_RECT r{rect_f(rect), std::fabs(rx), std::fabs(ry)};
    context_->FillRoundedRectangle(&r, b);
  }
}

void D2DCanvas::stroke_rounded_rect(const Rect& rect, float rx, float ry, float width, Colour colour) noexcept {
  if (!visible(colour) || !(width > 0)) return;
  const D2D1_ROUNDED_RECT r{rect_f(rect), std::fabs(rx), std::fabs(ry)};
  context_->DrawRoundedRectangle(&r, solid(colour), width, nullptr);
}

void D2DCanvas::fill_ellipse(Point c, float rx, float ry, const Paint& paint) noexcept {
  if (!visible(paint)) return;
  if (ID2D1Brush* b = brush_for(paint)) {
    const D2D1_ELLIPSE e{point_f(c), std::fabs(rx), std::fabs(ry)};
    context_->FillEllipse(&e, b);
  }
}

void D2DCanvas::stroke_ellipse(Point c, float rx, float ry, float width, Colour colour) noexcept {
  if (!visible(colour) || !(width > 0)) return;
  const D2D1_ELLIPSE e{point_f(c), std::fabs(rx), std::fabs(ry)};
  context_->DrawEllipse(&e, solid(colour), width, nullptr);
}

void D2DCanvas::draw_line(Point from, Point to, float width, Colour colour, LineStyle style) noexcept {
  if (!visible(colour) || !(width > 0)) return;
  context_->DrawLine(point_f(from), point_f(to), solid(colour), width, stroke_style(style));
}

ComPtr<ID2D1PathGeometry> D2DCanvas::polygon_geometry(std::span<const Point> points, bool filled,
                                                      bool closed) noexcept {
  ComPtr<ID2D1PathGeometry> g;
  ComPtr<ID2D1GeometrySink> sink;
  if (FAILED(factory_->CreatePathGeometry(&g)) || FAILED(g->Open(&sink))) return nullptr;
  sink->SetFillMode(D2D1_FILL_MODE_WINDING);
  add_figure(sink.Get(), points, filled, closed);
  if (FAILED(sink->Close())) return nullptr;
  return g;
}

void D2DCanvas::fill_polygon(std::span<const Point> points, const Paint& paint) noexcept {
  if (points.size() < 3 || !visible(paint)) return;
  ComPtr<ID2D1PathGeometry> g = polygon_geometry(points, true, true);
  ID2D1Brush* b = g ? brush_for(paint) : nullptr;
  if (b) context_->FillGeometry(g.Get(), b, nullptr);
}

void D2DCanvas::stroke_polyline(std::span<const Point> points, bool closed, float width, Colour colour,
                                LineStyle style) noexcept {
  if (points.empty() || !visible(colour) || !(width > 0)) return;
  if (points.size() == 1) {
    draw_line(points[0], points[0], width, colour, style);
    return;
  }
  if (ComPtr<ID2D1PathGeometry> g = polygon_geometry(points, false, closed))
    context_->DrawGeometry(g.Get(), solid(colour), width, stroke_style(style));
}

Result<Path> D2DCanvas::create_path(const PathGeometry& geometry) noexcept {
  ComPtr<ID2D1PathGeometry> g;
  ComPtr<ID2D1GeometrySink> sink;
  HRESULT hr = factory_->CreatePathGeometry(&g);
  if (SUCCEEDED(hr)) hr = g->Open(&sink);
  if (FAILED(hr)) return draw_error(std::uint32_t(hr), "CreatePathGeometry");
  sink->SetFillMode(D2D1_FILL_MODE_WINDING);
  for (const PathGeometry::Figure& f : geometry.figures())
    if (f.count > 0) add_figure(sink.Get(), geometry.figure_points(f), f.filled, f.closed);
  hr = sink->Close();
  if (FAILED(hr)) return draw_error(std::uint32_t(hr), "geometry sink Close");
  try {
    return Path(std::make_shared<D2DPath>(std::move(g)));
  } catch (...) {
    return draw_error(kHrOutOfMemory, "create path");
  }
}

void D2DCanvas::fill_path(const Path& path, const Paint& paint) noexcept {
  const auto* p = dynamic_cast<const D2DPath*>(path.resource());
  if (!p || !visible(paint)) return;
  if (ID2D1Brush* b = brush_for(paint)) context_->FillGeometry(p->geometry.Get(), b, nullptr);
}

void D2DCanvas::stroke_path(const Path& path, float width, Colour colour, LineStyle style) noexcept {
  const auto* p = dynamic_cast<const D2DPath*>(path.resource());
  if (!p || !visible(colour) || !(width > 0)) return;
  context_->DrawGeometry(p->geometry.Get(), solid(colour), width, stroke_style(style));
}

Result<Image> D2DCanvas::create_image(ConstPixels px) noexcept {
  if (!px.data || px.width <= 0 || px.height <= 0 || px.width > 16384 || px.height > 16384 || px.stride < px.width)
    return draw_error(kHrInvalidArg, "create image");
  const D2D1_BITMAP_PROPERTIES props{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, 96.0f, 96.0f};
  ComPtr<ID2D1Bitmap> bitmap;
  ID2D1RenderTarget* rt = context_.Get();
  const HRESULT hr = rt->CreateBitmap(D2D1_SIZE_U{UINT32(px.width), UINT32(px.height)}, px.data,
                                      UINT32(px.stride) * 4, &props, &bitmap);
  if (FAILED(hr)) return draw_error(std::uint32_t(hr), "CreateBitmap");
  try {
    return Image(std::make_shared<D2DImage>(std::move(bitmap)), px.width, px.height);
  } catch (...) {
    return draw_error(kHrOutOfMemory, "create image");
  }
}

void D2DCanvas::draw_image(const Image& image, const Rect& destination, const Rect& source, float opacity) noexcept {
  ID2D1Bitmap* bitmap = bitmap_of(image);
  if (!bitmap || !(opacity > 0)) return;
  const D2D1_RECT_F d{destination.left, destination.top, destination.right, destination.bottom};
  const D2D1_RECT_F s{source.left, source.top, source.right, source.bottom};
  // Shrunk to less than half, the picture is filtered over all its texels, as the software canvas
  // does with its halved copies; otherwise bilinear.
  const float step = std::min(std::fabs(source.width() / destination.width()),
                              std::fabs(source.height() / destination.height())) /
                     std::max(transform_.max_scale(), 1e-3f);
  if (step >= 2) {
    context_->DrawBitmap(bitmap, &d, std::min(opacity, 1.0f), D2D1_INTERPOLATION_MODE_HIGH_QUALITY_CUBIC, &s, nullptr);
    return;
  }
  ID2D1RenderTarget* rt = context_.Get();
  rt->DrawBitmap(bitmap, &d, std::min(opacity, 1.0f), D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, &s);
}

Status D2DCanvas::draw_sprites(const Image& atlas, const SpriteList& sprites) noexcept {
  ID2D1Bitmap* bitmap = bitmap_of(atlas);
  if (!bitmap) return draw_error(kHrInvalidArg, "draw sprites");
  if (sprites.empty()) return Status::ok();
  if (!batch_) return draw_sprites_one_by_one(bitmap, sprites);
  // The batch multiplies the premultiplied atlas by each colour, so the colours go in premultiplied.
  try {
    sprite_colours_.resize(sprites.size());
  } catch (...) {
    return draw_error(kHrOutOfMemory, "sprite colours");
  }
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const Colour c = sprites.colours()[i];
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    sprite_colours_[i] = {std::clamp(c.r, 0.0f, 1.0f) * a, std::clamp(c.g, 0.0f, 1.0f) * a,
                          std::clamp(c.b, 0.0f, 1.0f) * a, a};
  }
  batch_->vtbl->Clear(batch_);
  const HRESULT hr = batch_->vtbl->AddSprites(
      batch_, UINT32(sprites.size()), reinterpret_cast<const D2D1_RECT_F*>(sprites.destinations().data()),
      reinterpret_cast<const D2D1_RECT_U*>(sprites.sources().data()), sprite_colours_.data(),
      reinterpret_cast<const D2D1_MATRIX_3X2_F*>(sprites.transforms().data()), sizeof(D2D1_RECT_F),
      sizeof(D2D1_RECT_U), sizeof(D2D1_COLOR_F), sizeof(D2D1_MATRIX_3X2_F));
  if (FAILED(hr)) return draw_error(std::uint32_t(hr), "AddSprites");
  // Sprite batches draw only in aliased mode.
  context_->SetAntialiasMode(D2D1_ANTIALIAS_MODE_ALIASED);
  context3_->vtbl->DrawSpriteBatch(context3_, batch_, 0, UINT32(sprites.size()), bitmap,
                                   D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, 0);
  context_->SetAntialiasMode(D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
  return Status::ok();
}

// One draw per sprite under its own transform: untinted sprites are a bitmap draw with the alpha as
// opacity; tinted ones fill their rectangle with the colour through a layer whose opacity is the
// atlas cell (exact for white atlases; FillOpacityMask would do the same but draws nothing under Wine).
Status D2DCanvas::draw_sprites_one_by_one(ID2D1Bitmap* bitmap, const SpriteList& sprites) noexcept {
  ID2D1RenderTarget* rt = context_.Get();
  context_->SetAntialiasMode(D2D1_ANTIALIAS_MODE_ALIASED);
  HRESULT failure = S_OK;
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const Colour c = sprites.colours()[i];
    if (!(c.a > 0)) continue;
    const D2D1_MATRIX_3X2_F m = matrix_f(sprites.transforms()[i].then(transform_));
    context_->SetTransform(&m);
    const Rect& d = sprites.destinations()[i];
    const RectU& s = sprites.sources()[i];
    const D2D1_RECT_F dst{d.left, d.top, d.right, d.bottom};
    const D2D1_RECT_F src{float(s.left), float(s.top), float(s.right), float(s.bottom)};
    if (c.r >= 0.999f && c.g >= 0.999f && c.b >= 0.999f) {
      rt->DrawBitmap(bitmap, &dst, std::min(c.a, 1.0f), D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, &src);
      continue;
    }
    if (!sprite_layer_ && FAILED(failure = rt->CreateLayer(nullptr, &sprite_layer_))) break;
    if (!sprite_brush_ && FAILED(failure = rt->CreateBitmapBrush(bitmap, &sprite_brush_))) break;
    sprite_brush_->SetBitmap(bitmap);
    sprite_brush_->SetInterpolationMode(D2D1_BITMAP_INTERPOLATION_MODE_LINEAR);
    const float sw = src.right - src.left, sh = src.bottom - src.top;
    if (!(sw > 0) || !(sh > 0)) continue;
    const float kx = (dst.right - dst.left) / sw, ky = (dst.bottom - dst.top) / sh;
    const D2D1_MATRIX_3X2_F cell{kx, 0, 0, ky, dst.left - src.left * kx, dst.top - src.top * ky};
    sprite_brush_->SetTransform(&cell);
    const D2D1_LAYER_PARAMETERS layer{dst,  nullptr, D2D1_ANTIALIAS_MODE_ALIASED, {1, 0, 0, 1, 0, 0},
                                      1.0f, sprite_brush_.Get(), D2D1_LAYER_OPTIONS_NONE};
    rt->PushLayer(&layer, sprite_layer_.Get());
    rt->FillRectangle(&dst, solid(c));
    rt->PopLayer();
  }
  const D2D1_MATRIX_3X2_F m = matrix_f(transform_);
  context_->SetTransform(&m);
  context_->SetAntialiasMode(D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
  if (FAILED(failure)) return draw_error(std::uint32_t(failure), "sprite layer");
  return Status::ok();
}

IDWriteTextFormat* D2DCanvas::format_for(const TextStyle& style) const noexcept {
  if (!dwrite_) return nullptr;
  for (const Format& f : formats_)
    if (f.style == style) return f.format.Get();
  ComPtr<IDWriteTextFormat> format =
      create_centered_text_format(dwrite_.Get(), DWRITE_FONT_WEIGHT(style.weight), style.size, family_.c_str());
  if (format) {
    if (style.horizontal == TextAnchor::start) (void)format->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_LEADING);
    if (style.vertical == TextAnchor::start) (void)format->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_NEAR);
    // Characters the family lacks come from the system fallback, then from the listed families.
    ComPtr<IDWriteTextFormat1> format1;
    if (fallback_ && SUCCEEDED(format.As(&format1))) (void)format1->SetFontFallback(fallback_.Get());
  }
  try {
    if (formats_.size() >= kMaxFormats) formats_.erase(formats_.begin());
    formats_.push_back({style, format});
  } catch (...) {
  }
  return format.Get();
}

bool D2DCanvas::has_text(const TextStyle& style) const noexcept { return format_for(style) != nullptr; }

bool D2DCanvas::has_glyphs(std::string_view utf8, const TextStyle& style) const noexcept {
  if (!has_text(style)) return false;
  // The chain DirectWrite's own fallback draws from: the family, then the system fallback's.
  if (!glyphs_) glyphs_ = DWriteGlyphs::create(dwrite_.Get());
  return glyphs_ && glyphs_->missing_glyphs(utf8, style.weight) == 0;
}

void D2DCanvas::draw_text(std::string_view utf8, const TextStyle& style, const Rect& box, Colour colour) noexcept {
  if (utf8.empty() || !visible(colour)) return;
  IDWriteTextFormat* format = format_for(style);
  if (!format) return;
  try {
    const std::wstring text = widen(utf8);
    if (text.empty()) return;
    const D2D1_RECT_F r{box.left, box.top, box.right, box.bottom};
    context_->DrawText(text.c_str(), UINT32(text.size()), format, &r, solid(colour), D2D1_DRAW_TEXT_OPTIONS_NONE,
                       DWRITE_MEASURING_MODE_NATURAL);
  } catch (...) {
  }
}

}  // namespace velta
