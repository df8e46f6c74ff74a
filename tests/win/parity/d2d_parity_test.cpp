// The Direct2D back end against the software canvas on every scene the snapshot tests draw: each
// weather in both styles, each pile kind and the ledges, Tobbo in each animation, each creature scene,
// the decorations, rest mode and its lock-screen variant, and the welcome tour's pages. Each frame is
// drawn by the Direct2D canvas into an off-screen bitmap and by the software canvas, and the two must
// agree to a mean of less than 2 levels per channel over the whole picture, lay down the same ink, and
// agree in the part that is drawn (8 x 8 blocks, so that antialiased and aliased edges compare alike).
// Where they differ by design the comparison says so and compares what it can: text is rasterised
// differently (DirectWrite's layout against our glyph masks), so it is left out of the frame comparison
// and its ink compared on its own. What the platform's Direct2D lacks (Wine: sprite batches, the blur
// effect, composition, antialiasing, premultiplied gradient stops) is named in the output, and the
// frame drawn around it.
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/canvas/software_canvas.h"
#include "core/util/embedded.h"
#include "tests/support/snapshot_scenes.h"
#include "tests/win/d2d_offscreen.h"
#include "win/draw/d2d_canvas.h"
#include "win/draw/d2d_particle_atlas.h"
#include "win/draw/dwrite_glyphs.h"
#include "win/draw/wic_decoder.h"
#include "win/overlay/composition_support.h"

namespace velta {
namespace {

using testing::OffscreenD2D;

// The bound of the frame comparison: mean absolute difference per channel over the picture, in levels.
constexpr double kMaxMeanDifference = 2.0;
// The drawn part compared in blocks of 8 x 8 pixels: Wine's Direct2D draws without antialiasing, so thin
// strokes and small shapes differ at their edges pixel by pixel, but not block by block.
constexpr int kBlock = 8;
constexpr double kMaxDrawnDifference = 8.0;
// The ink (alpha) of the two pictures.
constexpr double kMaxFrameInkRatio = 1.2;
// Text drawn by DirectWrite and by our glyph masks lays down about the same ink.
constexpr double kMaxInkRatio = 1.25;

struct Com {
  Com() { ok = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
  ~Com() {
    if (ok) CoUninitialize();
  }
  bool ok = false;
};

// Passes every call to the back end but the ones a comparison leaves out: text (drawn separately), or
// everything but text; and, where the platform cannot tint sprites one by one, the sprites' tint.
class ComparedCanvas final : public Canvas {
 public:
  enum class Part { all_but_text, only_text };
  ComparedCanvas(Canvas& inner, Part part, bool white_sprites, bool premultiply_stops)
      : c_(inner), part_(part), white_sprites_(white_sprites), premultiply_stops_(premultiply_stops) {}
  std::size_t texts = 0;           // texts seen
  std::size_t tinted_sprites = 0;  // sprites whose tint was left out

  void clear(Colour colour) noexcept override { c_.clear(part_ == Part::only_text ? Colour{0, 0, 0, 0} : colour); }
  void set_transform(const Transform& t) noexcept override { c_.set_transform(t); }
  Transform transform() const noexcept override { return c_.transform(); }
  void fill_rect(const Rect& r, const Paint& p) noexcept override {
    if (shapes()) c_.fill_rect(r, paint(p));
  }
  void fill_rounded_rect(const Rect& r, float rx, float ry, const Paint& p) noexcept override {
    if (shapes()) c_.fill_rounded_rect(r, rx, ry, paint(p));
  }
  void stroke_rounded_rect(const Rect& r, float rx, float ry, float w, Colour c) noexcept override {
    if (shapes()) c_.stroke_rounded_rect(r, rx, ry, w, c);
  }
  void fill_ellipse(Point p, float rx, float ry, const Paint& paint) noexcept override {
    if (shapes()) c_.fill_ellipse(p, rx, ry, this->paint(paint));
  }
  void stroke_ellipse(Point p, float rx, float ry, float w, Colour c) noexcept override {
    if (shapes()) c_.stroke_ellipse(p, rx, ry, w, c);
  }
  void draw_line(Point a, Point b, float w, Colour c, LineStyle s) noexcept override {
    if (shapes()) c_.draw_line(a, b, w, c, s);
  }
  void fill_polygon(std::span<const Point> pts, const Paint& p) noexcept override {
    if (shapes()) c_.fill_polygon(pts, paint(p));
  }
  void stroke_polyline(std::span<const Point> pts, bool closed, float w, Colour c, LineStyle s) noexcept override {
    if (shapes()) c_.stroke_polyline(pts, closed, w, c, s);
  }
  Result<Path> create_path(const PathGeometry& g) noexcept override { return c_.create_path(g); }
  void fill_path(const Path& path, const Paint& p) noexcept override {
    if (shapes()) c_.fill_path(path, paint(p));
  }
  void stroke_path(const Path& path, float w, Colour c, LineStyle s) noexcept override {
    if (shapes()) c_.stroke_path(path, w, c, s);
  }
  Result<Image> create_image(ConstPixels px) noexcept override { return c_.create_image(px); }
  void draw_image(const Image& i, const Rect& d, const Rect& s, float o) noexcept override {
    if (shapes()) c_.draw_image(i, d, s, o);
  }
  Status draw_sprites(const Image& atlas, const SpriteList& sprites) noexcept override {
    if (!shapes()) return Status::ok();
    if (!white_sprites_) return c_.draw_sprites(atlas, sprites);
    SpriteList white;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
      const Colour c = sprites.colours()[i];
      tinted_sprites += c.r < 0.999f || c.g < 0.999f || c.b < 0.999f;
      white.add(sprites.destinations()[i], sprites.sources()[i], {1, 1, 1, c.a}, sprites.transforms()[i]);
    }
    return c_.draw_sprites(atlas, white);
  }
  bool has_text(const TextStyle& s) const noexcept override { return c_.has_text(s); }
  bool has_glyphs(std::string_view t, const TextStyle& s) const noexcept override { return c_.has_glyphs(t, s); }
  void draw_text(std::string_view t, const TextStyle& s, const Rect& b, Colour c) noexcept override {
    ++texts;
    if (part_ == Part::only_text) c_.draw_text(t, s, b, c);
  }

 private:
  bool shapes() const { return part_ == Part::all_but_text; }
  // A gradient whose stops go in premultiplied, for a back end that takes them so.
  Paint paint(const Paint& p) {
    if (!premultiply_stops_ || p.kind == Paint::Kind::solid) return p;
    stops_.assign(p.stops.begin(), p.stops.end());
    for (GradientStop& g : stops_) g.colour = {g.colour.r * g.colour.a, g.colour.g * g.colour.a, g.colour.b * g.colour.a, g.colour.a};
    Paint q = p;
    q.stops = stops_;
    return q;
  }
  Canvas& c_;
  Part part_;
  bool white_sprites_;
  bool premultiply_stops_;
  std::vector<GradientStop> stops_;
};

struct Difference {
  double whole = 0;    // per channel over the whole picture
  double mean = 0;     // per channel in the blocks either picture draws in
  double covered = 0;  // share of those blocks
  int worst = 0;       // the largest difference of a channel of a pixel
};

// Wine writes gradient colours without premultiplying them; Direct2D proper never leaves a colour
// channel above alpha, so limiting the channels to alpha changes nothing there.
std::uint32_t valid_premultiplied(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  auto ch = [&](int s) { return std::min(p >> s & 255, a) << s; };
  return a << 24 | ch(16) | ch(8) | ch(0);
}

Difference compare(const Surface& d2d, const Surface& soft) {
  Difference d;
  double sum = 0;
  for (int y = 0; y < soft.height(); ++y)
    for (int x = 0; x < soft.width(); ++x) {
      const std::uint32_t a = valid_premultiplied(d2d.at(x, y)), b = soft.at(x, y);
      for (int s = 0; s < 32; s += 8) {
        const int e = std::abs(int(a >> s & 255) - int(b >> s & 255));
        sum += e;
        d.worst = std::max(d.worst, e);
      }
    }
  d.whole = sum / (4.0 * soft.width() * soft.height());
  // Block by block over the blocks either picture draws in.
  double block_sum = 0;
  std::size_t blocks = 0, covered = 0;
  for (int by = 0; by + kBlock <= soft.height(); by += kBlock)
    for (int bx = 0; bx + kBlock <= soft.width(); bx += kBlock) {
      ++blocks;
      double ma[4] = {0, 0, 0, 0}, mb[4] = {0, 0, 0, 0};
      for (int y = by; y < by + kBlock; ++y)
        for (int x = bx; x < bx + kBlock; ++x) {
          const std::uint32_t a = valid_premultiplied(d2d.at(x, y)), b = soft.at(x, y);
          for (int c = 0; c < 4; ++c) ma[c] += a >> (8 * c) & 255, mb[c] += b >> (8 * c) & 255;
        }
      if (ma[3] + mb[3] + ma[0] + mb[0] + ma[1] + mb[1] + ma[2] + mb[2] == 0) continue;
      ++covered;
      for (int c = 0; c < 4; ++c) block_sum += std::fabs(ma[c] - mb[c]) / (kBlock * kBlock);
    }
  d.mean = covered ? block_sum / (4.0 * double(covered)) : 0;
  d.covered = blocks ? double(covered) / double(blocks) : 0;
  return d;
}

double ink(const Surface& s) {
  double sum = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) sum += pixel_alpha(s.at(x, y)) / 255.0;
  return sum;
}

// With VELTA_CANVAS_DUMP set to a folder, both pictures are written there as raw BGRA for a look
// (convert -size WxH -depth 8 bgra:NAME-d2d.bgra NAME-d2d.png).
void dump(const Surface& s, const std::string& name) {
  const char* dir = std::getenv("VELTA_CANVAS_DUMP");
  if (!dir) return;
  if (std::FILE* f = std::fopen((std::string(dir) + "/" + name + ".bgra").c_str(), "wb")) {
    std::fwrite(s.pixels().data, 4, std::size_t(s.width()) * std::size_t(s.height()), f);
    std::fclose(f);
  }
}

// One picture drawn both ways. `draw` gets the canvas to draw on and says whether it drew.
class Parity {
 public:
  using Draw = std::function<bool(Canvas&, bool on_d2d)>;

  Parity(int width, int height) : width_(width), height_(height) {
    std::string why;
    target = OffscreenD2D::create(width, height, why);
    EXPECT_NE(target, nullptr) << why;
    if (!target) return;
    Result<std::unique_ptr<D2DCanvas>> c = D2DCanvas::create(target->context.Get(), target->dwrite.Get());
    EXPECT_TRUE(c) << c.error().what;
    if (c) d2d = std::move(*c);
    glyphs = DWriteGlyphs::create(target->dwrite.Get());
    stops_taken_premultiplied = probe_gradient_stops();
  }
  bool ready() const { return target && d2d && glyphs; }
  // Wine's gradient brushes take the stop colours as premultiplied: a half-transparent white stop comes
  // out with its colour above its alpha.
  // Whether a circle's edge gets partly covered pixels.
  bool antialiases() {
    target->context->BeginDraw();
    d2d->clear({0, 0, 0, 0});
    d2d->fill_ellipse({8, 8}, 5.3f, 5.3f, Colour{1, 1, 1, 1});
    (void)target->context->EndDraw(nullptr, nullptr);
    const Surface s = target->read();
    int partial = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) partial += pixel_alpha(s.at(x, y)) > 0 && pixel_alpha(s.at(x, y)) < 255;
    return partial > 4;
  }
  bool probe_gradient_stops() {
    target->context->BeginDraw();
    d2d->clear({0, 0, 0, 0});
    const GradientStop stops[] = {{0, {1, 1, 1, 0.5f}}, {1, {1, 1, 1, 0.5f}}};
    d2d->fill_rect({0, 0, 8, 8}, Paint::linear({0, 0}, {0, 8}, stops));
    (void)target->context->EndDraw(nullptr, nullptr);
    const Surface s = target->read();
    return s.width() > 0 && pixel_red(s.at(4, 4)) > pixel_alpha(s.at(4, 4)) + 8;
  }
  bool tints_sprites() const { return d2d->has_sprite_batch(); }

  Surface on_d2d(ComparedCanvas::Part part, const Draw& draw, std::size_t* tinted = nullptr, std::size_t* texts = nullptr) {
    target->context->BeginDraw();
    d2d->set_transform(Transform::identity());
    ComparedCanvas c(*d2d, part, !tints_sprites(), stops_taken_premultiplied);
    const bool drew = draw(c, true);
    const HRESULT hr = target->context->EndDraw(nullptr, nullptr);
    EXPECT_TRUE(drew);
    EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    if (tinted) *tinted = c.tinted_sprites;
    if (texts) *texts = c.texts;
    return target->read();
  }
  Surface on_software(ComparedCanvas::Part part, const Draw& draw) {
    Surface s(width_, height_);
    SoftwareCanvas software(s.pixels(), glyphs.get());
    ComparedCanvas c(software, part, !tints_sprites(), false);
    EXPECT_TRUE(draw(c, false));
    return s;
  }

  // Draws the picture both ways, without text and then its text alone, and checks both comparisons.
  void check(const std::string& name, const Draw& draw) {
    std::size_t tinted = 0, texts = 0;
    const Surface d = on_d2d(ComparedCanvas::Part::all_but_text, draw, &tinted, &texts);
    const Surface s = on_software(ComparedCanvas::Part::all_but_text, draw);
    ASSERT_EQ(d.width(), width_) << name;
    dump(d, name + "-d2d");
    dump(s, name + "-software");
    const Difference diff = compare(d, s);
    const double ink_d2d = ink(d), ink_software = ink(s);
    std::string notes;
    if (tinted) notes += ", " + std::to_string(tinted) + " tinted sprites compared untinted (no sprite batch)";
    if (texts) notes += ", " + std::to_string(texts) + " texts compared apart";
    std::printf("[ parity ] %-28s %4dx%-4d mean %.3f, drawn part %.3f (%.0f%% of the blocks), ink %.3f, worst %3d%s\n",
                name.c_str(), width_, height_, diff.whole, diff.mean, 100 * diff.covered,
                ink_software > 0 ? ink_d2d / ink_software : 1.0, diff.worst, notes.c_str());
    EXPECT_LT(diff.whole, kMaxMeanDifference) << name << ": worst " << diff.worst;
    EXPECT_LT(diff.mean, kMaxDrawnDifference) << name;
    EXPECT_LT(std::max(ink_d2d, ink_software) / std::max(std::min(ink_d2d, ink_software), 1.0), kMaxFrameInkRatio)
        << name << ": " << ink_d2d << " against " << ink_software;
    if (!texts) return;
    const Surface dt = on_d2d(ComparedCanvas::Part::only_text, draw);
    const Surface st = on_software(ComparedCanvas::Part::only_text, draw);
    dump(dt, name + "-text-d2d");
    dump(st, name + "-text-software");
    const double a = ink(dt), b = ink(st);
    std::printf("[ parity ] %-28s text ink %.0f (Direct2D) against %.0f (software canvas)\n", name.c_str(), a, b);
    EXPECT_GT(b, 0) << name;
    EXPECT_LT(std::max(a, b) / std::max(std::min(a, b), 1.0), kMaxInkRatio) << name << ": " << a << " against " << b;
  }

  std::unique_ptr<OffscreenD2D> target;
  std::unique_ptr<D2DCanvas> d2d;
  std::unique_ptr<DWriteGlyphs> glyphs;
  bool stops_taken_premultiplied = false;

 private:
  int width_;
  int height_;
};

class D2DParity : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // What this platform's Direct2D lacks, said once.
    Com com;
    std::string why;
    auto target = OffscreenD2D::create(64, 64, why);
    if (!target) return;
    Result<std::unique_ptr<D2DCanvas>> canvas = D2DCanvas::create(target->context.Get(), target->dwrite.Get());
    if (!canvas) return;
    Result<D2DParticleAtlas> atlas = build_d2d_particle_atlas(target->context.Get(), **canvas, true);
    const bool composition = present_path_for_new_window() == PresentPath::Composition;
    Parity probe(16, 16);
    std::printf("[ parity ] gradient stops %s; antialiasing %s\n",
                probe.ready() && probe.stops_taken_premultiplied
                    ? "TAKEN AS PREMULTIPLIED (given premultiplied on the Direct2D side)"
                    : "straight, as documented",
                probe.ready() && probe.antialiases() ? "yes" : "MISSING (edges compared in blocks of 8 x 8)");
    std::printf("[ parity ] Direct2D here: sprite batch %s, Gaussian blur effect %s, DirectComposition %s\n",
                (*canvas)->has_sprite_batch() ? "yes" : "MISSING (sprites drawn one by one; their tint left out)",
                atlas && atlas->blurred_by_effect ? "yes" : "MISSING (the particle atlas is blurred by the software canvas)",
                composition ? "yes" : "MISSING (frames drawn into an off-screen bitmap, as here anyway)");
  }

  void frame(const testing::NamedSnapshot& scene) {
    Result<std::unique_ptr<SnapshotScene>> simulated = SnapshotScene::simulate(scene.request);
    ASSERT_TRUE(simulated) << scene.name << ": " << simulated.error().what;
    SnapshotScene& s = **simulated;
    Parity parity(scene.request.width, scene.request.height);
    ASSERT_TRUE(parity.ready());
    WicPictureDecoder wic;
    FrameResources on_d2d, on_software;
    on_d2d.decoder = on_software.decoder = &wic;
    Result<D2DParticleAtlas> d2d_atlas = build_d2d_particle_atlas(parity.target->context.Get(), *parity.d2d, s.realistic());
    ASSERT_TRUE(d2d_atlas);
    on_d2d.particle_atlas = d2d_atlas->atlas;
    parity.check(scene.name, [&](Canvas& c, bool d2d) {
      FrameResources& r = d2d ? on_d2d : on_software;
      if (!d2d && !r.particle_atlas.bitmap) {
        Result<ParticleAtlas> atlas = build_particle_atlas(c, s.realistic());
        if (!atlas) return false;
        r.particle_atlas = *atlas;
      }
      Result<Snapshot> shot = s.draw(c, r);
      EXPECT_TRUE(shot) << scene.name << ": " << shot.error().what;
      return bool(shot);
    });
  }

  void frames(const std::vector<testing::NamedSnapshot>& scenes) {
    ASSERT_TRUE(com_.ok);
    for (const testing::NamedSnapshot& scene : scenes) frame(scene);
  }

  Com com_;
};

TEST_F(D2DParity, EveryWeatherInBothStyles) { frames(testing::weather_snapshots()); }
TEST_F(D2DParity, EachPileKindAndTheLedges) { frames(testing::pile_snapshots()); }
TEST_F(D2DParity, TobboInEachAnimation) { frames(testing::mascot_snapshots()); }
TEST_F(D2DParity, EachCreatureScene) { frames(testing::creature_snapshots()); }
TEST_F(D2DParity, TheDecorations) { frames(testing::decoration_snapshots()); }
TEST_F(D2DParity, RestAndLockTexts) { frames(testing::rest_snapshots()); }

TEST_F(D2DParity, TheTourPages) {
  ASSERT_TRUE(com_.ok);
  const AtlasDescription atlas = std::get<AtlasDescription>(parse_atlas_description());
  Parity parity{int(kTourPageWidth), int(kTourPageHeight)};
  ASSERT_TRUE(parity.ready());
  WicPictureDecoder wic;
  // The pictures of each back end, made on its canvas once for all pages.
  TourPictures on_d2d, on_software;
  for (const testing::TourShot& shot : testing::tour_snapshots()) {
    const TourPaintInput input = testing::tour_snapshot_input(shot, &atlas);
    parity.check(std::string("tour-") + shot.name, [&](Canvas& c, bool d2d) {
      TourPictures& pictures = d2d ? on_d2d : on_software;
      pictures.load_for_page(shot.page, c, wic);
      std::vector<OnboardingButton> buttons;
      paint_onboarding_page(c, Transform::identity(), input, pictures, buttons);
      return !buttons.empty();
    });
  }
}

}  // namespace
}  // namespace velta
