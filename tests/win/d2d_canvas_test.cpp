#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/canvas/blur.h"
#include "core/canvas/draw_status.h"
#include "core/canvas/software_canvas.h"
#include "tests/win/d2d_offscreen.h"
#include "tests/win/documented_interfaces.h"
#include "win/draw/d2d_canvas.h"
#include "win/draw/d2d_sprite_batch.h"
#include "win/draw/dwrite_glyphs.h"

namespace velta {
namespace {

using testing::OffscreenD2D;

constexpr int kW = 256;
constexpr int kH = 192;

namespace doc = testing::documented;

// The hand-declared sprite-batch tables against the documented interfaces, slot by slot where Velta
// calls, and whole.
static_assert(doc::whole(sizeof(d2d::DeviceContext3Vtbl), doc::kDeviceContext3));
static_assert(sizeof(d2d::DeviceContext3Vtbl::device_context) / sizeof(void*) == doc::slot_count(doc::kDeviceContext));
static_assert(doc::at(offsetof(d2d::DeviceContext3Vtbl, CreateFilledGeometryRealization), doc::kDeviceContext1,
                      "CreateFilledGeometryRealization"));
static_assert(doc::at(offsetof(d2d::DeviceContext3Vtbl, CreateInk), doc::kDeviceContext2, "CreateInk"));
static_assert(doc::at(offsetof(d2d::DeviceContext3Vtbl, CreateTransformedImageSource), doc::kDeviceContext2,
                      "CreateTransformedImageSource"));
static_assert(doc::at(offsetof(d2d::DeviceContext3Vtbl, CreateSpriteBatch), doc::kDeviceContext3, "CreateSpriteBatch"));
static_assert(doc::at(offsetof(d2d::DeviceContext3Vtbl, DrawSpriteBatch), doc::kDeviceContext3, "DrawSpriteBatch"));

static_assert(doc::whole(sizeof(d2d::SpriteBatchVtbl), doc::kSpriteBatch));
static_assert(doc::at(offsetof(d2d::SpriteBatchVtbl, QueryInterface), doc::kUnknown, "QueryInterface"));
static_assert(doc::at(offsetof(d2d::SpriteBatchVtbl, Release), doc::kUnknown, "Release"));
static_assert(doc::at(offsetof(d2d::SpriteBatchVtbl, GetFactory), doc::kResource, "GetFactory"));
static_assert(doc::at(offsetof(d2d::SpriteBatchVtbl, AddSprites), doc::kSpriteBatch, "AddSprites"));
static_assert(doc::at(offsetof(d2d::SpriteBatchVtbl, GetSpriteCount), doc::kSpriteBatch, "GetSpriteCount"));
static_assert(doc::at(offsetof(d2d::SpriteBatchVtbl, Clear), doc::kSpriteBatch, "Clear"));

static_assert(doc::same_guid(d2d::kIidDeviceContext3, doc::kIidDeviceContext3));
static_assert(doc::same_guid(d2d::kIidSpriteBatch, doc::kIidSpriteBatch));

// Where the MinGW declaration of ID2D1DeviceContext ends: the slot of a virtual function added in
// a class derived from it (an Itanium-ABI pointer to a virtual member holds 1 + its vtable offset).
struct DeviceContextProbe : ID2D1DeviceContext {
  virtual void probe();
};

std::size_t first_new_slot() {
  auto pmf = &DeviceContextProbe::probe;
  std::ptrdiff_t raw = 0;
  std::memcpy(&raw, &pmf, sizeof raw);
  return std::size_t(raw - 1) / sizeof(void*);
}

TEST(D2DSpriteBatch, TheCompilersDeviceContextEndsWhereTheDocumentedOneDoes) {
  // The table of ID2D1DeviceContext3 starts with the whole of ID2D1DeviceContext, which the MinGW
  // headers declare: their layout, as this compiler lays it out, has the documented number of slots.
  EXPECT_EQ(first_new_slot(), doc::slot_count(doc::kDeviceContext));
}

struct D2DFixture : ::testing::Test {
  void SetUp() override {
    std::string why;
    target = OffscreenD2D::create(kW, kH, why);
    ASSERT_NE(target, nullptr) << why;
    Result<std::unique_ptr<D2DCanvas>> c = D2DCanvas::create(target->context.Get(), target->dwrite.Get());
    ASSERT_TRUE(c.is_ok()) << c.error().what;
    canvas = std::move(*c);
  }
  // Runs `draw` between BeginDraw and EndDraw and reads the result back.
  Surface draw(const std::function<void(Canvas&)>& fn) {
    target->context->BeginDraw();
    canvas->set_transform(Transform::identity());
    fn(*canvas);
    const HRESULT hr = target->context->EndDraw(nullptr, nullptr);
    EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    return target->read();
  }
  std::unique_ptr<OffscreenD2D> target;
  std::unique_ptr<D2DCanvas> canvas;
};

// A blurred white glow and a plain white square side by side, as a particle atlas has them.
Surface make_atlas() {
  Surface atlas(48, 24);
  SoftwareCanvas c(atlas.pixels());
  c.fill_ellipse({12, 12}, 6, 6, Colour{1, 1, 1, 1});
  EXPECT_TRUE(gaussian_blur(atlas.pixels().sub(0, 0, 24, 24), 2).is_ok());
  c.fill_rect({28, 4, 44, 20}, Colour{1, 1, 1, 1});
  return atlas;
}

// A picture with a horizontal colour ramp and an alpha ramp downwards.
Surface make_picture() {
  Surface p(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const Colour c{x / 31.0f, 0.5f, 1 - x / 31.0f, 0.4f + 0.6f * y / 31.0f};
      p.at(x, y) = premultiplied_pixel(c);
    }
  return p;
}

// The shared scene: every primitive the frame layers use, on a transparent surface.
void draw_scene(Canvas& c, const Image& atlas, const Image& picture, const Path& path) {
  c.clear({0, 0, 0, 0});
  c.fill_rect({8, 8, 72, 40}, Colour{0.2f, 0.4f, 0.9f, 0.8f});
  c.fill_ellipse({110, 26}, 28, 16, Colour{1, 0.5f, 0.2f, 0.9f});
  c.stroke_ellipse({110, 26}, 34, 20, 3, Colour{1, 1, 1, 0.7f});
  c.fill_rounded_rect({156, 8, 248, 44}, 10, 10, Colour{0.3f, 0.8f, 0.4f, 0.6f});
  c.stroke_rounded_rect({156, 8, 248, 44}, 10, 10, 2, Colour{1, 1, 1, 0.9f});
  c.draw_line({10, 60}, {120, 80}, 6, Colour{0.9f, 0.9f, 0.3f, 0.8f});
  c.draw_line({10, 80}, {120, 100}, 4, Colour{0.9f, 0.3f, 0.9f, 0.8f}, LineStyle::plain);
  Point star[10];
  for (int i = 0; i < 10; ++i) {
    const float a = -1.5707963f + 6.2831853f * float(i) / 10, r = i % 2 ? 8.0f : 20.0f;
    star[i] = {160 + r * std::cos(a), 80 + r * std::sin(a)};
  }
  c.fill_polygon(star, Colour{1, 0.85f, 0.27f, 0.98f});
  const Point zig[] = {{190, 60}, {205, 95}, {220, 62}, {240, 96}};
  c.stroke_polyline(zig, false, 3, Colour{0.4f, 0.9f, 1, 1});
  const GradientStop streak[] = {{0, {1, 1, 1, 0}}, {0.6f, {1, 1, 1, 0.45f}}, {1, {1, 1, 1, 1}}};
  c.fill_rect({12, 110, 28, 180}, Paint::linear({20, 110}, {20, 180}, streak));
  const GradientStop dot[] = {{0, {1, 1, 1, 1}}, {0.6f, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
  c.fill_ellipse({60, 140}, 20, 20, Paint::radial({60, 140}, 20, 20, dot));
  c.set_transform(Transform::rotation(0.6f, {120, 140}));
  c.fill_ellipse({120, 140}, 26, 9, Colour{0.9f, 0.2f, 0.5f, 1});
  c.set_transform(Transform::identity());
  c.fill_path(path, Colour{0.6f, 0.8f, 1, 0.9f});
  c.stroke_path(path, 1.5f, Colour{1, 1, 1, 0.9f});
  c.draw_image(picture, {160, 110, 208, 158}, {0, 0, 32, 32}, 0.9f);
  SpriteList sprites;
  for (int i = 0; i < 5; ++i) {
    const float x = 222, y = 112 + 16.0f * float(i);
    sprites.add({x - 10, y - 10, x + 10, y + 10}, {0, 0, 24, 24}, {1, 1, 1, 0.2f + 0.2f * float(i)},
                Transform::rotation(0.4f * float(i), {x, y}));
  }
  sprites.add({236, 150, 252, 166}, {28, 4, 44, 20}, {0.5f, 0.8f, 1, 0.8f}, Transform::rotation(0.5f, {244, 158}));
  EXPECT_TRUE(c.draw_sprites(atlas, sprites).is_ok());
}

struct Difference {
  double mean = 0;          // mean absolute difference over every channel
  double far_fraction = 0;  // share of pixels where some channel differs by more than 48
  int worst = 0;
};

// Wine writes gradient colours without premultiplying them; Direct2D proper never leaves a colour
// channel above alpha, so limiting the channels to alpha changes nothing there.
std::uint32_t valid_premultiplied(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  return a << 24 | std::min(p >> 16 & 255, a) << 16 | std::min(p >> 8 & 255, a) << 8 | std::min(p & 255, a);
}

Difference compare(const Surface& a, const Surface& b) {
  Difference d;
  long distant = 0;
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      int pixel_worst = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int e = std::abs(int(valid_premultiplied(a.at(x, y)) >> shift & 255) - int(b.at(x, y) >> shift & 255));
        sum += e;
        pixel_worst = std::max(pixel_worst, e);
      }
      distant += pixel_worst > 48;
      d.worst = std::max(d.worst, pixel_worst);
    }
  d.mean = sum / (4.0 * a.width() * a.height());
  d.far_fraction = double(distant) / (double(a.width()) * a.height());
  return d;
}

// With VELTA_CANVAS_DUMP set to a folder, both pictures are written there as raw BGRA for a look
// (convert -size 256x192 -depth 8 bgra:d2d.bgra d2d.png).
void dump(const Surface& s, const char* name) {
  const char* dir = std::getenv("VELTA_CANVAS_DUMP");
  if (!dir) return;
  const std::string path = std::string(dir) + "/" + name;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(s.pixels().data, 4, std::size_t(s.width()) * std::size_t(s.height()), f);
    std::fclose(f);
  }
}

PathGeometry pile_geometry() {
  PathGeometry g;
  g.begin_figure({20, 188}, true);
  for (int i = 0; i <= 10; ++i) g.line_to({20 + 12.0f * float(i), 176 - 6 * std::sin(float(i) * 0.8f)});
  g.line_to({140, 188});
  g.end_figure(true);
  return g;
}

TEST_F(D2DFixture, SceneAgreesWithTheSoftwareCanvas) {
  const Surface atlas_px = make_atlas(), picture_px = make_picture();
  const PathGeometry pile = pile_geometry();
  Result<Image> atlas = canvas->create_image(atlas_px.pixels());
  Result<Image> picture = canvas->create_image(picture_px.pixels());
  Result<Path> path = canvas->create_path(pile);
  ASSERT_TRUE(atlas.is_ok() && picture.is_ok() && path.is_ok());
  const Surface d2d = draw([&](Canvas& c) { draw_scene(c, *atlas, *picture, *path); });
  ASSERT_EQ(d2d.width(), kW);

  Surface soft(kW, kH);
  SoftwareCanvas sc(soft.pixels());
  Result<Image> s_atlas = sc.create_image(atlas_px.pixels());
  Result<Image> s_picture = sc.create_image(picture_px.pixels());
  Result<Path> s_path = sc.create_path(pile);
  draw_scene(sc, *s_atlas, *s_picture, *s_path);

  dump(d2d, "d2d.bgra");
  dump(soft, "software.bgra");
  const Difference d = compare(d2d, soft);
  // Wine's Direct2D draws without antialiasing and with flat line ends, so edges differ; the
  // pictures as a whole must not.
  EXPECT_LT(d.mean, 2.5) << "worst " << d.worst;
  EXPECT_LT(d.far_fraction, 0.04) << "mean " << d.mean;
  // Inside every shape the two agree closely.
  const struct {
    int x, y;
  } probes[] = {{40, 24},  {110, 26},  {110, 5},  {200, 26}, {200, 8},   {65, 70},   {65, 90},  {160, 80},
                {197, 77}, {60, 140},  {20, 150}, {120, 140}, {184, 134}, {222, 160}, {80, 184}, {244, 158}};
  for (const auto& p : probes)
    for (int shift = 0; shift < 32; shift += 8)
      EXPECT_NEAR(int(valid_premultiplied(d2d.at(p.x, p.y)) >> shift & 255), int(soft.at(p.x, p.y) >> shift & 255), 6)
          << p.x << "," << p.y << " byte " << shift / 8;
}

TEST_F(D2DFixture, DrawsNothingAtZeroOpacityAndRefusesForeignResources) {
  const Surface atlas_px = make_atlas();
  Result<Image> atlas = canvas->create_image(atlas_px.pixels());
  ASSERT_TRUE(atlas.is_ok());
  SoftwareCanvas other(Surface(4, 4).pixels());
  Result<Image> foreign = other.create_image(atlas_px.pixels());
  const Surface s = draw([&](Canvas& c) {
    const Colour none{1, 1, 1, 0};
    c.clear({0, 0, 0, 0});
    c.fill_rect({0, 0, 100, 100}, none);
    c.fill_ellipse({50, 50}, 30, 30, none);
    c.draw_line({0, 0}, {100, 100}, 5, none);
    c.draw_image(*atlas, {0, 0, 48, 24}, {0, 0, 48, 24}, 0);
    SpriteList list;
    list.add({0, 0, 20, 20}, {0, 0, 24, 24}, none, Transform::identity());
    EXPECT_TRUE(c.draw_sprites(*atlas, list).is_ok());
    EXPECT_FALSE(c.draw_sprites(*foreign, list).is_ok());
    c.draw_image(*foreign, {0, 0, 48, 24}, {0, 0, 48, 24}, 1);
    c.draw_text("x", kTextSmall, {0, 0, 50, 50}, none);
  });
  ASSERT_EQ(s.width(), kW);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(s.at(x, y), 0u) << x << "," << y;
  EXPECT_EQ(canvas->create_image(ConstPixels{}).error().code, kHrInvalidArg);
}

struct Ink {
  int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
  double alpha = 0;
};

Ink ink_of(const Surface& s) {
  Ink k;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const unsigned a = pixel_alpha(s.at(x, y));
      if (a < 64) continue;
      k.x0 = std::min(k.x0, x), k.x1 = std::max(k.x1, x), k.y0 = std::min(k.y0, y), k.y1 = std::max(k.y1, y);
      k.alpha += a / 255.0;
    }
  return k;
}

TEST_F(D2DFixture, TextIsDrawnCentredInAnInstalledFamily) {
  ASSERT_NE(target->dwrite, nullptr);
  EXPECT_FALSE(canvas->font_family().empty());
  ASSERT_TRUE(canvas->has_text(kTextMedium));
  const Surface d2d = draw([&](Canvas& c) {
    c.clear({0, 0, 0, 0});
    c.draw_text("12:34", kTextMedium, {28, 46, 228, 146}, {1, 1, 1, 1});
  });
  const Ink k = ink_of(d2d);
  ASSERT_GT(k.alpha, 30) << "family " << std::string(canvas->font_family().begin(), canvas->font_family().end());
  EXPECT_NEAR((k.x0 + k.x1) / 2.0, 128, 4);
  EXPECT_NEAR((k.y0 + k.y1) / 2.0, 96, 6);

  // The software canvas with DirectWrite glyphs puts the same text in about the same place.
  std::unique_ptr<DWriteGlyphs> glyphs = DWriteGlyphs::create(target->dwrite.Get());
  ASSERT_NE(glyphs, nullptr);
  Surface soft(kW, kH);
  SoftwareCanvas sc(soft.pixels(), glyphs.get());
  ASSERT_TRUE(sc.has_text(kTextMedium));
  sc.draw_text("12:34", kTextMedium, {28, 46, 228, 146}, {1, 1, 1, 1});
  const Ink s = ink_of(soft);
  ASSERT_GT(s.alpha, 30);
  EXPECT_NEAR(s.x0, k.x0, 3);
  EXPECT_NEAR(s.x1, k.x1, 3);
  EXPECT_NEAR(s.y0, k.y0, 4);
  EXPECT_NEAR(s.y1, k.y1, 4);
  EXPECT_NEAR(s.alpha, k.alpha, k.alpha * 0.25);
}

TEST(DWriteGlyphs, MeasuresAndRendersLines) {
  Microsoft::WRL::ComPtr<IDWriteFactory> factory;
  ASSERT_TRUE(SUCCEEDED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                            reinterpret_cast<IUnknown**>(factory.GetAddressOf()))));
  std::unique_ptr<DWriteGlyphs> g = DWriteGlyphs::create(factory.Get());
  ASSERT_NE(g, nullptr);
  FontMetrics m;
  ASSERT_TRUE(g->metrics(24, 400, m));
  EXPECT_GT(m.ascent, 15);
  EXPECT_GT(m.descent, 3);
  float narrow = 0, wide = 0;
  ASSERT_TRUE(g->measure("ii", 24, 400, narrow));
  ASSERT_TRUE(g->measure("WWWW", 24, 400, wide));
  EXPECT_GT(wide, 3 * narrow);
  GlyphMask mask;
  ASSERT_TRUE(g->render("Velta", 24, 400, mask));
  EXPECT_GT(mask.width, 40);
  EXPECT_GT(mask.origin_y, 10);
  EXPECT_EQ(mask.coverage.size(), std::size_t(mask.width) * std::size_t(mask.height));
  ASSERT_TRUE(g->render("  ", 24, 400, mask));
  EXPECT_EQ(mask.width * mask.height, 0);
  EXPECT_GT(mask.advance, 5);
  EXPECT_EQ(DWriteGlyphs::create(nullptr), nullptr);
}

}  // namespace
}  // namespace velta
