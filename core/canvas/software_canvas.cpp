#include "core/canvas/software_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/canvas/draw_status.h"
#include "core/canvas/pixel_ops.h"
#include "core/canvas/text_layout.h"

namespace velta {

namespace {

constexpr int kMaxImageSide = 16384;
constexpr float kMinCoverage = 1.0f / 1024;

float clamp01(float v) noexcept { return v > 0 ? (v < 1 ? v : 1) : 0; }

// A premultiplied colour on the 0..255 scale, as floats.
struct Premul {
  float r = 0, g = 0, b = 0, a = 0;
};

Premul premul(Colour c) noexcept {
  const float a = clamp01(c.a);
  return {clamp01(c.r) * a * 255, clamp01(c.g) * a * 255, clamp01(c.b) * a * 255, a * 255};
}

inline std::uint32_t pack(float r, float g, float b, float a) noexcept {
  auto q = [](float v) { return std::uint32_t(std::min(v + 0.5f, 255.0f)); };
  return q(a) << 24 | q(r) << 16 | q(g) << 8 | q(b);
}

// Source-over of a premultiplied source (0..255 floats) onto a premultiplied pixel.
inline void blend(std::uint32_t& d, float r, float g, float b, float a) noexcept {
  const float k = 1.0f - a * (1.0f / 255);
  d = pack(r + float(d >> 16 & 255) * k, g + float(d >> 8 & 255) * k, b + float(d & 255) * k,
           a + float(d >> 24) * k);
}

// floor and ceil of values well inside the int range, without a library call.
inline int floor_int(double v) noexcept {
  const int i = int(v);
  return i - (v < i);
}
inline int ceil_int(double v) noexcept {
  const int i = int(v);
  return i + (v > i);
}
// 16.16 fixed point, rounded; the callers keep |v| below 32768.
inline std::int32_t to_fixed(double v) noexcept { return std::int32_t(floor_int(v * 65536 + 0.5)); }

// Bilinear sampling of premultiplied pixels, texel centres at +0.5, clamped to a texel range.
struct Sampler {
  const std::uint32_t* data = nullptr;
  int stride = 0;
  int x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0;  // inclusive

  Premul at(float u, float v) const noexcept {
    // Limited to the texel range (NaN too) before anything becomes an integer.
    float fx = u - 0.5f, fy = v - 0.5f;
    if (!(fx >= float(x_lo) - 1)) fx = float(x_lo) - 1;
    if (!(fx <= float(x_hi) + 1)) fx = float(x_hi) + 1;
    if (!(fy >= float(y_lo) - 1)) fy = float(y_lo) - 1;
    if (!(fy <= float(y_hi) + 1)) fy = float(y_hi) + 1;
    const float flx = std::floor(fx), fly = std::floor(fy);
    const float tx = fx - flx, ty = fy - fly;
    const int ix = int(flx), iy = int(fly);
    const int x0 = std::clamp(ix, x_lo, x_hi), x1 = std::clamp(ix + 1, x_lo, x_hi);
    const int y0 = std::clamp(iy, y_lo, y_hi), y1 = std::clamp(iy + 1, y_lo, y_hi);
    const std::uint32_t* r0 = data + std::ptrdiff_t(y0) * stride;
    const std::uint32_t* r1 = data + std::ptrdiff_t(y1) * stride;
    const std::uint32_t p00 = r0[x0], p10 = r0[x1], p01 = r1[x0], p11 = r1[x1];
    const float w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
    auto ch = [&](int shift) {
      return float(p00 >> shift & 255) * w00 + float(p10 >> shift & 255) * w10 + float(p01 >> shift & 255) * w01 +
             float(p11 >> shift & 255) * w11;
    };
    return {ch(16), ch(8), ch(0), ch(24)};
  }
};

class SoftwareImage final : public CanvasResource {
 public:
  explicit SoftwareImage(ConstPixels p) : surface(p.width, p.height) {
    for (int y = 0; y < p.height; ++y)
      std::memcpy(surface.pixels().row(y), p.row(y), std::size_t(p.width) * sizeof(std::uint32_t));
  }
  // The picture halved `k` times (each pixel the mean of a 2 x 2 block), made on first use; the
  // picture itself when a level cannot be made.
  const Surface& level(int k) const noexcept {
    try {
      while (int(halves_.size()) < k) {
        const Surface& from = halves_.empty() ? surface : halves_.back();
        if (from.width() < 2 || from.height() < 2) break;
        halves_.push_back(halve(from.pixels()));
      }
    } catch (...) {
    }
    k = std::min(k, int(halves_.size()));
    return k == 0 ? surface : halves_[std::size_t(k) - 1];
  }
  Surface surface;

 private:
  static Surface halve(ConstPixels p) {
    Surface out(p.width / 2, p.height / 2);
    for (int y = 0; y < out.height(); ++y) {
      const std::uint32_t* r0 = p.row(2 * y);
      const std::uint32_t* r1 = p.row(2 * y + 1);
      for (int x = 0; x < out.width(); ++x) {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const std::uint32_t sum = (r0[2 * x] >> shift & 255) + (r0[2 * x + 1] >> shift & 255) +
                                    (r1[2 * x] >> shift & 255) + (r1[2 * x + 1] >> shift & 255);
          v |= ((sum + 2) / 4) << shift;
        }
        out.at(x, y) = v;
      }
    }
    return out;
  }
  mutable std::vector<Surface> halves_;
};

class SoftwarePath final : public CanvasResource {
 public:
  explicit SoftwarePath(const PathGeometry& g) : geometry(g) {}
  PathGeometry geometry;
};

const SoftwareImage* software_image(const Image& image) noexcept {
  return dynamic_cast<const SoftwareImage*>(image.resource());
}

}  // namespace

// What covered pixels are painted with.
struct SoftwareShader {
  enum class Kind { solid, gradient, image } kind = Kind::solid;
  Premul solid;
  // Gradients: premultiplied colours at 256 positions, and the parameter of a device pixel.
  std::array<Premul, 256> lut{};
  bool radial = false;
  Point start, axis;         // linear: start and (end - start) / |end - start|^2
  float inv_rx = 0, inv_ry = 0;
  bool degenerate = false;   // all pixels take the last stop
  // Images: device pixel centre -> image coordinates, and the opacity.
  Sampler sampler;
  Transform to_image;
  float opacity = 1;
};

namespace {

// Paints n pixels of a row from x with the shader, coverage times k.
void paint_row(std::uint32_t* row, int x, int n, const float* cov, float k, int y, const Transform& inverse,
               const SoftwareShader& s);

void build_lut(std::span<const GradientStop> stops, std::array<Premul, 256>& lut) noexcept {
  std::array<GradientStop, 16> s{};
  const std::size_t n = std::min<std::size_t>(stops.size(), s.size());
  std::copy_n(stops.begin(), n, s.begin());
  for (std::size_t i = 0; i < n; ++i) s[i].position = s[i].position >= 0 ? std::min(s[i].position, 1.0f) : 0;
  std::stable_sort(s.begin(), s.begin() + std::ptrdiff_t(n),
                   [](const GradientStop& a, const GradientStop& b) { return a.position < b.position; });
  for (int i = 0; i < 256; ++i) {
    const float t = i / 255.0f;
    if (n == 0) {
      lut[std::size_t(i)] = {};
      continue;
    }
    std::size_t k = 0;
    while (k < n && s[k].position <= t) ++k;
    if (k == 0) lut[std::size_t(i)] = premul(s[0].colour);
    else if (k == n) lut[std::size_t(i)] = premul(s[n - 1].colour);
    else {
      const Premul a = premul(s[k - 1].colour), b = premul(s[k].colour);
      const float span = s[k].position - s[k - 1].position;
      const float f = span > 0 ? (t - s[k - 1].position) / span : 1;
      lut[std::size_t(i)] = {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                             a.a + (b.a - a.a) * f};
    }
  }
}

}  // namespace

SoftwareCanvas::SoftwareCanvas(PixelsRef target, FontRasterizer* font) noexcept : target_(target), font_(font) {}

void SoftwareCanvas::track_writes(DirtyTiles* tiles) noexcept {
  written_ = tiles;
  if (written_) written_->mark_all();
}

void SoftwareCanvas::clear(Colour colour) noexcept {
  if (!target_.data) return;
  const std::uint32_t p = premultiplied_pixel(colour);
  if (written_ && p == 0) {
    // Only the written tiles can hold anything.
    written_->for_each_marked([&](const PixelBounds& b) {
      for (int y = b.top; y < b.bottom; ++y)
        std::memset(target_.row(y) + b.left, 0, std::size_t(b.right - b.left) * sizeof(std::uint32_t));
    });
    written_->clear();
    return;
  }
  if (written_) written_->mark_all();
  const bool bytes_equal = p == (p & 255) * 0x01010101u;  // transparent black, opaque white
  if (bytes_equal && target_.stride == target_.width) {
    std::memset(target_.data, int(p & 255), std::size_t(target_.width) * std::size_t(target_.height) * 4);
    return;
  }
  for (int y = 0; y < target_.height; ++y) {
    if (bytes_equal) std::memset(target_.row(y), int(p & 255), std::size_t(target_.width) * 4);
    else std::fill_n(target_.row(y), target_.width, p);
  }
}

void SoftwareCanvas::set_transform(const Transform& t) noexcept {
  transform_ = t;
  invertible_ = t.invert(inverse_);
  scale_ = std::clamp(t.max_scale(), 1e-3f, 1e4f);
}

void SoftwareCanvas::fill_scratch_with(const SoftwareShader& shader) noexcept {
  try {
    raster_.begin(target_.width, target_.height);
    raster_.add(scratch_, transform_);
    raster_.sweep([&](int y, int x, int n, const float* cov) {
      mark(x, y, x + n, y + 1);
      paint_row(target_.row(y), x, n, cov, 1.0f, y, inverse_, shader);
    });
  } catch (...) {
    // Out of memory: the shape is left out.
  }
}

void SoftwareCanvas::fill_scratch(const Paint& paint) noexcept {
  SoftwareShader s;
  if (paint.kind == Paint::Kind::solid) {
    s.solid = premul(paint.colour);
    if (s.solid.a <= 0) return;
  } else {
    if (paint.stops.empty()) return;
    s.kind = SoftwareShader::Kind::gradient;
    build_lut(paint.stops, s.lut);
    bool visible = false;
    for (const Premul& p : s.lut) visible = visible || p.a > 0;
    if (!visible) return;
    if (paint.kind == Paint::Kind::linear) {
      const float ax = paint.end.x - paint.start.x, ay = paint.end.y - paint.start.y;
      const float len2 = ax * ax + ay * ay;
      s.degenerate = !(len2 > 0);
      s.start = paint.start;
      if (!s.degenerate) s.axis = {ax / len2, ay / len2};
    } else {
      s.radial = true;
      s.start = paint.start;
      s.degenerate = !(std::fabs(paint.radius_x) > 0 && std::fabs(paint.radius_y) > 0);
      if (!s.degenerate) {
        s.inv_rx = 1 / std::fabs(paint.radius_x);
        s.inv_ry = 1 / std::fabs(paint.radius_y);
      }
    }
  }
  fill_scratch_with(s);
}

namespace {

void paint_row(std::uint32_t* row, int x, int n, const float* cov, float k, int y, const Transform& inv,
               const SoftwareShader& s) {
  using Kind = SoftwareShader::Kind;
  std::uint32_t* d = row + x;
  if (s.kind == Kind::solid) {
    // One premultiplied word scaled by the 8-bit coverage, then source-over.
    const Premul c = s.solid;
    const std::uint32_t src = pack(c.r, c.g, c.b, c.a);
    for (int i = 0; i < n; ++i) {
      const float v = cov[i] * k;
      if (v < kMinCoverage) continue;
      const std::uint32_t cv = std::uint32_t(v * 255 + 0.5f);
      if (cv == 0) continue;
      const std::uint32_t px = cv >= 255 ? src : pixel_ops::scale(src, cv);
      const std::uint32_t pa = px >> 24;
      d[i] = pa == 255 ? px : px + pixel_ops::scale(d[i], 255 - pa);
    }
    return;
  }
  // Pixel centres mapped back to user (gradient) or image coordinates step linearly along the row.
  const Transform& m = s.kind == Kind::image ? s.to_image : inv;
  Point p = m.apply({float(x) + 0.5f, float(y) + 0.5f});
  const float step_x = m.m11, step_y = m.m12;
  for (int i = 0; i < n; ++i, p.x += step_x, p.y += step_y) {
    const float v = cov[i] * k;
    if (v < kMinCoverage) continue;
    Premul c;
    if (s.kind == Kind::gradient) {
      float t = 1;
      if (!s.degenerate) {
        if (s.radial) {
          const float u = (p.x - s.start.x) * s.inv_rx, w = (p.y - s.start.y) * s.inv_ry;
          t = std::sqrt(u * u + w * w);
        } else {
          t = (p.x - s.start.x) * s.axis.x + (p.y - s.start.y) * s.axis.y;
        }
      }
      if (!(t >= 0)) t = 0;  // NaN too
      if (t > 1) t = 1;
      const int idx = int(t * 255 + 0.5f);
      c = s.lut[std::size_t(idx)];
    } else {
      c = s.sampler.at(p.x, p.y);
      const float o = s.opacity;
      c = {c.r * o, c.g * o, c.b * o, c.a * o};
    }
    if (c.a <= 0 && c.r <= 0 && c.g <= 0 && c.b <= 0) continue;
    blend(d[i], c.r * v, c.g * v, c.b * v, c.a * v);
  }
}

}  // namespace

void SoftwareCanvas::fill_rect(const Rect& r, const Paint& paint) noexcept {
  if (!drawable()) return;
  if (paint.kind == Paint::Kind::solid && transform_.is_axis_aligned()) {
    // Exact coverage of an axis-aligned rectangle: column overlap times row overlap.
    const Premul c = premul(paint.colour);
    if (c.a <= 0) return;
    const Point p0 = transform_.apply({r.left, r.top}), p1 = transform_.apply({r.right, r.bottom});
    const float x0 = std::max(std::min(p0.x, p1.x), 0.0f), x1 = std::min(std::max(p0.x, p1.x), float(target_.width));
    const float y0 = std::max(std::min(p0.y, p1.y), 0.0f), y1 = std::min(std::max(p0.y, p1.y), float(target_.height));
    if (!(x1 > x0) || !(y1 > y0)) return;
    const int cx0 = int(std::floor(x0)), cx1 = std::min(int(std::ceil(x1)), target_.width);
    const int cy0 = int(std::floor(y0)), cy1 = std::min(int(std::ceil(y1)), target_.height);
    SoftwareShader s;
    s.solid = c;
    try {
      std::vector<float>& cols = row_cover_;
      cols.resize(std::size_t(cx1 - cx0));
      for (int i = cx0; i < cx1; ++i)
        cols[std::size_t(i - cx0)] = std::min(x1, float(i + 1)) - std::max(x0, float(i));
      mark(cx0, cy0, cx1, cy1);
      for (int j = cy0; j < cy1; ++j) {
        const float k = std::min(y1, float(j + 1)) - std::max(y0, float(j));
        paint_row(target_.row(j), cx0, cx1 - cx0, cols.data(), k, j, inverse_, s);
      }
    } catch (...) {
    }
    return;
  }
  scratch_.clear();
  try {
    scratch_.points.assign({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
    scratch_.close_polygon();
  } catch (...) {
    return;
  }
  fill_scratch(paint);
}

void SoftwareCanvas::fill_rounded_rect(const Rect& r, float rx, float ry, const Paint& paint) noexcept {
  if (!drawable()) return;
  scratch_.clear();
  try {
    append_rounded_rect(scratch_, r, rx, ry, scale());
  } catch (...) {
    return;
  }
  fill_scratch(paint);
}

void SoftwareCanvas::stroke_rounded_rect(const Rect& r, float rx, float ry, float width, Colour colour) noexcept {
  if (!drawable()) return;
  scratch_.clear();
  try {
    append_rounded_rect_outline(scratch_, r, rx, ry, width, scale());
  } catch (...) {
    return;
  }
  fill_scratch(colour);
}

void SoftwareCanvas::fill_ellipse(Point c, float rx, float ry, const Paint& paint) noexcept {
  if (!drawable()) return;
  scratch_.clear();
  try {
    append_ellipse(scratch_, c, rx, ry, scale());
  } catch (...) {
    return;
  }
  fill_scratch(paint);
}

void SoftwareCanvas::stroke_ellipse(Point c, float rx, float ry, float width, Colour colour) noexcept {
  if (!drawable()) return;
  scratch_.clear();
  try {
    append_ellipse_outline(scratch_, c, rx, ry, width, scale());
  } catch (...) {
    return;
  }
  fill_scratch(colour);
}

void SoftwareCanvas::draw_line(Point from, Point to, float width, Colour colour, LineStyle style) noexcept {
  const Point pts[2] = {from, to};
  stroke_polyline(pts, false, width, colour, style);
}

void SoftwareCanvas::fill_polygon(std::span<const Point> points, const Paint& paint) noexcept {
  if (!drawable() || points.size() < 3) return;
  scratch_.clear();
  try {
    scratch_.points.assign(points.begin(), points.end());
    scratch_.close_polygon();
  } catch (...) {
    return;
  }
  fill_scratch(paint);
}

void SoftwareCanvas::stroke_polyline(std::span<const Point> points, bool closed, float width, Colour colour,
                                     LineStyle style) noexcept {
  if (!drawable()) return;
  scratch_.clear();
  try {
    append_stroke(scratch_, points, closed, width, style, scale());
  } catch (...) {
    return;
  }
  fill_scratch(colour);
}

Result<Path> SoftwareCanvas::create_path(const PathGeometry& geometry) noexcept {
  try {
    return Path(std::make_shared<SoftwarePath>(geometry));
  } catch (...) {
    return draw_error(kHrOutOfMemory, "create path");
  }
}

void SoftwareCanvas::fill_path(const Path& path, const Paint& paint) noexcept {
  const auto* p = dynamic_cast<const SoftwarePath*>(path.resource());
  if (!p || !drawable()) return;
  scratch_.clear();
  try {
    for (const PathGeometry::Figure& f : p->geometry.figures()) {
      if (!f.filled || f.count < 3) continue;
      const auto pts = p->geometry.figure_points(f);
      scratch_.points.insert(scratch_.points.end(), pts.begin(), pts.end());
      scratch_.close_polygon();
    }
  } catch (...) {
    return;
  }
  fill_scratch(paint);
}

void SoftwareCanvas::stroke_path(const Path& path, float width, Colour colour, LineStyle style) noexcept {
  const auto* p = dynamic_cast<const SoftwarePath*>(path.resource());
  if (!p || !drawable()) return;
  scratch_.clear();
  try {
    for (const PathGeometry::Figure& f : p->geometry.figures())
      append_stroke(scratch_, p->geometry.figure_points(f), f.closed, width, style, scale());
  } catch (...) {
    return;
  }
  fill_scratch(colour);
}

Result<Image> SoftwareCanvas::create_image(ConstPixels px) noexcept {
  if (!px.data || px.width <= 0 || px.height <= 0 || px.width > kMaxImageSide || px.height > kMaxImageSide ||
      px.stride < px.width)
    return draw_error(kHrInvalidArg, "create image");
  try {
    return Image(std::make_shared<SoftwareImage>(px), px.width, px.height);
  } catch (...) {
    return draw_error(kHrOutOfMemory, "create image");
  }
}

ConstPixels SoftwareCanvas::image_pixels(const Image& image) noexcept {
  const SoftwareImage* s = software_image(image);
  return s ? s->surface.pixels() : ConstPixels{};
}

namespace {

// The texel range and the destination -> image mapping of a source rectangle; false when empty.
bool source_mapping(const Surface& img, const Rect& dst, const Rect& src, Sampler& sampler, Transform& dst_to_image) {
  const float dw = dst.width(), dh = dst.height(), sw = src.width(), sh = src.height();
  if (!(std::fabs(dw) > 0) || !(std::fabs(dh) > 0) || !(sw > 0) || !(sh > 0)) return false;
  const float w = float(img.width()), h = float(img.height());
  const int x_lo = int(std::floor(std::clamp(src.left, 0.0f, w)));
  const int y_lo = int(std::floor(std::clamp(src.top, 0.0f, h)));
  const int x_hi = int(std::ceil(std::clamp(src.right, 0.0f, w))) - 1;
  const int y_hi = int(std::ceil(std::clamp(src.bottom, 0.0f, h))) - 1;
  if (x_hi < x_lo || y_hi < y_lo) return false;
  sampler = {img.pixels().data, img.width(), x_lo, x_hi, y_lo, y_hi};
  const float sx = sw / dw, sy = sh / dh;
  dst_to_image = {sx, 0, 0, sy, src.left - dst.left * sx, src.top - dst.top * sy};
  return std::isfinite(sx) && std::isfinite(sy) && std::isfinite(dst_to_image.dx) && std::isfinite(dst_to_image.dy);
}

}  // namespace

void SoftwareCanvas::draw_image(const Image& image, const Rect& dst, const Rect& src, float opacity) noexcept {
  const SoftwareImage* img = software_image(image);
  if (!img || !drawable() || !(opacity > 0)) return;
  SoftwareShader s;
  s.kind = SoftwareShader::Kind::image;
  s.opacity = std::min(opacity, 1.0f);
  // Shrunk to less than half, the picture is sampled from a halved copy with at most two texels per
  // pixel, so that it does not flicker into noise.
  const float step = std::min(std::fabs(src.width() / dst.width()), std::fabs(src.height() / dst.height())) / scale_;
  int k = 0;
  while (k < 12 && step >= float(2 << k)) ++k;
  const Surface& level = img->level(k);
  const float fx = float(level.width()) / float(img->surface.width());
  const float fy = float(level.height()) / float(img->surface.height());
  const Rect level_src{src.left * fx, src.top * fy, src.right * fx, src.bottom * fy};
  Transform dst_to_image;
  if (!source_mapping(level, dst, level_src, s.sampler, dst_to_image)) return;
  s.to_image = inverse_.then(dst_to_image);
  scratch_.clear();
  try {
    scratch_.points.assign({{dst.left, dst.top}, {dst.right, dst.top}, {dst.right, dst.bottom}, {dst.left, dst.bottom}});
    scratch_.close_polygon();
  } catch (...) {
    return;
  }
  fill_scratch_with(s);
}

Status SoftwareCanvas::draw_sprites(const Image& atlas, const SpriteList& sprites) noexcept {
  const SoftwareImage* img = software_image(atlas);
  if (!img) return draw_error(kHrInvalidArg, "draw sprites");
  if (!target_.data) return Status::ok();
  const auto dsts = sprites.destinations();
  const auto srcs = sprites.sources();
  const auto cols = sprites.colours();
  const auto xfs = sprites.transforms();
  const int W = target_.width, H = target_.height;
  // Sprites land at scattered places of a frame far larger than the caches: ask for the pixels of a
  // sprite two ahead while this one is drawn.
  auto prefetch = [&](std::size_t j) {
    if (j >= dsts.size()) return;
    const Rect& d = dsts[j];
    const Point c = xfs[j].then(transform_).apply({(d.left + d.right) / 2, (d.top + d.bottom) / 2});
    const float e = std::max(std::fabs(d.width()), std::fabs(d.height())) * 0.75f * scale_;
    if (!(e < 256) || !(c.x > -e) || !(c.y > -e) || !(c.x < W + e) || !(c.y < H + e)) return;
    const int y0 = std::max(int(c.y - e), 0), y1 = std::min(int(c.y + e) + 1, H);
    const int x0 = std::max(int(c.x - e), 0), x1 = std::min(int(c.x + e) + 1, W);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; x += 16) __builtin_prefetch(target_.row(y) + x, 1);
  };
  for (std::size_t i = 0; i < dsts.size(); ++i) {
    prefetch(i + 2);
    const Colour col = cols[i];
    const float a = clamp01(col.a);
    if (a <= 0) continue;
    const Rect& d = dsts[i];
    const RectU& su = srcs[i];
    const Rect src{float(su.left), float(su.top), float(su.right), float(su.bottom)};
    Sampler sampler;
    Transform dst_to_image;
    if (!source_mapping(img->surface, d, src, sampler, dst_to_image)) continue;
    const Transform to_device = xfs[i].then(transform_);
    Transform from_device;
    if (!to_device.invert(from_device)) continue;
    const Transform m = from_device.then(dst_to_image);  // device pixel -> image coordinates
    if (!(std::fabs(m.m11) < 4096 && std::fabs(m.m12) < 4096)) continue;  // far below a pixel
    // Bounding box of the mapped destination.
    const Point c[4] = {to_device.apply({d.left, d.top}), to_device.apply({d.right, d.top}),
                        to_device.apply({d.right, d.bottom}), to_device.apply({d.left, d.bottom})};
    float bx0 = c[0].x, bx1 = c[0].x, by0 = c[0].y, by1 = c[0].y;
    for (const Point& p : c) {
      bx0 = std::min(bx0, p.x), bx1 = std::max(bx1, p.x), by0 = std::min(by0, p.y), by1 = std::max(by1, p.y);
    }
    if (!(bx1 > 0) || !(by1 > 0) || !(bx0 < W) || !(by0 < H)) continue;
    const int y_start = int(std::floor(std::clamp(by0, 0.0f, float(H))));
    const int y_end = int(std::ceil(std::clamp(by1, 0.0f, float(H))));
    const int x_min = int(std::floor(std::clamp(bx0, 0.0f, float(W))));
    const int x_max = int(std::ceil(std::clamp(bx1, 0.0f, float(W))));
    mark(x_min, y_start, x_max, y_end);
    // Tint factors on a 0..256 scale; rgb factors never exceed alpha's, so results stay premultiplied.
    pixel_ops::Tint tint;
    tint.a = std::uint32_t(a * 256 + 0.5f);
    tint.r = std::min(std::uint32_t(clamp01(col.r) * a * 256 + 0.5f), tint.a);
    tint.g = std::min(std::uint32_t(clamp01(col.g) * a * 256 + 0.5f), tint.a);
    tint.b = std::min(std::uint32_t(clamp01(col.b) * a * 256 + 0.5f), tint.a);
#if defined(__SSE2__)
    const __m128i tint_v = pixel_ops::sse2_tint(tint);
#endif
    const float sl = src.left, sr = src.right, st = src.top, sb = src.bottom;
    // Texel squares starting in [lo, hi - 1] on both axes need no clamping.
    const unsigned inner_w = unsigned(sampler.x_hi - sampler.x_lo), inner_h = unsigned(sampler.y_hi - sampler.y_lo);
    // Texel steps per device pixel in 16.16 fixed point.
    const std::int32_t du = to_fixed(m.m11), dv = to_fixed(m.m12);
    // Pixel x has its centre inside the source when low <= base + x step < high for both axes; the
    // reciprocals turn that into a range of x per row.
    const double inv_u = m.m11 != 0 ? 1.0 / m.m11 : 0, inv_v = m.m12 != 0 ? 1.0 / m.m12 : 0;
    for (int y = y_start; y < y_end; ++y) {
      const Point p0 = m.apply({0.5f, float(y) + 0.5f});
      double lo = x_min, hi = x_max;
      auto limit = [&](double base, double step, double inv, double low, double high) {
        if (step == 0) {
          if (base < low || base >= high) hi = lo - 1;
          return;
        }
        const double a0 = std::clamp((low - base) * inv, -1e6, 1e6), a1 = std::clamp((high - base) * inv, -1e6, 1e6);
        if (step > 0) {  // x in [ceil(a0), ceil(a1))
          lo = std::max(lo, double(ceil_int(a0)));
          hi = std::min(hi, double(ceil_int(a1)));
        } else {  // x in (a1, a0]
          lo = std::max(lo, double(floor_int(a1) + 1));
          hi = std::min(hi, double(floor_int(a0) + 1));
        }
      };
      limit(p0.x, m.m11, inv_u, sl, sr);
      limit(p0.y, m.m12, inv_v, st, sb);
      const int xa = int(std::max(lo, double(x_min))), xb = int(std::min(hi, double(x_max)));
      if (xb <= xa) continue;
      std::uint32_t* row = target_.row(y);
      // Texel coordinates (centres at whole numbers) of pixel xa.
      std::int32_t fu = to_fixed(double(p0.x) + double(xa) * m.m11 - 0.5);
      std::int32_t fv = to_fixed(double(p0.y) + double(xa) * m.m12 - 0.5);
      for (int x = xa; x < xb; ++x, fu += du, fv += dv) {
        const int ix = fu >> 16, iy = fv >> 16;
        const std::uint32_t wx = std::uint32_t(fu >> 8) & 255, wy = std::uint32_t(fv >> 8) & 255;
        std::uint32_t p00, p10, p01, p11;
        if (unsigned(ix - sampler.x_lo) < inner_w && unsigned(iy - sampler.y_lo) < inner_h) {
          // The whole 2 x 2 texel square lies inside the source: no clamping.
          const std::uint32_t* r0 = sampler.data + std::ptrdiff_t(iy) * sampler.stride + ix;
          p00 = r0[0], p10 = r0[1], p01 = r0[sampler.stride], p11 = r0[sampler.stride + 1];
        } else {
          const int x0 = std::clamp(ix, sampler.x_lo, sampler.x_hi), x1 = std::clamp(ix + 1, sampler.x_lo, sampler.x_hi);
          const int y0 = std::clamp(iy, sampler.y_lo, sampler.y_hi), y1 = std::clamp(iy + 1, sampler.y_lo, sampler.y_hi);
          const std::uint32_t* r0 = sampler.data + std::ptrdiff_t(y0) * sampler.stride;
          const std::uint32_t* r1 = sampler.data + std::ptrdiff_t(y1) * sampler.stride;
          p00 = r0[x0], p10 = r0[x1], p01 = r1[x0], p11 = r1[x1];
        }
        if ((p00 | p10 | p01 | p11) == 0) continue;
#if defined(__SSE2__)
        row[x] = pixel_ops::sprite_pixel_sse2(p00, p10, p01, p11, wx, wy, tint_v, row[x]);
#else
        row[x] = pixel_ops::sprite_pixel_scalar(p00, p10, p01, p11, wx, wy, tint, row[x]);
#endif
      }
    }
  }
  return Status::ok();
}

bool SoftwareCanvas::has_text(const TextStyle& style) const noexcept {
  FontMetrics m;
  return font_ && font_->metrics(style.size, style.weight, m);
}

bool SoftwareCanvas::has_glyphs(std::string_view utf8, const TextStyle& style) const noexcept {
  return has_text(style) && font_->missing_glyphs(utf8, style.weight) == 0;
}

void SoftwareCanvas::draw_text(std::string_view utf8, const TextStyle& style, const Rect& box, Colour colour) noexcept {
  if (utf8.empty() || !font_ || !drawable() || !(colour.a > 0)) return;
  const float g = std::sqrt(std::fabs(transform_.determinant()));
  const float px = style.size * g;
  if (!(px >= 1 && px <= 4096)) return;
  FontMetrics metrics;
  if (!font_->metrics(px, style.weight, metrics)) return;
  const Premul c = premul(colour);
  const Point centre = transform_.apply({(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  const Point corner = transform_.apply({box.left, box.top});
  const bool lead = style.horizontal == TextAnchor::start;
  const float max_width = std::fabs(box.width()) * g;
  // Text is placed in whole pixels: far away (or NaN) it cannot show.
  if (!(std::fabs(centre.x) < 1e6f && std::fabs(centre.y) < 1e6f && std::fabs(corner.x) < 1e6f && std::fabs(corner.y) < 1e6f)) return;
  try {
    const auto lines = wrap_lines(utf8, max_width, [&](std::string_view s) {
      float advance = 0;
      return font_->measure(s, px, style.weight, advance) ? advance : 0.0f;
    });
    const float line_height = metrics.line_height();
    const float top = style.vertical == TextAnchor::start ? corner.y : centre.y - line_height * float(lines.size()) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty() || !font_->render(lines[i], px, style.weight, mask_)) continue;
      if (mask_.coverage.size() < std::size_t(mask_.width) * std::size_t(mask_.height)) continue;
      const float baseline = top + line_height * float(i) + metrics.line_gap / 2 + metrics.ascent;
      if (!(std::fabs(baseline) < 2e6f) || !(std::fabs(mask_.advance) < 2e6f)) continue;
      const int ox = int(std::lround(lead ? corner.x : centre.x - mask_.advance / 2)) - mask_.origin_x;
      const int oy = int(std::lround(baseline)) - mask_.origin_y;
      mark(ox, oy, ox + mask_.width, oy + mask_.height);
      for (int my = 0; my < mask_.height; ++my) {
        const int y = oy + my;
        if (y < 0 || y >= target_.height) continue;
        std::uint32_t* row = target_.row(y);
        const std::uint8_t* m = mask_.coverage.data() + std::size_t(my) * std::size_t(mask_.width);
        const int mx0 = std::max(0, -ox), mx1 = std::min(mask_.width, target_.width - ox);
        for (int mx = mx0; mx < mx1; ++mx) {
          if (!m[mx]) continue;
          const float v = m[mx] * (1.0f / 255);
          blend(row[ox + mx], c.r * v, c.g * v, c.b * v, c.a * v);
        }
      }
    }
  } catch (...) {
  }
}

}  // namespace velta
