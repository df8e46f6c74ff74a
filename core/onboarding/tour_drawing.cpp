#include "core/onboarding/tour_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/onboarding/tour_texts.h"
#include "core/text/translate.h"
#include "core/util/embedded.h"

namespace velta {
namespace {

constexpr Colour rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

constexpr Colour kBackground = rgb(19, 24, 35);
constexpr Colour kCard = rgb(28, 36, 52);
constexpr Colour kCardHover = rgb(36, 46, 67);
constexpr Colour kCardSelected = rgb(30, 48, 84);
constexpr Colour kLine = rgb(44, 56, 78);
constexpr Colour kMuted = rgb(112, 126, 152);
constexpr Colour kBody = rgb(160, 174, 198);
constexpr Colour kWhite = rgb(244, 247, 252);
constexpr Colour kAccent = rgb(79, 139, 255);
constexpr Colour kAccentHover = rgb(104, 157, 255);
constexpr Colour kGreen = rgb(16, 125, 86);
constexpr Colour kGreenHover = rgb(52, 211, 153);
constexpr Colour kAmber = rgb(251, 191, 36);
constexpr Colour kRed = rgb(239, 68, 68);

constexpr TextAnchor kStart = TextAnchor::start;
constexpr TextAnchor kMid = TextAnchor::centre;

// The six text formats of the tour.
constexpr TextStyle kFormatA{11.5f, 600, kStart, kMid};
constexpr TextStyle kFormatB{28, 700, kStart, kStart};
constexpr TextStyle kFormatC{23, 700, kStart, kStart};
constexpr TextStyle kFormatD{14.5f, 400, kStart, kStart};
constexpr TextStyle kFormatE{12, 400, kStart, kStart};
constexpr TextStyle kFormatF{11, 700, kMid, kMid};

constexpr std::array<std::string_view, kTourBackdropCount> kBackdropFiles = {
    "wallpapers/01_chuva_neon.jpg",         "wallpapers/02_tempestade_eletrica.jpg",
    "wallpapers/03_inverno_dourado.jpg",    "wallpapers/04_neve_azul_gelo.jpg",
    "wallpapers/05_outono_sakura.jpg",      "wallpapers/06_outono_classico.jpg",
    "wallpapers/07_lago_carpas.jpg",        "wallpapers/08_aguas_vivas.jpg",
    "wallpapers/09_passaros_janela.jpg",    "wallpapers/10_borboletas_jardim.jpg",
    "wallpapers/11_gatinho_sapo.jpg",       "wallpapers/12_cardume_lofi.jpg",
};
constexpr std::uint8_t kGoldenWinter = 2;

Rect box(float x, float y, float w, float h) { return {x, y, x + w, y + h}; }

class Painter {
 public:
  Painter(Canvas& canvas, const TourPaintInput& input, const TourPictures& pictures,
          std::vector<OnboardingButton>& buttons)
      : c_(canvas), input_(input), pictures_(pictures), buttons_(buttons),
        language_(Language(input.choices.language < kLanguageCount ? input.choices.language : 0)),
        glyph_style_{12, 700} {}

  void paint();

 private:
  std::string_view label(TourLabel l) const { return tour_label(language_, l); }
  bool hovered(const OnboardingAction& a) const { return input_.hovered == a; }
  void add(const Rect& r, OnboardingAction a) {
    buttons_.push_back({r.left, r.top, r.width(), r.height(), a});
  }

  void text(std::string_view s, const TextStyle& style, const Rect& r, Colour colour) {
    if (!s.empty()) c_.draw_text(s, style, r, colour);
  }
  static TextStyle style(float size, std::uint16_t weight, TextAnchor h = kMid, TextAnchor v = kMid) {
    return {size, weight, h, v};
  }
  void choice(const Rect& r, float radius, bool selected, bool hover) {
    c_.fill_rounded_rect(r, radius, radius, selected ? kCardSelected : hover ? kCardHover : kCard);
  }
  void card_outline(const Rect& r, float radius, bool selected, bool hover) {
    if (selected) c_.stroke_rounded_rect(r, radius, radius, 2, kAccent);
    else c_.stroke_rounded_rect(r, radius, radius, 1, hover ? kMuted : kLine);
  }
  void pill(const Rect& r, std::string_view s, Colour colour) {
    const float radius = r.height() / 2;
    c_.fill_rounded_rect(r, radius, radius, colour);
    text(s, kFormatF, r, kWhite);
  }
  // A glyph as text where the font has it, else `shape` draws it.
  template <class Shape>
  void glyph(std::string_view g, const TextStyle& style, const Rect& r, Colour colour, Shape shape) {
    if (c_.has_glyphs(g, style)) c_.draw_text(g, style, r, colour);
    else shape();
  }
  void picture_card(const Rect& r, float radius, std::uint8_t backdrop);
  void corner_mask(const Rect& r, float radius);
  void hint_box(std::string_view hint);
  void mascot(float centre_x, float feet_y, float height, AnimationKind kind);
  void window_mockup(const Rect& r, bool flakes_in_front);
  // Glyphs drawn as shapes where the font lacks them.
  void cross(const Rect& r, float half, Colour colour);
  void check(const Rect& r, Colour colour);
  void sound_symbol(std::uint64_t i, const Rect& r, Colour colour);

  void title_bar(bool last);
  void footer();
  void language_grid();
  void welcome(const TourPageTexts& t);
  void demo(const TourPageTexts& t, std::uint8_t backdrop);
  void mascot_page(const TourPageTexts& t);
  void creatures(const TourPageTexts& t);
  void backdrops(const TourPageTexts& t);
  void sound(const TourPageTexts& t);
  void position(const TourPageTexts& t);

  Canvas& c_;
  const TourPaintInput& input_;
  const TourPictures& pictures_;
  std::vector<OnboardingButton>& buttons_;
  Language language_;
  TextStyle glyph_style_;  // the title bar's and the check box's glyphs
};

void Painter::corner_mask(const Rect& r, float radius) {
  // The picture is square-cornered; the background is painted back over what lies outside the
  // rounded rectangle, so the card shows rounded over the page.
  if (!(radius > 0)) return;
  constexpr int kSteps = 8;
  constexpr float kHalfPi = 1.5707964f;
  const struct {
    Point corner;
    Point centre;
    float start;
  } corners[] = {
      {{r.left, r.top}, {r.left + radius, r.top + radius}, 2 * kHalfPi},
      {{r.right, r.top}, {r.right - radius, r.top + radius}, 3 * kHalfPi},
      {{r.right, r.bottom}, {r.right - radius, r.bottom - radius}, 0},
      {{r.left, r.bottom}, {r.left + radius, r.bottom - radius}, kHalfPi},
  };
  for (const auto& k : corners) {
    std::array<Point, kSteps + 2> pts;
    pts[0] = k.corner;
    for (int i = 0; i <= kSteps; ++i) {
      const float a = k.start + kHalfPi * float(i) / kSteps;
      pts[std::size_t(i) + 1] = {k.centre.x + radius * std::cos(a), k.centre.y + radius * std::sin(a)};
    }
    c_.fill_polygon(pts, kBackground);
  }
}

void Painter::picture_card(const Rect& r, float radius, std::uint8_t backdrop) {
  const Image* picture = backdrop < kTourBackdropCount && pictures_.backdrops[backdrop] ? &pictures_.backdrops[backdrop]
                                                                                        : nullptr;
  if (picture) {
    const float pw = float(picture->width()), ph = float(picture->height());
    const float scale = std::max(r.width() / pw, r.height() / ph);
    const float sw = r.width() / scale, sh = r.height() / scale;
    const Rect source{(pw - sw) / 2, (ph - sh) / 2, (pw + sw) / 2, (ph + sh) / 2};
    c_.draw_image(*picture, r, source, 1);
    corner_mask(r, radius);
  } else {
    c_.fill_rounded_rect(r, radius, radius, kCard);
  }
  const GradientStop stops[] = {
      {0.0f, rgb(11, 15, 24, 0.08f)},
      {0.45f, rgb(11, 15, 24, 0.36f)},
      {1.0f, rgb(10, 14, 22, 0.9f)},
  };
  c_.fill_rounded_rect(r, radius, radius, Paint::linear({r.left, r.top}, {r.left, r.bottom}, stops));
  c_.stroke_rounded_rect(r, radius, radius, 1, kLine);
}

void Painter::hint_box(std::string_view hint) {
  if (hint.empty()) return;
  c_.fill_rounded_rect({40, 480, 780, 522}, 10, 10, kCard);
  text(hint, style(12.5f, 400), box(56, 486, 708, 30), kBody);
}

std::uint16_t cell_of(const AtlasDescription& atlas, AnimationKind kind, std::uint32_t tick) {
  const AtlasAnimation& anim = atlas_animation(atlas.animations, kind);
  if (!anim.ciclo.empty()) return anim.ciclo[(tick / 3) % anim.ciclo.size()];
  return anim.entrada.empty() ? 0 : anim.entrada.front();
}

void Painter::mascot(float centre_x, float feet_y, float height, AnimationKind kind) {
  if (!input_.atlas || !pictures_.atlas) return;
  const AtlasDescription& atlas = *input_.atlas;
  if (atlas.cell_width == 0 || atlas.cell_height == 0) return;
  const CellRect cell = atlas_cell_rect(atlas.cell_width, atlas.cell_height, atlas.colunas,
                                        cell_of(atlas, kind, input_.tick));
  const float width = height * float(cell.width) / float(cell.height);
  c_.draw_image(pictures_.atlas, {centre_x - width / 2, feet_y - height, centre_x + width / 2, feet_y},
                {float(cell.x), float(cell.y), float(cell.x + cell.width), float(cell.y + cell.height)}, 1);
}

void Painter::window_mockup(const Rect& r, bool flakes_in_front) {
  c_.fill_rounded_rect(r, 8, 8, rgb(14, 19, 29));
  const Rect inner{r.left + 28, r.top + 14, r.right - 28, r.bottom - 10};
  c_.fill_rounded_rect(inner, 6, 6, rgb(40, 52, 75));
  const float w = r.width();
  for (int i = 0; i < 7; ++i) {
    const Point p{r.left + 20 + (w - 40) / 6 * float(i), r.top + 18 + float((19 * i) % 46)};
    const bool inside = p.x >= inner.left && p.x <= inner.right && p.y >= inner.top && p.y <= inner.bottom;
    if (!flakes_in_front && inside) continue;
    c_.fill_ellipse(p, 3, 3, rgb(220, 236, 255, 0.92f));
  }
}

void Painter::cross(const Rect& r, float half, Colour colour) {
  const Point m{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  c_.draw_line({m.x - half, m.y - half}, {m.x + half, m.y + half}, 1.6f, colour);
  c_.draw_line({m.x - half, m.y + half}, {m.x + half, m.y - half}, 1.6f, colour);
}

void Painter::check(const Rect& r, Colour colour) {
  const float s = std::min(r.width(), r.height());
  const Point m{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  const Point pts[] = {{m.x - 0.3f * s, m.y + 0.02f * s}, {m.x - 0.08f * s, m.y + 0.24f * s},
                       {m.x + 0.3f * s, m.y - 0.22f * s}};
  c_.stroke_polyline(pts, false, std::max(1.8f, s * 0.1f), colour);
}

void Painter::sound_symbol(std::uint64_t i, const Rect& r, Colour colour) {
  const float x = r.left, y = r.top;  // a 44 x 44 box
  switch (i) {
    case 0: {  // a speaker, struck through
      const Point body[] = {{x + 8, y + 17}, {x + 15, y + 17}, {x + 24, y + 9},
                            {x + 24, y + 35}, {x + 15, y + 27}, {x + 8, y + 27}};
      c_.fill_polygon(body, colour);
      c_.draw_line({x + 29, y + 17}, {x + 37, y + 27}, 2.2f, colour);
      c_.draw_line({x + 29, y + 27}, {x + 37, y + 17}, 2.2f, colour);
      break;
    }
    case 1: {  // a cloud with rain
      c_.fill_ellipse({x + 17, y + 18}, 8, 8, colour);
      c_.fill_ellipse({x + 27, y + 15}, 9, 9, colour);
      c_.fill_rounded_rect({x + 7, y + 16, x + 37, y + 26}, 5, 5, colour);
      for (int k = 0; k < 3; ++k) {
        const float dx = x + 13 + float(k) * 9;
        c_.draw_line({dx, y + 30}, {dx - 3, y + 38}, 2.2f, colour);
      }
      break;
    }
    case 2: {  // headphones
      Point arc[13];
      for (int k = 0; k <= 12; ++k) {
        const float a = 3.1415927f + 3.1415927f * float(k) / 12;
        arc[k] = {x + 22 + 13 * std::cos(a), y + 25 + 13 * std::sin(a)};
      }
      c_.stroke_polyline(arc, false, 2.6f, colour);
      c_.fill_rounded_rect({x + 6, y + 23, x + 14, y + 37}, 3, 3, colour);
      c_.fill_rounded_rect({x + 30, y + 23, x + 38, y + 37}, 3, 3, colour);
      break;
    }
    default: {  // sparkles
      auto star = [&](float cx, float cy, float big, float small) {
        const Point pts[] = {{cx, cy - big}, {cx + small, cy - small}, {cx + big, cy}, {cx + small, cy + small},
                             {cx, cy + big}, {cx - small, cy + small}, {cx - big, cy}, {cx - small, cy - small}};
        c_.fill_polygon(pts, colour);
      };
      star(x + 18, y + 24, 13, 3.2f);
      star(x + 33, y + 11, 7, 1.8f);
      star(x + 34, y + 34, 5, 1.4f);
      break;
    }
  }
}

void Painter::title_bar(bool last) {
  if (pictures_.icon)
    c_.draw_image(pictures_.icon, {20, 13, 42, 35},
                  {0, 0, float(pictures_.icon.width()), float(pictures_.icon.height())}, 1);
  text(kTourWindowName, kFormatA, box(50, 12, 180, 24), kBody);
  if (!last) {
    const OnboardingAction skip{OnboardingActionKind::Finish, 0};
    const bool h = hovered(skip);
    if (h) c_.fill_rounded_rect({664, 11, 738, 37}, 13, 13, kCard);
    text(label(TourLabel::Skip), style(12, 600), box(664, 11, 74, 26), h ? kWhite : kMuted);
    add(box(664, 11, 74, 26), skip);
  }
  const OnboardingAction minimise{OnboardingActionKind::Minimise, 0};
  if (hovered(minimise)) c_.fill_rounded_rect({746, 10, 774, 38}, 14, 14, kCardHover);
  glyph(kTourMinimiseGlyph, glyph_style_, box(746, 10, 28, 28), kBody,
        [&] { c_.draw_line({755, 24}, {765, 24}, 1.6f, kBody); });
  add(box(746, 10, 28, 28), minimise);
  const OnboardingAction close{OnboardingActionKind::Close, 0};
  const bool h = hovered(close);
  if (h) c_.fill_rounded_rect({778, 10, 806, 38}, 14, 14, kRed);
  glyph(kTourCloseGlyph, glyph_style_, box(778, 10, 28, 28), h ? kWhite : kBody,
        [&] { cross(box(778, 10, 28, 28), 4.5f, h ? kWhite : kBody); });
  add(box(778, 10, 28, 28), close);
}

void Painter::footer() {
  const std::uint64_t page = input_.choices.page;
  c_.draw_line({24, 552}, {796, 552}, 1, kLine, LineStyle::plain);
  if (page > 0) {
    const OnboardingAction back{OnboardingActionKind::Back, 0};
    const Rect r = box(40, 567, 126, 38);
    choice(r, 19, false, hovered(back));
    text(label(TourLabel::Back), style(13.5f, 600), r, kBody);
    add(r, back);
  }
  constexpr float kDot = 8, kCurrent = 22, kGap = 7;
  const float total = kCurrent + kDot * float(kTourPageCount - 1) + kGap * float(kTourPageCount - 1);
  float x = 410 - total / 2;
  for (std::uint64_t i = 0; i < kTourPageCount; ++i) {
    const float w = i == page ? kCurrent : kDot;
    const Colour colour = i == page ? kAccent : i < page ? with_alpha_scaled(kAccent, 0.45f) : kLine;
    c_.fill_rounded_rect({x, 582, x + w, 590}, 4, 4, colour);
    add({x - 2, 574, x + w + 2, 598}, {OnboardingActionKind::GoToPage, i});
    x += w + kGap;
  }
  const OnboardingAction next{OnboardingActionKind::Next, 0};
  const bool h = hovered(next);
  const bool last = page >= kTourLastPage;
  const Rect r = box(608, 567, 172, 38);
  const Colour fill = last ? (h ? kGreenHover : kGreen) : (h ? kAccentHover : kAccent);
  c_.fill_rounded_rect(r, 19, 19, fill);
  const TourLabel l = last ? TourLabel::StartUsing : page == 1 ? TourLabel::ShowMe : TourLabel::Next;
  text(label(l), style(14, 700), r, kWhite);
  add(r, next);
}

void Painter::language_grid() {
  const TourPageTexts t = tour_page_texts(language_, 0);
  text(t.title, style(24, 700), box(40, 56, 740, 34), kWhite);
  text(t.body, style(14, 400), box(60, 92, 700, 24), kBody);
  const auto cells = tour_language_cells();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const float x = (i < 12 ? 60.0f : 179.0f) + float(i % 3) * 238;
    const float y = 136 + float(i / 3) * 74;
    const OnboardingAction a{OnboardingActionKind::Language, i};
    const bool selected = cells[i].language == input_.choices.language;
    const Rect r = box(x, y, 224, 60);
    choice(r, 12, selected, hovered(a));
    c_.fill_rounded_rect(box(x + 12, y + 17, 38, 26), 7, 7, selected ? kAccent : kCardHover);
    text(cells[i].region, style(11.5f, 700), box(x + 12, y + 17, 38, 26), kWhite);
    text(cells[i].name, style(14.5f, 600, kStart, kMid), box(x + 60, y + 12, 154, 36), kWhite);
    add(r, a);
  }
}

void Painter::welcome(const TourPageTexts& t) {
  picture_card(box(40, 62, 740, 454), 18, kGoldenWinter);
  mascot(672, 476, 146, AnimationKind::Sled);
  pill(box(72, 294, 126, 26), t.eyebrow, kAccent);
  text(t.title, kFormatB, box(72, 330, 520, 44), kWhite);
  text(t.body, kFormatD, box(72, 384, 520, 96), kBody);
}

void Painter::demo(const TourPageTexts& t, std::uint8_t backdrop) {
  picture_card(box(40, 62, 740, 404), 18, backdrop);
  pill(box(64, 84, 76, 26), t.eyebrow, kCardSelected);
  pill(box(664, 84, 94, 26), kTourLiveLabel, with_alpha_scaled(kGreen, (input_.tick & 8) ? 0.45f : 1.0f));
  text(t.title, kFormatB, box(64, 344, 680, 42), kWhite);
  text(t.body, kFormatD, box(64, 392, 680, 58), kBody);
  hint_box(t.hint);
}

void Painter::mascot_page(const TourPageTexts& t) {
  picture_card(box(40, 62, 740, 404), 18, kGoldenWinter);
  for (int i = 0; i < 15; ++i) {
    const Point p{68 + float(i) * 48.857143f, i % 2 == 0 ? 78.0f : 83.0f};
    const bool dim = (std::uint32_t(i) + input_.tick / 5) % 3 == 0;
    c_.fill_ellipse(p, 4.5f, 5.5f, dim ? rgb(180, 140, 80, 0.45f) : rgb(255, 224, 145, 0.95f));
  }
  mascot(670, 434, 140, AnimationKind::Shovel);
  pill(box(64, 90, 128, 26), t.eyebrow, kAmber);
  text(t.title, kFormatC, box(64, 340, 540, 40), kWhite);
  text(t.body, kFormatD, box(64, 386, 540, 62), kBody);
  hint_box(t.hint);
}

void Painter::creatures(const TourPageTexts& t) {
  text(t.eyebrow, kFormatA, box(40, 52, 740, 20), kAccent);
  text(t.title, kFormatC, box(40, 72, 740, 34), kWhite);
  text(t.body, kFormatE, box(40, 108, 740, 34), kBody);
  for (std::uint64_t i = 0; i < 6; ++i) {
    const float x = 40 + float(i % 3) * 252, y = 154 + float(i / 3) * 168;
    const Rect r = box(x, y, 236, 152);
    const OnboardingAction a{OnboardingActionKind::Creature, i};
    const bool selected = input_.choices.creature == i + 1;
    picture_card(r, 14, std::uint8_t(6 + i));
    card_outline(r, 14, selected, hovered(a));
    if (selected) {
      const Rect badge = box(x + 198, y + 10, 26, 24);
      c_.fill_rounded_rect(badge, 12, 12, kAccent);
      glyph(kTourCheckGlyph, kFormatF, badge, kWhite, [&] { check(badge, kWhite); });
    }
    // The captions are the catalogue's creature names (texts 38..43).
    text(translate(language_, TextId(38 + i)), style(14.5f, 700, kStart, kMid), box(x + 12, y + 114, 212, 28), kWhite);
    add(r, a);
  }
  hint_box(t.hint);
}

void Painter::backdrops(const TourPageTexts& t) {
  text(t.eyebrow, kFormatA, box(40, 52, 740, 20), kAccent);
  text(t.title, kFormatC, box(40, 72, 740, 32), kWhite);
  text(t.body, kFormatE, box(40, 106, 740, 26), kBody);
  const TextStyle button_text = style(13, 600);
  const OnboardingAction keep{OnboardingActionKind::KeepWallpaper, 0};
  const Rect keep_rect = box(40, 140, 362, 42);
  choice(keep_rect, 10, input_.choices.wallpaper == 0, hovered(keep));
  text(label(TourLabel::KeepWallpaper), button_text, keep_rect, kWhite);
  add(keep_rect, keep);
  const OnboardingAction automatic{OnboardingActionKind::AutomaticWallpaper, 0};
  const Rect auto_rect = box(418, 140, 362, 42);
  choice(auto_rect, 10, input_.choices.wallpaper == 1, hovered(automatic));
  text(translate(language_, 143), button_text, auto_rect, kWhite);
  add(auto_rect, automatic);
  for (std::uint64_t i = 0; i < kTourBackdropCount; ++i) {
    const float x = 40 + float(i % 4) * 188, y = 196 + float(i / 4) * 105;
    const Rect r = box(x, y, 175, 92);
    const OnboardingAction a{OnboardingActionKind::Backdrop, i};
    picture_card(r, 10, std::uint8_t(i));
    card_outline(r, 10, input_.choices.wallpaper == i + 2, hovered(a));
    text(translate(language_, TextId(144 + i)), style(11.5f, 600, kStart, kMid), box(x + 8, y + 66, 159, 20), kWhite);
    add(r, a);
  }
  // This page's hint is left out: the automatic button says it already.
}

void Painter::sound(const TourPageTexts& t) {
  text(t.eyebrow, kFormatA, box(40, 56, 740, 20), kAccent);
  text(t.title, kFormatC, box(40, 78, 740, 34), kWhite);
  text(t.body, kFormatD, box(40, 114, 740, 38), kBody);
  constexpr TourLabel kLabels[] = {TourLabel::SoundQuiet, TourLabel::SoundWeather, TourLabel::SoundLofi,
                                   TourLabel::SoundMix};
  for (std::uint64_t i = 0; i < 4; ++i) {
    const float x = i % 2 == 0 ? 40.0f : 420.0f, y = 178 + float(i / 2) * 156;
    const Rect r = box(x, y, 360, 136);
    const OnboardingAction a{OnboardingActionKind::Sound, i};
    choice(r, 14, input_.choices.sound == i, hovered(a));
    sound_symbol(i, box(x + 18, y + 18, 44, 44), kAccent);
    text(label(kLabels[i]), style(15, 600, kStart, kMid), box(x + 22, y + 70, 316, 48), kWhite);
    add(r, a);
  }
  hint_box(t.hint);
}

void Painter::position(const TourPageTexts& t) {
  text(t.eyebrow, kFormatA, box(40, 56, 740, 20), kAccent);
  text(t.title, kFormatC, box(40, 78, 740, 34), kWhite);
  text(t.body, kFormatD, box(40, 114, 740, 34), kBody);
  const TextStyle heading = style(16, 700, kStart, kMid);
  // Above all windows carries 1 and desktop only 0: the action inverts the lowest bit.
  const OnboardingAction above{OnboardingActionKind::Position, 1};
  const Rect left = box(40, 174, 360, 240);
  const bool above_selected = input_.choices.position == 0;
  choice(left, 16, above_selected, hovered(above));
  card_outline(left, 16, above_selected, hovered(above));
  pill(box(60, 192, 116, 24), label(TourLabel::Recommended), kGreen);
  window_mockup(box(60, 228, 320, 82), true);
  text(label(TourLabel::AboveAll), heading, box(60, 318, 320, 28), kWhite);
  text(label(TourLabel::AboveAllText), kFormatE, box(60, 350, 320, 54), kBody);
  add(left, above);

  const OnboardingAction desktop{OnboardingActionKind::Position, 0};
  const Rect right = box(420, 174, 360, 240);
  const bool desktop_selected = input_.choices.position == 1;
  choice(right, 16, desktop_selected, hovered(desktop));
  card_outline(right, 16, desktop_selected, hovered(desktop));
  window_mockup(box(440, 228, 320, 82), false);
  text(label(TourLabel::DesktopOnly), heading, box(440, 318, 320, 28), kWhite);
  text(label(TourLabel::DesktopOnlyText), kFormatE, box(440, 350, 320, 54), kBody);
  add(right, desktop);

  const OnboardingAction start{OnboardingActionKind::StartWithSystem, 0};
  const bool on = input_.choices.start_with_system;
  const Rect r = box(40, 438, 740, 42);
  choice(r, 10, on, hovered(start));
  c_.fill_rounded_rect({54, 449, 74, 469}, 5, 5, on ? kAccent : kCardHover);
  if (on) glyph(kTourCheckGlyph, style(13, 700), {54, 449, 74, 469}, kWhite, [&] { check({54, 449, 74, 469}, kWhite); });
  text(label(TourLabel::StartWithSystem), style(13.5f, 600, kStart, kMid), box(84, 443, 684, 32), kWhite);
  add(r, start);
  hint_box(t.hint);
}

void Painter::paint() {
  buttons_.clear();
  const std::uint64_t page = input_.choices.page;
  const auto kind = onboarding_page_kind(page);
  c_.clear(kBackground);
  title_bar(page >= kTourLastPage);
  if (kind) {
    const TourPageTexts t = tour_page_texts(language_, page);
    switch (kind->kind) {
      case kTourKindLanguages: language_grid(); break;
      case kTourKindWelcome: welcome(t); break;
      case kTourKindMascot: mascot_page(t); break;
      case kTourKindCreatures: creatures(t); break;
      case kTourKindBackdrops: backdrops(t); break;
      case kTourKindSound: sound(t); break;
      case kTourKindPosition: position(t); break;
      default:
        if (kind->kind < kTourBackdropCount) demo(t, kind->kind);
        break;
    }
  }
  footer();
  c_.stroke_rounded_rect({0.5f, 0.5f, 819.5f, 619.5f}, 12, 12, 1, kLine);
}

}  // namespace

std::string_view tour_backdrop_file(std::size_t index) {
  return index < kBackdropFiles.size() ? kBackdropFiles[index] : std::string_view();
}

std::vector<std::uint8_t> tour_page_backdrops(std::uint64_t page) {
  const auto kind = onboarding_page_kind(page);
  if (!kind) return {};
  if (kind->kind < kTourBackdropCount) return {kind->kind};
  switch (kind->kind) {
    case kTourKindWelcome:
    case kTourKindMascot: return {kGoldenWinter};
    case kTourKindCreatures: return {6, 7, 8, 9, 10, 11};
    case kTourKindBackdrops: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    default: return {};
  }
}

void TourPictures::load_for_page(std::uint64_t page, Canvas& canvas, PictureDecoder& decoder) {
  auto image_of = [&](ConstPixels pixels) -> Image {
    Result<Image> made = canvas.create_image(pixels);
    return made ? *made : Image();
  };
  if (!tried_icons) {
    tried_icons = true;
    if (Result<Surface> s = decoder.decode(embedded_file("icon/velta.png"))) icon = image_of(s->pixels());
    if (Result<Surface> s = decoder.decode(embedded_file("tobbo/atlas.png"))) atlas = image_of(s->pixels());
  }
  for (std::uint8_t i : tour_page_backdrops(page)) {
    if (tried[i]) continue;
    tried[i] = true;
    if (Result<Surface> decoded = decoder.decode(embedded_file(kBackdropFiles[i]))) backdrops[i] = image_of(decoded->pixels());
  }
}

TourBackEnd choose_tour_back_end(PresentPath renderer_path) {
  return renderer_path == PresentPath::Composition ? TourBackEnd::Direct2D : TourBackEnd::Software;
}

const char* tour_back_end_name(TourBackEnd back_end) {
  return back_end == TourBackEnd::Direct2D ? "Direct2D" : "software canvas";
}

std::uint16_t tour_mascot_cell(const AtlasDescription& atlas, AnimationKind kind, std::uint32_t tick) {
  return cell_of(atlas, kind, tick);
}

void paint_onboarding_page(Canvas& canvas, const Transform& base, const TourPaintInput& input,
                           const TourPictures& pictures, std::vector<OnboardingButton>& buttons) {
  canvas.set_transform(base);
  Painter(canvas, input, pictures, buttons).paint();
}

}  // namespace velta
