// Rest mode's texts and their layer: the clock, date and sound texts in every language, and the column
// laid out on the recording canvas (padlock, clock with its pulsing seconds, date, pill, hint) with what is
// left out on small surfaces and without a text style.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/canvas/recording_canvas.h"
#include "core/draw/frame.h"
#include "core/draw/palettes/palettes.h"
#include "core/draw/rest_texts.h"

namespace velta {
namespace {

TEST(RestTexts, ClockAndSecondsHaveTwoDigitsAndStayInRange) {
  struct Case {
    int hour, minute, second;
    const char* clock;
    const char* seconds;
  };
  const Case cases[] = {
      {0, 0, 0, "00:00", ":00"},     {9, 5, 7, "09:05", ":07"},      {23, 59, 59, "23:59", ":59"},
      {24, 60, 60, "23:59", ":59"},  {-1, -5, -3, "00:00", ":00"},  {14, 30, 61, "14:30", ":59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clock_text(c.hour, c.minute), c.clock) << c.hour << ":" << c.minute;
    EXPECT_EQ(seconds_text(c.second), c.seconds) << c.second;
  }
}

TEST(RestTexts, DateInEveryLanguage) {
  // Wednesday the 4th of March, then Sunday the 31st of December.
  struct Case {
    Language language;
    const char* march;
    const char* december;
  };
  const Case cases[] = {
      {Language::Pt, "Quarta-feira, 4 de março", "Domingo, 31 de dezembro"},
      {Language::En, "Wednesday, March 4", "Sunday, December 31"},
      {Language::Es, "Miércoles, 4 de marzo", "Domingo, 31 de diciembre"},
      {Language::Ja, "3月4日 (水)", "12月31日 (日)"},
      {Language::De, "Mittwoch, 4. März", "Sonntag, 31. Dezember"},
      {Language::Fr, "Mercredi 4 mars", "Dimanche 31 décembre"},
      {Language::Ko, "3월 4일 (수)", "12월 31일 (일)"},
      {Language::Zh, "3月4日 星期三", "12月31日 星期日"},
      {Language::It, "Mercoledì, 4 marzo", "Domenica, 31 dicembre"},
      {Language::Ru, "Среда, 4 марта", "Воскресенье, 31 декабря"},
      {Language::Pl, "Środa, 4 marca", "Niedziela, 31 grudnia"},
      {Language::Tr, "4 Mart Çarşamba", "31 Aralık Pazar"},
      {Language::Nl, "Woensdag 4 maart", "Zondag 31 december"},
      {Language::Id, "Rabu, 4 Maret", "Minggu, 31 Desember"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_text(c.language, 3, 4, 3), c.march) << language_info(c.language).code;
    EXPECT_EQ(date_text(c.language, 0, 31, 12), c.december) << language_info(c.language).code;
  }
  // Out-of-range parts are clamped into range: Saturday, the 31st, December; Sunday, the 1st, January.
  EXPECT_EQ(date_text(Language::En, 9, 40, 13), "Saturday, December 31");
  EXPECT_EQ(date_text(Language::En, -2, 0, 0), "Sunday, January 1");
  EXPECT_EQ(date_text(Language::Ja, 6, 0, 99), "12月1日 (土)");
  // A language value out of range reads as Portuguese.
  EXPECT_EQ(date_text(static_cast<Language>(200), 1, 2, 2), "Segunda-feira, 2 de fevereiro");
}

TEST(RestTexts, NowPlayingFollowsTheSoundMode) {
  struct Case {
    bool on;
    SoundMode mode;
    LofiTrack track;
    const char* text;
  };
  const Case cases[] = {
      {false, SoundMode::Lofi, LofiTrack::Lofi1, ""},
      {true, SoundMode::Weather, LofiTrack::Lofi2, "♪ Match weather (auto)"},
      {true, SoundMode::Rain, LofiTrack::Sequence, "♪ Rain sound"},
      {true, SoundMode::Snow, LofiTrack::Sequence, "♪ Snow sound"},
      {true, SoundMode::Lofi, LofiTrack::Sequence, "♪ Lo-fi · Play all in sequence"},
      {true, SoundMode::Lofi, LofiTrack::Lofi3, "♪ Lo-fi · Lo-fi 3 — Coffee & Breeze"},
      {true, SoundMode::RainLofi, LofiTrack::Lofi1, "♪ Rain + Lo-fi · Lo-fi 1 — Rain on Window"},
      {true, SoundMode::SnowLofi, LofiTrack::Lofi2, "♪ Snow + Lo-fi · Lo-fi 2 — Night Snow"},
  };
  for (const Case& c : cases) {
    OptionValues s;
    s.sound_on = c.on;
    s.sound_mode = c.mode;
    s.lofi_track = c.track;
    EXPECT_EQ(now_playing_text(s, Language::En), c.text) << int(c.mode) << " " << int(c.track);
  }
  OptionValues s;
  s.sound_on = true;
  s.sound_mode = SoundMode::RainLofi;
  s.lofi_track = LofiTrack::Lofi2;
  EXPECT_EQ(now_playing_text(s, Language::Pt), "♪ Chuva + Lo-fi · Lo-fi 2 — Neve Noturna");
}

TEST(RestTexts, HintSaysHowToLeave) {
  EXPECT_EQ(rest_hint_text(Language::En, false), "Move mouse or click to return");
  EXPECT_EQ(rest_hint_text(Language::En, true), "Move mouse or press a key to unlock");
  EXPECT_EQ(rest_hint_text(Language::Pt, true), "Mexa o mouse ou tecle para desbloquear");

  OptionValues s;
  s.sound_on = true;
  s.sound_mode = SoundMode::Snow;
  const LocalTime now{2024, 3, 4, 3, 7, 8, 9};
  const RestTexts t = build_rest_texts(s, now, Language::En, true);
  EXPECT_EQ(t.clock, "07:08");
  EXPECT_EQ(t.seconds, ":09");
  EXPECT_EQ(t.date, "Wednesday, March 4");
  EXPECT_EQ(t.pill, "♪ Snow sound");
  EXPECT_EQ(t.hint, "Move mouse or press a key to unlock");
}

TEST(RestTexts, RewrittenInPlaceTheyEqualAFreshBuildAndKeepTheirRoom) {
  OptionValues s;
  s.sound_on = true;
  s.sound_mode = SoundMode::Lofi;
  RestTexts kept;
  const LocalTime times[] = {{2024, 12, 31, 2, 23, 59, 59}, {2025, 1, 1, 3, 0, 0, 0}, {2025, 5, 9, 5, 9, 5, 7}};
  for (const Language language : {Language::Pl, Language::Ja, Language::En}) {
    for (const LocalTime& now : times) {
      for (const bool lock : {false, true}) {
        update_rest_texts(kept, s, now, language, lock);
        const RestTexts fresh = build_rest_texts(s, now, language, lock);
        EXPECT_EQ(kept.clock, fresh.clock);
        EXPECT_EQ(kept.seconds, fresh.seconds);
        EXPECT_EQ(kept.date, fresh.date);
        EXPECT_EQ(kept.pill, fresh.pill);
        EXPECT_EQ(kept.hint, fresh.hint);
      }
    }
  }
  // Once grown, the same moment written again uses the room it has.
  const char* date = kept.date.data();
  update_rest_texts(kept, s, times[2], Language::En, true);
  EXPECT_EQ(kept.date.data(), date);
  s.sound_on = false;
  update_rest_texts(kept, s, times[2], Language::En, true);
  EXPECT_EQ(kept.pill, "");
}

TEST(RestTexts, ColumnUnitFollowsTheHeightBetweenItsLimits) {
  const struct {
    float height, unit;
  } cases[] = {{2160, 2}, {1640, 2}, {820, 1}, {600, 600.0f / 820}, {410, 0.5f}, {300, 0.5f}, {0, 0.5f},
               {NAN, 0.5f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(rest_text_scale(c.height), c.unit) << c.height;
}

TEST(RestTexts, CenteredTextIsScaledAboutItsCentre) {
  RecordingCanvas canvas;
  draw_centered_text(canvas, "12:00", kTextLarge, 500, 300, 800, 140, 2, {1, 1, 1, 1});
  ASSERT_EQ(canvas.records.size(), 3u);
  const DrawRecord& scale = canvas.records[0];
  EXPECT_EQ(scale.op, DrawOp::set_transform);
  EXPECT_EQ(scale.transform, (Transform{2, 0, 0, 2, -500, -300}));
  const DrawRecord& text = canvas.records[1];
  EXPECT_EQ(text.op, DrawOp::draw_text);
  // The box is w x h on screen: half of it before the doubling.
  EXPECT_FLOAT_EQ(text.rect.left, 300);
  EXPECT_FLOAT_EQ(text.rect.right, 700);
  EXPECT_FLOAT_EQ(text.rect.top, 265);
  EXPECT_FLOAT_EQ(text.rect.bottom, 335);
  EXPECT_EQ(text.text_style, kTextLarge);
  EXPECT_TRUE(canvas.records[2].transform.is_identity());

  // A scale below a quarter counts as a quarter; an empty text draws nothing.
  canvas.reset();
  draw_centered_text(canvas, "x", kTextSmall, 0, 0, 10, 10, 0.01f, {1, 1, 1, 1});
  EXPECT_FLOAT_EQ(canvas.records[0].transform.m11, 0.25f);
  EXPECT_FLOAT_EQ(canvas.records[1].rect.right, 20);
  canvas.reset();
  draw_centered_text(canvas, "", kTextSmall, 0, 0, 10, 10, 1, {1, 1, 1, 1});
  EXPECT_TRUE(canvas.records.empty());
}

// A rest-mode frame on the recording canvas.
struct Column {
  Column(float w = 1920, float h = 1080) {
    texts.clock = "14:05";
    texts.seconds = ":09";
    texts.date = "Wednesday, March 4";
    texts.hint = "Move mouse or click to return";
    frame.settings = &settings;
    frame.rest = &texts;
    frame.clock_shown = true;
    frame.text_opacity = 1;
    frame.width = w;
    frame.height = h;
  }
  void draw() {
    canvas.reset();
    draw_rest_texts(canvas, frame);
  }
  std::vector<DrawRecord> texts_drawn(const std::string& text) const {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : canvas.records)
      if (r.op == DrawOp::draw_text && r.text == text) out.push_back(r);
    return out;
  }
  // The centre of a text's box on screen (the box is drawn under a scale about that centre).
  static Point centre(const DrawRecord& r) { return {(r.rect.left + r.rect.right) / 2, (r.rect.top + r.rect.bottom) / 2}; }
  // The on-screen width of a text's box: its width times the scale in force.
  static float screen_width(const DrawRecord& r) { return r.rect.width() * r.transform.m11; }

  OptionValues settings;
  RestTexts texts;
  FrameScene frame;
  RecordingCanvas canvas;
};

TEST(RestTextsLayer, FullColumnTopToBottom) {
  Column c;
  c.texts.pill = "♪ Rain sound";
  c.draw();
  const float P = 1080.0f / 820;
  // Clock shadow and clock, seconds, date shadow and date, pill and its outline and text, hint and text.
  std::vector<std::string> order;
  for (const DrawRecord& r : c.canvas.records)
    if (r.op == DrawOp::draw_text) order.push_back(r.text);
  EXPECT_EQ(order, (std::vector<std::string>{"14:05", "14:05", ":09", "Wednesday, March 4", "Wednesday, March 4",
                                             "♪ Rain sound", "Move mouse or click to return"}));
  const auto clock = c.texts_drawn("14:05");
  ASSERT_EQ(clock.size(), 2u);
  // The shadow lies 2 P right and 3 P down of the clock, both centred 42 P below the column's top.
  EXPECT_NEAR(Column::centre(clock[1]).x, 960, 1e-3);
  EXPECT_NEAR(Column::centre(clock[1]).y, 0.23f * 1080 + 42 * P, 1e-3);
  EXPECT_NEAR(Column::centre(clock[0]).x - Column::centre(clock[1]).x, 2 * P, 1e-3);
  EXPECT_NEAR(Column::centre(clock[0]).y - Column::centre(clock[1]).y, 3 * P, 1e-3);
  EXPECT_NEAR(Column::screen_width(clock[1]), 0.8f * 1920, 1e-2);
  EXPECT_EQ(clock[1].colour, (Colour{0.97f, 0.98f, 1.0f, 0.96f}));
  EXPECT_EQ(clock[0].colour, (Colour{0.02f, 0.03f, 0.06f, 0.52f}));
  const auto seconds = c.texts_drawn(":09");
  ASSERT_EQ(seconds.size(), 1u);
  EXPECT_NEAR(Column::centre(seconds[0]).x, 960 + 178 * P, 1e-3);
  EXPECT_NEAR(seconds[0].transform.m11, 0.92f * P, 1e-5);
  // The date sits 108 P below the column's top.
  const auto date = c.texts_drawn("Wednesday, March 4");
  ASSERT_EQ(date.size(), 2u);
  EXPECT_NEAR(Column::centre(date[1]).y, 0.23f * 1080 + 108 * P, 1e-3);
  EXPECT_NEAR(Column::centre(date[0]).x, 961, 1e-3);
  // The pill 46 P further down, as wide as its text asks (12 characters).
  const auto pill = c.texts_drawn("♪ Rain sound");
  ASSERT_EQ(pill.size(), 1u);
  const float pill_centre = 0.23f * 1080 + 108 * P + 46 * P + 8 * P;
  EXPECT_NEAR(Column::centre(pill[0]).y, pill_centre, 1e-3);
  const float pw = (9.8f * 12 + 44) * P;
  EXPECT_NEAR(Column::screen_width(pill[0]), pw - 12 * P, 1e-2);
  const Rgb accent = backdrop_colours(c.settings).accent;
  EXPECT_EQ(pill[0].colour, (Colour{accent.r, accent.g, accent.b, 0.95f}));
  // The hint near the bottom.
  const auto hint = c.texts_drawn("Move mouse or click to return");
  ASSERT_EQ(hint.size(), 1u);
  EXPECT_NEAR(Column::centre(hint[0]).y, 0.89f * 1080, 1e-3);
  EXPECT_EQ(hint[0].colour, (Colour{0.85f, 0.90f, 0.97f, 0.84f}));
  // Two pill shapes (pill and hint) and the pill's outline; nothing left in a scaled transform.
  EXPECT_EQ(c.canvas.count(DrawOp::fill_rounded_rect), 2u);
  EXPECT_EQ(c.canvas.count(DrawOp::stroke_rounded_rect), 1u);
  EXPECT_TRUE(c.canvas.transform().is_identity());
}

TEST(RestTextsLayer, SmallSurfacesAndFaintColumnsShowNothing) {
  struct Case {
    float w, h, opacity;
    bool drawn;
  };
  const Case cases[] = {{1920, 159, 1, false}, {159, 1080, 1, false}, {160, 160, 1, true},
                        {1920, 1080, 0.02f, false}, {1920, 1080, 0.021f, true}, {1920, 1080, NAN, false}};
  for (const Case& k : cases) {
    Column c(k.w, k.h);
    c.frame.text_opacity = k.opacity;
    c.draw();
    EXPECT_EQ(!c.canvas.records.empty(), k.drawn) << k.w << "x" << k.h << " at " << k.opacity;
  }
  // Without texts, nothing either.
  Column c;
  c.frame.rest = nullptr;
  c.draw();
  EXPECT_TRUE(c.canvas.records.empty());
}

TEST(RestTextsLayer, AShortSurfaceShowsOnlyTheBackdrop) {
  // The whole frame on a surface 159 pixels high: the backdrop's bands and glow, no text, no pill.
  OptionValues settings;
  RestTexts texts{"14:05", ":09", "Wednesday", "", "Move mouse or click to return"};
  FrameScene frame;
  frame.settings = &settings;
  frame.rest = &texts;
  frame.clock_shown = true;
  frame.text_opacity = 1;
  frame.backdrop_opacity = 0.8f;
  frame.width = 1920;
  frame.height = 159;
  RecordingCanvas canvas;
  FrameResources resources;
  ASSERT_TRUE(draw_frame(canvas, resources, frame));
  EXPECT_EQ(canvas.count(DrawOp::fill_rect), 24u);
  EXPECT_EQ(canvas.count(DrawOp::draw_text), 0u);
  EXPECT_EQ(canvas.count(DrawOp::fill_rounded_rect), 0u);
  // 160 pixels: the texts are the last layer.
  frame.height = 160;
  canvas.reset();
  ASSERT_TRUE(draw_frame(canvas, resources, frame));
  EXPECT_EQ(canvas.records.back().op, DrawOp::set_transform);
  EXPECT_EQ(canvas.records[canvas.records.size() - 2].text, texts.hint);
}

TEST(RestTextsLayer, NarrowSurfaceShowsTheClockWithoutSeconds) {
  for (const float w : {479.0f, 480.0f}) {
    Column c(w, 800);
    c.draw();
    EXPECT_EQ(c.texts_drawn("14:05").size(), 2u) << w;
    EXPECT_EQ(c.texts_drawn(":09").size(), w >= 480 ? 1u : 0u) << w;
  }
}

TEST(RestTextsLayer, SecondsPulseBetweenHalfAndFullAlpha) {
  const float base = 0.86f;
  const struct {
    double time;
    float factor;
  } cases[] = {{0, 1}, {std::acos(0.0) / 2.4, 0.55f}, {std::acos(-1.0) / 2.4, 1}, {std::acos(0.5) / 2.4, 0.775f}};
  for (const auto& k : cases) {
    Column c;
    c.frame.time = k.time;
    c.frame.text_opacity = 0.5f;
    c.draw();
    const auto seconds = c.texts_drawn(":09");
    ASSERT_EQ(seconds.size(), 1u);
    EXPECT_NEAR(seconds[0].colour.a, k.factor * base * 0.5f, 1e-5) << k.time;
  }
  // The period is pi / 2.4, about 1.31 s.
  Column a, b;
  a.frame.time = 0.4;
  b.frame.time = 0.4 + std::acos(-1.0) / 2.4;
  a.draw();
  b.draw();
  EXPECT_NEAR(a.texts_drawn(":09")[0].colour.a, b.texts_drawn(":09")[0].colour.a, 1e-5);
}

TEST(RestTextsLayer, ALongHintIsCutToTheSurface) {
  Column c(1000, 820);  // P = 1
  c.texts.hint = std::string(300, 'x');
  c.draw();
  const DrawRecord* pill = nullptr;
  for (const DrawRecord& r : c.canvas.records)
    if (r.op == DrawOp::fill_rounded_rect) pill = &r;
  ASSERT_NE(pill, nullptr);
  EXPECT_NEAR(pill->rect.width(), 860, 1e-3);
  EXPECT_NEAR(pill->rect.height(), 30, 1e-3);
  EXPECT_FLOAT_EQ(pill->radius_x, 15);
  const auto hint = c.texts_drawn(c.texts.hint);
  ASSERT_EQ(hint.size(), 1u);
  EXPECT_NEAR(Column::screen_width(hint[0]), 860 - 12, 1e-3);
  // A short one is as wide as its characters ask: 8.4 per character and 44.
  c.texts.hint = "Ölçü";  // four characters, more bytes
  c.draw();
  for (const DrawRecord& r : c.canvas.records)
    if (r.op == DrawOp::fill_rounded_rect) pill = &r;
  EXPECT_NEAR(pill->rect.width(), 8.4f * 4 + 44, 1e-3);
}

TEST(RestTextsLayer, LockMovesTheColumnBelowAPadlock) {
  Column plain, locked;
  locked.frame.lock = true;
  plain.draw();
  locked.draw();
  const float P = 1080.0f / 820;
  const float shift = Column::centre(locked.texts_drawn("14:05")[1]).y - Column::centre(plain.texts_drawn("14:05")[1]).y;
  EXPECT_NEAR(shift, 56 * P, 1e-3);
  EXPECT_NEAR(Column::centre(locked.texts_drawn("Wednesday, March 4")[1]).y -
                  Column::centre(plain.texts_drawn("Wednesday, March 4")[1]).y,
              56 * P, 1e-3);
  // The padlock: sixteen lines of shackle and its two legs, the body filled and outlined, the keyhole.
  EXPECT_EQ(plain.canvas.count(DrawOp::line), 0u);
  ASSERT_EQ(locked.canvas.count(DrawOp::line), 18u);
  EXPECT_EQ(locked.canvas.count(DrawOp::stroke_rounded_rect), 1u);
  EXPECT_EQ(locked.canvas.count(DrawOp::fill_ellipse), 1u);
  const float z = 34 * P, y = 0.23f * 1080;
  const DrawRecord& first = locked.canvas.records[0];
  EXPECT_NEAR(first.points[0].x, 960 - 0.28f * z, 1e-3);
  EXPECT_NEAR(first.points[0].y, y - 0.14f * z, 1e-3);
  EXPECT_NEAR(first.width, 0.13f * z, 1e-4);
  const DrawRecord& top = locked.canvas.records[7];  // the eighth line ends at the shackle's top
  EXPECT_NEAR(top.points[1].x, 960, 1e-3);
  EXPECT_NEAR(top.points[1].y, y - 0.14f * z - 0.28f * z, 1e-3);
  const DrawRecord& leg = locked.canvas.records[17];
  EXPECT_NEAR(leg.points[1].y, y + 0.02f * z, 1e-3);
  for (const DrawRecord& r : locked.canvas.records) {
    if (r.op == DrawOp::fill_rounded_rect && r.rect.width() < 100) {
      EXPECT_NEAR(r.rect.top, y - 0.02f * z, 1e-3);
      EXPECT_NEAR(r.rect.bottom, y + 0.54f * z, 1e-3);
      EXPECT_NEAR(r.colour.a, 0.85f * 0.96f, 1e-5);
    }
    if (r.op == DrawOp::fill_ellipse) {
      EXPECT_NEAR(r.centre.y, y + 0.24f * z, 1e-3);
      EXPECT_NEAR(r.radius_x, 0.09f * z, 1e-4);
    }
  }
  // On the smallest surface the unit's floor keeps the padlock at 17 pixels.
  Column tiny(200, 200);
  tiny.frame.lock = true;
  tiny.draw();
  EXPECT_NEAR(tiny.canvas.records[0].width, 0.13f * 17, 1e-5);
}

TEST(RestTextsLayer, ClockSwitchedOffLeavesPadlockPillAndHint) {
  Column c;
  c.frame.clock_shown = false;
  c.frame.lock = true;
  c.texts.pill = "♪ Rain sound";
  c.draw();
  std::vector<std::string> order;
  for (const DrawRecord& r : c.canvas.records)
    if (r.op == DrawOp::draw_text) order.push_back(r.text);
  EXPECT_EQ(order, (std::vector<std::string>{"♪ Rain sound", "Move mouse or click to return"}));
  EXPECT_EQ(c.canvas.count(DrawOp::line), 18u);
  // The pill follows the padlock directly.
  const float P = 1080.0f / 820;
  EXPECT_NEAR(Column::centre(c.texts_drawn("♪ Rain sound")[0]).y, 0.23f * 1080 + 56 * P + 8 * P, 1e-3);
}

TEST(RestTextsLayer, AMissingTextStyleLeavesOutWhatNeedsIt) {
  {
    // Without the large style no clock, and the date stays at the column's top.
    Column c;
    c.canvas.missing_text_styles = {kTextLarge};
    c.draw();
    EXPECT_TRUE(c.texts_drawn("14:05").empty());
    EXPECT_TRUE(c.texts_drawn(":09").empty());
    ASSERT_EQ(c.texts_drawn("Wednesday, March 4").size(), 2u);
    EXPECT_NEAR(Column::centre(c.texts_drawn("Wednesday, March 4")[1]).y, 0.23f * 1080, 1e-3);
  }
  {
    // Without the medium one no seconds and no date.
    Column c;
    c.canvas.missing_text_styles = {kTextMedium};
    c.draw();
    EXPECT_EQ(c.texts_drawn("14:05").size(), 2u);
    EXPECT_TRUE(c.texts_drawn(":09").empty());
    EXPECT_TRUE(c.texts_drawn("Wednesday, March 4").empty());
  }
  {
    // Without the small one the pills are drawn empty.
    Column c;
    c.texts.pill = "♪ Rain sound";
    c.canvas.missing_text_styles = {kTextSmall};
    c.draw();
    EXPECT_TRUE(c.texts_drawn("♪ Rain sound").empty());
    EXPECT_TRUE(c.texts_drawn(c.texts.hint).empty());
    EXPECT_EQ(c.canvas.count(DrawOp::fill_rounded_rect), 2u);
  }
  {
    // No text at all: only the two pill shapes.
    Column c;
    c.texts.pill = "x";
    c.canvas.text_available = false;
    c.draw();
    EXPECT_EQ(c.canvas.count(DrawOp::draw_text), 0u);
    EXPECT_EQ(c.canvas.count(DrawOp::fill_rounded_rect), 2u);
  }
}

TEST(RestTextsLayer, OpacityScalesEveryColourAndStopsAtOne) {
  Column half, over;
  half.frame.text_opacity = 0.5f;
  half.frame.lock = true;
  over.frame.text_opacity = 3;
  half.draw();
  over.draw();
  EXPECT_NEAR(half.texts_drawn("14:05")[1].colour.a, 0.48f, 1e-6);
  EXPECT_NEAR(half.texts_drawn("Wednesday, March 4")[1].colour.a, 0.43f, 1e-6);
  EXPECT_NEAR(half.canvas.records[0].colour.a, 0.48f, 1e-6);  // the shackle in the clock's colour
  EXPECT_NEAR(over.texts_drawn("14:05")[1].colour.a, 0.96f, 1e-6);
}

}  // namespace
}  // namespace velta
