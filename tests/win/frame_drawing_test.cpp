// The frame drawing on Direct2D: the particle atlas through the blur effect or its software fallback,
// pictures decoded with WIC, and a whole frame against the software canvas.
#include <objbase.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/canvas/software_canvas.h"
#include "core/draw/frame.h"
#include "core/util/embedded.h"
#include "tests/win/d2d_offscreen.h"
#include "win/draw/d2d_canvas.h"
#include "win/draw/d2d_particle_atlas.h"
#include "win/draw/frame_resources.h"
#include "win/draw/wic_decoder.h"

namespace velta {
namespace {

using testing::OffscreenD2D;

struct Com {
  Com() { ok = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
  ~Com() {
    if (ok) CoUninitialize();
  }
  bool ok = false;
};

struct Difference {
  double mean = 0;
  int worst = 0;
};

// Wine may leave colour channels above alpha in its gradients; Direct2D proper never does.
std::uint32_t valid(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  auto ch = [&](int s) { return std::min(p >> s & 255, a) << s; };
  return a << 24 | ch(16) | ch(8) | ch(0);
}

Difference compare(const Surface& a, const Surface& b, int x0, int y0, int w, int h) {
  Difference d;
  double sum = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      for (int s = 0; s < 32; s += 8) {
        const int e = std::abs(int(valid(a.at(x, y)) >> s & 255) - int(b.at(x, y) >> s & 255));
        sum += e;
        d.worst = std::max(d.worst, e);
      }
  d.mean = sum / (4.0 * w * h);
  return d;
}

// With VELTA_CANVAS_DUMP set to a folder, pictures are written there as raw BGRA for a look
// (convert -size 480x270 -depth 8 bgra:frame_d2d.bgra frame_d2d.png).
void dump(const Surface& s, const char* name) {
  const char* dir = std::getenv("VELTA_CANVAS_DUMP");
  if (!dir) return;
  const std::string path = std::string(dir) + "/" + name;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(s.pixels().data, 4, std::size_t(s.width()) * std::size_t(s.height()), f);
    std::fclose(f);
  }
}

struct D2DFrame : ::testing::Test {
  void SetUp() override {
    std::string why;
    target = OffscreenD2D::create(480, 270, why);
    ASSERT_NE(target, nullptr) << why;
    Result<std::unique_ptr<D2DCanvas>> c = D2DCanvas::create(target->context.Get(), target->dwrite.Get());
    ASSERT_TRUE(c) << c.error().what;
    canvas = std::move(*c);
  }
  Surface draw(const std::function<void(Canvas&)>& fn) {
    target->context->BeginDraw();
    canvas->set_transform(Transform::identity());
    fn(*canvas);
    const HRESULT hr = target->context->EndDraw();
    EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    return target->read();
  }
  Com com;
  std::unique_ptr<OffscreenD2D> target;
  std::unique_ptr<D2DCanvas> canvas;
};

TEST_F(D2DFrame, ParticleAtlasLooksTheSameWhicheverWayItWasMade) {
  for (bool realistic : {true, false}) {
    Result<D2DParticleAtlas> built = build_d2d_particle_atlas(target->context.Get(), *canvas, realistic);
    ASSERT_TRUE(built) << built.error().what << " " << std::hex << built.error().code;
    const ParticleAtlas& atlas = built->atlas;
    const ParticleAtlasLayout layout = particle_atlas_layout(realistic);
    EXPECT_EQ(atlas.bitmap.width(), layout.width);
    EXPECT_EQ(atlas.bitmap.height(), layout.height);
    EXPECT_EQ(atlas.realistic, realistic);
    ASSERT_NE(D2DCanvas::bitmap_of(atlas.bitmap), nullptr);
    if (!realistic) {
      EXPECT_FALSE(built->blurred_by_effect);
    }
    std::printf("[ info ] %s atlas: %s\n", realistic ? "realistic" : "economy",
                built->blurred_by_effect ? "Direct2D blur effect" : "software canvas");

    // The target is the offscreen bitmap again: the atlas drawn 1:1 onto it matches our own rendering.
    const Surface shown = draw([&](Canvas& c) {
      c.clear({0, 0, 0, 0});
      const Rect all{0, 0, float(layout.width), float(layout.height)};
      c.draw_image(atlas.bitmap, all, all, 1);
    });
    const Result<Surface> expected = render_particle_atlas(realistic);
    ASSERT_TRUE(expected);
    const Difference d = compare(shown, *expected, 0, 0, layout.width, layout.height);
    if (built->blurred_by_effect) {
      EXPECT_LT(d.mean, 1.5) << "worst " << d.worst;
    } else {
      EXPECT_LE(d.worst, 1) << "mean " << d.mean;
    }
  }
}

TEST_F(D2DFrame, WicDecodesTheEmbeddedPictures) {
  ASSERT_TRUE(com.ok);
  WicPictureDecoder wic;
  const Result<Surface> sheet = wic.decode(embedded_file("tobbo/atlas.png"));
  ASSERT_TRUE(sheet) << sheet.error().what;
  EXPECT_EQ(sheet->width(), 1120);
  EXPECT_EQ(sheet->height(), 768);
  // Cell 0 is left empty; the sheet has drawn pixels elsewhere, premultiplied.
  EXPECT_EQ(sheet->at(5, 5), 0u);
  std::size_t drawn = 0;
  for (int y = 0; y < 768; y += 3)
    for (int x = 0; x < 1120; x += 3) {
      const std::uint32_t p = sheet->at(x, y);
      drawn += pixel_alpha(p) > 0;
      ASSERT_LE(pixel_red(p), pixel_alpha(p));
    }
  EXPECT_GT(drawn, 1000u);

  const Result<Surface> wallpaper = wic.decode(embedded_file("wallpapers/07_lago_carpas.jpg"));
  ASSERT_TRUE(wallpaper) << wallpaper.error().what;
  EXPECT_EQ(wallpaper->width(), 1376);
  EXPECT_EQ(wallpaper->height(), 768);
  EXPECT_EQ(pixel_alpha(wallpaper->at(700, 400)), 255);

  const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  EXPECT_FALSE(wic.decode(junk));
  EXPECT_FALSE(wic.decode({}));
}

TEST_F(D2DFrame, MascotAtlasLoadsThroughWic) {
  ASSERT_TRUE(com.ok);
  WicPictureDecoder wic;
  FrameResources r;
  r.decoder = &wic;
  r.mascot_sheet = embedded_file("tobbo/atlas.png");
  ASSERT_TRUE(load_mascot_atlas(*canvas, r, 1));
  ASSERT_NE(D2DCanvas::bitmap_of(r.mascot_atlas), nullptr);
  EXPECT_EQ(r.mascot_atlas.width(), 1120);
  EXPECT_EQ(r.mascot_tint, 1);
}

TEST_F(D2DFrame, SurfaceResourcesBelongToTheirCanvas) {
  ASSERT_TRUE(com.ok);
  Result<FrameResources> d2d = make_frame_resources(*canvas, target->context.Get(), true);
  ASSERT_TRUE(d2d) << d2d.error().what;
  EXPECT_NE(D2DCanvas::bitmap_of(d2d->particle_atlas.bitmap), nullptr);
  EXPECT_TRUE(d2d->particle_atlas.realistic);
  EXPECT_EQ(d2d->mascot_sheet.size(), embedded_file("tobbo/atlas.png").size());
  ASSERT_TRUE(load_mascot_atlas(*canvas, *d2d, 2));
  EXPECT_NE(D2DCanvas::bitmap_of(d2d->mascot_atlas), nullptr);
  ASSERT_TRUE(rebuild_particle_atlas(*d2d, *canvas, target->context.Get(), false));
  EXPECT_FALSE(d2d->particle_atlas.realistic);
  EXPECT_EQ(d2d->particle_atlas.bitmap.width(), 64);

  // A software surface (the layered-window path) gets software images.
  Surface pixels(64, 64);
  SoftwareCanvas software(pixels.pixels());
  Result<FrameResources> soft = make_frame_resources(software, nullptr, true);
  ASSERT_TRUE(soft);
  EXPECT_EQ(D2DCanvas::bitmap_of(soft->particle_atlas.bitmap), nullptr);
  EXPECT_EQ(SoftwareCanvas::image_pixels(soft->particle_atlas.bitmap).width, 256);
  ASSERT_TRUE(load_mascot_atlas(software, *soft, 1));
  EXPECT_EQ(SoftwareCanvas::image_pixels(soft->mascot_atlas).width, 1120);
}

// A frame with every layer drawn so far, on Direct2D and on the software canvas. The snow is white so
// that the sprites take the plain bitmap path where there is no sprite batch (under Wine, whose layers
// ignore their opacity brush, tinted sprites cannot be drawn one by one).
TEST_F(D2DFrame, FrameAgreesWithTheSoftwareCanvas) {
  OptionValues settings;
  settings.weather = WeatherKind::Snow;
  settings.snow_palette = SnowPalette::White;
  settings.style = VisualStyle::Realistic;
  std::vector<ParticleSprite> particles;
  for (int i = 0; i < 12; ++i) {
    const float x = 30 + 36.0f * float(i);
    particles.push_back({x, 130, 6 + 4.0f * float(i % 4), 0, 1, std::uint8_t(3 + i % 4)});
    particles.push_back({x + 10, 190, 14, 0.3f * float(i), 1, std::uint8_t(7 + i % 4)});
    particles.push_back({x + 5, 250, 30, 0.5f, 1, std::uint8_t(11 + i % 3)});
  }
  LightningBolt bolt;
  bolt.segments = {{240, 0, 250, 40}, {250, 40, 236, 90}, {236, 90, 260, 120}};
  RestTexts rest;
  FrameScene scene;
  scene.settings = &settings;
  scene.particles = particles;
  scene.lightning = &bolt;
  scene.lightning_brightness = 0.8f;
  scene.rest = &rest;
  scene.backdrop_opacity = 0.8f;
  scene.particle_opacity = 1;
  scene.width = 480;
  scene.height = 270;

  FrameResources d2d;
  Result<D2DParticleAtlas> atlas = build_d2d_particle_atlas(target->context.Get(), *canvas, true);
  ASSERT_TRUE(atlas);
  d2d.particle_atlas = atlas->atlas;
  Status drawn;
  const Surface on_d2d = draw([&](Canvas& c) { drawn = draw_frame(c, d2d, scene); });
  EXPECT_TRUE(drawn);

  Surface on_software(480, 270);
  SoftwareCanvas software(on_software.pixels());
  FrameResources soft;
  Result<ParticleAtlas> soft_atlas = build_particle_atlas(software, true);
  ASSERT_TRUE(soft_atlas);
  soft.particle_atlas = *soft_atlas;
  ASSERT_TRUE(draw_frame(software, soft, scene));

  dump(on_d2d, "frame_d2d.bgra");
  dump(on_software, "frame_software.bgra");
  // Wine's Direct2D draws edges without antialiasing; the frames as a whole agree.
  const Difference d = compare(on_d2d, on_software, 0, 0, 480, 270);
  EXPECT_LT(d.mean, 2.0) << "worst " << d.worst;
  // The backdrop's top band is the palette's top colour at 0.8 on both.
  const Difference band = compare(on_d2d, on_software, 0, 0, 20, 8);
  EXPECT_LE(band.worst, 2);
}

}  // namespace
}  // namespace velta
