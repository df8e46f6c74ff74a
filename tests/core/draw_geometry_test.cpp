#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "core/canvas/flatten.h"
#include "core/canvas/geometry.h"
#include "core/canvas/text_layout.h"

namespace velta {
namespace {

constexpr float kPi = 3.14159265f;

void expect_point(Point got, Point want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4) << what;
}

TEST(Transform, RotationScaleAndComposition) {
  // The rotation matrix about (x, y): (cos a, sin a, -sin a, cos a, x - x cos a + y sin a, y - x sin a - y cos a).
  const Transform r = Transform::rotation(0.7f, {10, 20});
  EXPECT_NEAR(r.m11, std::cos(0.7f), 1e-6);
  EXPECT_NEAR(r.m12, std::sin(0.7f), 1e-6);
  EXPECT_NEAR(r.m21, -std::sin(0.7f), 1e-6);
  EXPECT_NEAR(r.dx, 10 - 10 * std::cos(0.7f) + 20 * std::sin(0.7f), 1e-4);
  EXPECT_NEAR(r.dy, 20 - 10 * std::sin(0.7f) - 20 * std::cos(0.7f), 1e-4);
  expect_point(r.apply({10, 20}), {10, 20}, "the centre stays");
  // A quarter turn on screen (y down) takes +x to +y.
  expect_point(Transform::rotation(kPi / 2).apply({1, 0}), {0, 1}, "quarter turn");
  expect_point(Transform::scale(2, 3, {1, 1}).apply({2, 2}), {3, 4}, "scale about a point");
  // `then` applies the left transform first.
  const Transform t = Transform::translation(5, 0).then(Transform::scale(2, 2));
  expect_point(t.apply({1, 1}), {12, 2}, "translate, then scale");
  // Inverse undoes; a singular matrix has none.
  Transform inv;
  ASSERT_TRUE(r.then(t).invert(inv));
  expect_point(inv.apply(r.then(t).apply({3, -7})), {3, -7}, "inverse");
  EXPECT_FALSE(Transform({1, 2, 2, 4, 0, 0}).invert(inv));
  EXPECT_NEAR(Transform::scale(3, 0.5f).max_scale(), 3, 1e-5);
  EXPECT_NEAR(r.max_scale(), 1, 1e-5);
  EXPECT_TRUE(Transform::scale(2, 3).is_axis_aligned());
  EXPECT_FALSE(r.is_axis_aligned());
}

TEST(Flatten, CurvesKeepTheirAreaAndOrientation) {
  EXPECT_EQ(circle_segments(0), 8);
  EXPECT_LE(circle_segments(5), circle_segments(50));
  EXPECT_EQ(circle_segments(1e9f), 512);
  EXPECT_EQ(circle_segments(37) % 4, 0);
  const struct {
    float rx, ry, scale;
  } ellipses[] = {{1, 1, 1}, {10, 4, 1}, {200, 200, 1}, {3, 3, 20}};
  for (const auto& e : ellipses) {
    PolygonSet set;
    append_ellipse(set, {0, 0}, e.rx, e.ry, e.scale);
    ASSERT_EQ(set.count(), 1u);
    const double area = signed_area2(set.polygon(0)) / 2;
    EXPECT_NEAR(area, kPi * e.rx * e.ry, kPi * e.rx * e.ry * 1e-3) << e.rx << " x " << e.ry;
  }
  PolygonSet hole;
  append_ellipse(hole, {0, 0}, 5, 5, 1, true);
  EXPECT_LT(signed_area2(hole.polygon(0)), 0);
  PolygonSet none;
  append_ellipse(none, {0, 0}, 0, 5, 1);
  append_ellipse(none, {NAN, 0}, 5, 5, 1);
  append_rounded_rect(none, {0, 0, 0, 5}, 1, 1, 1);
  EXPECT_EQ(none.count(), 0u);
  // A rounded rectangle given with its corners swapped is the same rectangle.
  PolygonSet rr;
  append_rounded_rect(rr, {40, 30, 0, 0}, 5, 5, 1);
  EXPECT_NEAR(signed_area2(rr.polygon(0)) / 2, 1200 - (4 - kPi) * 25, 1);
}

TEST(Flatten, StrokeOutlines) {
  // Round: one capsule per segment, area 2 r l + pi r^2.
  PolygonSet cap;
  const Point seg[] = {{0, 0}, {10, 0}};
  append_stroke(cap, seg, false, 4, LineStyle::round, 1);
  ASSERT_EQ(cap.count(), 1u);
  EXPECT_NEAR(signed_area2(cap.polygon(0)) / 2, 40 + kPi * 4, 0.2);
  // Plain: a quad per segment and a mitred join per inner corner, all positively oriented.
  PolygonSet plain;
  const Point corner[] = {{0, 0}, {10, 0}, {10, 10}};
  append_stroke(plain, corner, false, 2, LineStyle::plain, 1);
  ASSERT_EQ(plain.count(), 3u);
  double total = 0;
  for (std::size_t i = 0; i < plain.count(); ++i) {
    EXPECT_GT(signed_area2(plain.polygon(i)), 0) << i;
    total += signed_area2(plain.polygon(i)) / 2;
  }
  EXPECT_NEAR(total, 20 + 20 + 1, 1e-3) << "two quads and the square miter wedge";
  // A closed square stroke has four joins; repeated points are ignored.
  PolygonSet closed;
  const Point square[] = {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  append_stroke(closed, square, true, 2, LineStyle::plain, 1);
  EXPECT_EQ(closed.count(), 8u);
  // A hairpin beyond the miter limit is bevelled: the join stays near the corner.
  PolygonSet pin;
  const Point hairpin[] = {{0, 0}, {100, 0}, {0, 1}};
  append_stroke(pin, hairpin, false, 2, LineStyle::plain, 1);
  for (Point p : pin.points) EXPECT_LT(p.x, 102);
  // Ring outlines: outer minus inner.
  PolygonSet ring;
  append_ellipse_outline(ring, {0, 0}, 10, 10, 2, 1);
  ASSERT_EQ(ring.count(), 2u);
  EXPECT_NEAR((signed_area2(ring.polygon(0)) + signed_area2(ring.polygon(1))) / 2, kPi * (121 - 81), 0.5);
  PolygonSet thick;
  append_ellipse_outline(thick, {0, 0}, 1, 1, 4, 1);
  EXPECT_EQ(thick.count(), 1u) << "no hole when the stroke is wider than the ellipse";
  // Nothing for no width, no points or non-finite points.
  PolygonSet empty;
  append_stroke(empty, seg, false, 0, LineStyle::round, 1);
  append_stroke(empty, {}, false, 2, LineStyle::round, 1);
  const Point bad[] = {{0, 0}, {INFINITY, 0}};
  append_stroke(empty, bad, false, 2, LineStyle::round, 1);
  EXPECT_EQ(empty.count(), 0u);
}

TEST(TextLayout, DecodesUtf8) {
  EXPECT_EQ(utf8_to_code_points("a\xC3\xA9\xE2\x9C\x93\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE9, 0x2713, 0x1F600}));
  const struct {
    const char* bytes;
    std::u32string want;
  } bad[] = {
      {"\xFF" "a", {0xFFFD, U'a'}},            // not a lead byte
      {"\xC3" "a", {0xFFFD, U'a'}},            // missing continuation
      {"\xC0\xAF", {0xFFFD}},                  // overlong
      {"\xED\xA0\x80", {0xFFFD}},              // surrogate
      {"\xF4\x90\x80\x80", {0xFFFD}},          // beyond U+10FFFF
      {"\xE2\x9C", {0xFFFD}},                  // cut short
  };
  for (const auto& b : bad) EXPECT_EQ(utf8_to_code_points(b.bytes), b.want) << b.bytes;
}

TEST(TextLayout, WrapsGreedilyAtSpacesAndCutsWordsTooWideForTheLine) {
  const auto width = [](std::string_view s) { return float(s.size()); };  // one unit per byte
  const struct {
    const char* text;
    float max;
    std::vector<std::string> lines;
  } cases[] = {
      {"one two three", 100, {"one two three"}},
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 3, {"one", "two", "thr", "ee"}},
      {"one two three", 5, {"one", "two", "three"}},
      {"  lead  and  trail  ", 9, {"lead  and", "trail"}},
      {"averyveryverylongword x", 5, {"avery", "veryv", "erylo", "ngwor", "d x"}},
      {"ab", 0, {"a", "b"}},
      {"line\nbreak", 100, {"line", "break"}},
      {"a\r\n\nb", 100, {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    const auto got = wrap_lines(c.text, c.max, width);
    std::vector<std::string> lines(got.begin(), got.end());
    EXPECT_EQ(lines, c.lines) << c.text << " in " << c.max;
  }
}

// One unit per character, whatever its bytes.
float characters(std::string_view s) { return float(utf8_to_code_points(s).size()); }

TEST(TextLayout, BreaksBetweenIdeographsAndKanaButNotBeforeClosingMarks) {
  const struct {
    const char* text;
    float max;
    std::vector<std::string> lines;
  } cases[] = {
      {"日本語のテキスト", 3, {"日本語", "のテキ", "スト"}},
      // A stop, a comma, a closing bracket, a small kana and the long vowel mark stay on the line before.
      {"あいう。えお", 3, {"あい", "う。え", "お"}},
      {"あい、うえ", 2, {"あ", "い、", "うえ"}},
      {"「ねこ」だ", 3, {"「ね", "こ」だ"}},
      {"ちょっと", 3, {"ちょっ", "と"}},
      {"コーヒー", 2, {"コー", "ヒー"}},
      // An opening bracket stays with what follows it.
      {"ab「cd」", 4, {"ab", "「cd」"}},
      // Latin words inside CJK text break at their edges, not inside.
      {"音楽Lo-fiです", 6, {"音楽", "Lo-fiで", "す"}},
      {"简体中文界面", 4, {"简体中文", "界面"}},
      // Korean wraps at its spaces.
      {"한국어 텍스트", 4, {"한국어", "텍스트"}},
      {"Snow, rain", 100, {"Snow, rain"}},
  };
  for (const auto& c : cases) {
    const auto got = wrap_lines(c.text, c.max, characters);
    std::vector<std::string> lines(got.begin(), got.end());
    EXPECT_EQ(lines, c.lines) << c.text << " in " << c.max;
  }
  EXPECT_TRUE(line_break_between(U'日', U'本'));
  EXPECT_TRUE(line_break_between(U'a', U'日'));
  EXPECT_FALSE(line_break_between(U'日', U'。'));
  EXPECT_FALSE(line_break_between(U'「', U'日'));
  EXPECT_FALSE(line_break_between(U'a', U'b'));
  EXPECT_FALSE(line_break_between(U'한', U'국'));
}

TEST(TextLayout, SplitsTextIntoRunsOfTheFirstFaceThatHasThem) {
  // Face 0 has ASCII, face 1 ASCII and kana, face 2 ideographs; none has U+2603.
  const auto has = [](std::size_t face, char32_t c) {
    switch (face) {
      case 0: return c < 0x80;
      case 1: return c < 0x80 || (c >= 0x3040 && c <= 0x30FF);
      default: return c >= 0x4E00 && c <= 0x9FFF;
    }
  };
  std::vector<FontRun> runs;
  const std::u32string text = U"ab ねこ 日本\u2603x\n";
  split_font_runs(text, 3, has, runs);
  const std::vector<std::tuple<std::size_t, std::size_t, int>> want = {
      {0, 3, 0}, {3, 6, 1}, {6, 8, 2}, {8, 9, -1}, {9, 10, 0}, {10, 11, -1}};
  ASSERT_EQ(runs.size(), want.size());
  for (std::size_t i = 0; i < runs.size(); ++i)
    EXPECT_EQ(std::make_tuple(runs[i].begin, runs[i].end, runs[i].face), want[i]) << i;
  // The snowman is missing; the line feed is no character to draw.
  EXPECT_EQ(missing_in_runs(text, runs), 1u);
  split_font_runs(U"", 3, has, runs);
  EXPECT_TRUE(runs.empty());
  split_font_runs(U"abc", 0, has, runs);
  EXPECT_EQ(missing_in_runs(U"abc", runs), 3u);
}

}  // namespace
}  // namespace velta
