#include "core/canvas/recording_canvas.h"

#include <algorithm>

#include "core/canvas/draw_status.h"
#include "core/canvas/text_layout.h"

namespace velta {

namespace {

class RecordedResource final : public CanvasResource {
 public:
  explicit RecordedResource(int n) : number(n) {}
  int number;
};

int resource_number(const CanvasResource* r) noexcept {
  const auto* rec = dynamic_cast<const RecordedResource*>(r);
  return rec ? rec->number : 0;
}

}  // namespace

const char* draw_op_name(DrawOp op) noexcept {
  switch (op) {
    case DrawOp::clear: return "clear";
    case DrawOp::set_transform: return "set_transform";
    case DrawOp::fill_rect: return "fill_rect";
    case DrawOp::fill_rounded_rect: return "fill_rounded_rect";
    case DrawOp::stroke_rounded_rect: return "stroke_rounded_rect";
    case DrawOp::fill_ellipse: return "fill_ellipse";
    case DrawOp::stroke_ellipse: return "stroke_ellipse";
    case DrawOp::line: return "line";
    case DrawOp::fill_polygon: return "fill_polygon";
    case DrawOp::stroke_polyline: return "stroke_polyline";
    case DrawOp::create_path: return "create_path";
    case DrawOp::fill_path: return "fill_path";
    case DrawOp::stroke_path: return "stroke_path";
    case DrawOp::create_image: return "create_image";
    case DrawOp::draw_image: return "draw_image";
    case DrawOp::draw_sprites: return "draw_sprites";
    case DrawOp::draw_text: return "draw_text";
  }
  return "?";
}

std::vector<DrawOp> RecordingCanvas::ops() const {
  std::vector<DrawOp> v;
  v.reserve(records.size());
  for (const DrawRecord& r : records) v.push_back(r.op);
  return v;
}

std::size_t RecordingCanvas::count(DrawOp op) const noexcept {
  return std::size_t(std::count_if(records.begin(), records.end(), [op](const DrawRecord& r) { return r.op == op; }));
}

std::size_t RecordingCanvas::drawn() const noexcept {
  return std::size_t(std::count_if(records.begin(), records.end(), [](const DrawRecord& r) {
    return r.op != DrawOp::set_transform && r.op != DrawOp::create_path && r.op != DrawOp::create_image;
  }));
}

DrawRecord& RecordingCanvas::add(DrawOp op) noexcept {
  try {
    records.emplace_back();
    DrawRecord& r = records.back();
    r.op = op;
    r.transform = transform_;
    return r;
  } catch (...) {
    overflow_ = {};
    return overflow_;
  }
}

void RecordingCanvas::set_paint(DrawRecord& r, const Paint& p) noexcept {
  r.paint = p.kind;
  r.colour = p.colour;
  try {
    r.stops.assign(p.stops.begin(), p.stops.end());
  } catch (...) {
  }
  if (p.kind != Paint::Kind::solid) {
    r.points = {p.start, p.end};
    r.radius_x = p.radius_x;
    r.radius_y = p.radius_y;
  }
}

void RecordingCanvas::clear(Colour colour) noexcept { add(DrawOp::clear).colour = colour; }

void RecordingCanvas::set_transform(const Transform& t) noexcept {
  transform_ = t;
  add(DrawOp::set_transform);
}

void RecordingCanvas::fill_rect(const Rect& rect, const Paint& paint) noexcept {
  DrawRecord& r = add(DrawOp::fill_rect);
  r.rect = rect;
  set_paint(r, paint);
}

void RecordingCanvas::fill_rounded_rect(const Rect& rect, float rx, float ry, const Paint& paint) noexcept {
  DrawRecord& r = add(DrawOp::fill_rounded_rect);
  r.rect = rect;
  set_paint(r, paint);
  r.radius_x = rx;
  r.radius_y = ry;
}

void RecordingCanvas::stroke_rounded_rect(const Rect& rect, float rx, float ry, float width, Colour colour) noexcept {
  DrawRecord& r = add(DrawOp::stroke_rounded_rect);
  r.rect = rect;
  r.radius_x = rx;
  r.radius_y = ry;
  r.width = width;
  r.colour = colour;
}

void RecordingCanvas::fill_ellipse(Point c, float rx, float ry, const Paint& paint) noexcept {
  DrawRecord& r = add(DrawOp::fill_ellipse);
  set_paint(r, paint);
  r.centre = c;
  r.radius_x = rx;
  r.radius_y = ry;
  r.rect = {c.x - rx, c.y - ry, c.x + rx, c.y + ry};
}

void RecordingCanvas::stroke_ellipse(Point c, float rx, float ry, float width, Colour colour) noexcept {
  DrawRecord& r = add(DrawOp::stroke_ellipse);
  r.centre = c;
  r.radius_x = rx;
  r.radius_y = ry;
  r.rect = {c.x - rx, c.y - ry, c.x + rx, c.y + ry};
  r.width = width;
  r.colour = colour;
}

void RecordingCanvas::draw_line(Point from, Point to, float width, Colour colour, LineStyle style) noexcept {
  DrawRecord& r = add(DrawOp::line);
  try {
    r.points = {from, to};
  } catch (...) {
  }
  r.width = width;
  r.colour = colour;
  r.style = style;
}

void RecordingCanvas::fill_polygon(std::span<const Point> points, const Paint& paint) noexcept {
  DrawRecord& r = add(DrawOp::fill_polygon);
  set_paint(r, paint);
  try {
    r.points.assign(points.begin(), points.end());
  } catch (...) {
  }
  r.closed = true;
}

void RecordingCanvas::stroke_polyline(std::span<const Point> points, bool closed, float width, Colour colour,
                                      LineStyle style) noexcept {
  DrawRecord& r = add(DrawOp::stroke_polyline);
  try {
    r.points.assign(points.begin(), points.end());
  } catch (...) {
  }
  r.closed = closed;
  r.width = width;
  r.colour = colour;
  r.style = style;
}

Result<Path> RecordingCanvas::create_path(const PathGeometry& geometry) noexcept {
  DrawRecord& r = add(DrawOp::create_path);
  try {
    r.points.assign(geometry.points().begin(), geometry.points().end());
    if (fail_create_path) return draw_error(kHrFail, "create path");
    r.resource = next_resource_++;
    return Path(std::make_shared<RecordedResource>(r.resource));
  } catch (...) {
    return draw_error(kHrOutOfMemory, "create path");
  }
}

void RecordingCanvas::fill_path(const Path& path, const Paint& paint) noexcept {
  DrawRecord& r = add(DrawOp::fill_path);
  set_paint(r, paint);
  r.resource = resource_number(path.resource());
}

void RecordingCanvas::stroke_path(const Path& path, float width, Colour colour, LineStyle style) noexcept {
  DrawRecord& r = add(DrawOp::stroke_path);
  r.resource = resource_number(path.resource());
  r.width = width;
  r.colour = colour;
  r.style = style;
}

Result<Image> RecordingCanvas::create_image(ConstPixels px) noexcept {
  DrawRecord& r = add(DrawOp::create_image);
  r.rect = {0, 0, float(px.width), float(px.height)};
  if (fail_create_image || !px.data || px.width <= 0 || px.height <= 0) return draw_error(kHrFail, "create image");
  try {
    r.resource = next_resource_++;
    return Image(std::make_shared<RecordedResource>(r.resource), px.width, px.height);
  } catch (...) {
    return draw_error(kHrOutOfMemory, "create image");
  }
}

void RecordingCanvas::draw_image(const Image& image, const Rect& destination, const Rect& source,
                                 float opacity) noexcept {
  DrawRecord& r = add(DrawOp::draw_image);
  r.resource = resource_number(image.resource());
  r.rect = destination;
  r.source = source;
  r.opacity = opacity;
}

Status RecordingCanvas::draw_sprites(const Image& atlas, const SpriteList& sprites) noexcept {
  DrawRecord& r = add(DrawOp::draw_sprites);
  r.resource = resource_number(atlas.resource());
  r.sprites = sprites.size();
  if (fail_sprites) return draw_error(kHrFail, "draw sprites");
  return Status::ok();
}

bool RecordingCanvas::has_text(const TextStyle& style) const noexcept {
  if (!text_available) return false;
  for (const TextStyle& missing : missing_text_styles)
    if (missing == style) return false;
  return true;
}

bool RecordingCanvas::has_glyphs(std::string_view utf8, const TextStyle& style) const noexcept {
  if (!has_text(style)) return false;
  try {
    for (char32_t c : utf8_to_code_points(utf8))
      if (missing_characters.find(c) != std::u32string::npos) return false;
  } catch (...) {
    return false;
  }
  return true;
}

void RecordingCanvas::draw_text(std::string_view utf8, const TextStyle& style, const Rect& box, Colour colour) noexcept {
  DrawRecord& r = add(DrawOp::draw_text);
  try {
    r.text.assign(utf8);
  } catch (...) {
  }
  r.text_style = style;
  r.rect = box;
  r.colour = colour;
}

}  // namespace velta
