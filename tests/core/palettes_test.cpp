#include <gtest/gtest.h>

#include <string>

#include "core/draw/palettes/palettes.h"

namespace velta {
namespace {

std::string text(Colour c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}
std::string text(Rgb c) { return text(with_alpha(c, 1)); }

OptionValues settings_with(WeatherKind weather, AnimalKind animals = AnimalKind::Off) {
  OptionValues s;
  s.weather = weather;
  s.animals = animals;
  return s;
}

TEST(Palettes, BackdropByCreatureFirstThenWeatherAndPalette) {
  struct Case {
    const char* name;
    OptionValues settings;
    BackdropColours expected;
  };
  auto with = [](WeatherKind w, AnimalKind a, auto change) {
    OptionValues s = settings_with(w, a);
    change(s);
    return s;
  };
  auto same = [](OptionValues&) {};
  const BackdropColours koi{{0.03f, 0.06f, 0.09f}, {0.02f, 0.04f, 0.06f}, {0.56f, 0.90f, 0.84f}};
  const BackdropColours deep{{0.02f, 0.04f, 0.11f}, {0.01f, 0.02f, 0.07f}, {0.42f, 0.88f, 1.0f}};
  const BackdropColours garden{{0.06f, 0.05f, 0.10f}, {0.03f, 0.03f, 0.06f}, {0.98f, 0.78f, 0.86f}};
  const BackdropColours neon_rain{{0.04f, 0.02f, 0.10f}, {0.01f, 0.01f, 0.05f}, {0.36f, 0.92f, 1.0f}};
  const BackdropColours rain{{0.03f, 0.05f, 0.10f}, {0.01f, 0.02f, 0.05f}, {0.62f, 0.82f, 0.98f}};
  const BackdropColours storm{{0.03f, 0.04f, 0.09f}, {0.01f, 0.02f, 0.05f}, {0.68f, 0.80f, 1.0f}};
  const BackdropColours snow{{0.03f, 0.06f, 0.12f}, {0.01f, 0.03f, 0.07f}, {0.76f, 0.90f, 1.0f}};
  const BackdropColours autumn{{0.07f, 0.05f, 0.04f}, {0.03f, 0.02f, 0.02f}, {0.98f, 0.72f, 0.44f}};
  const Case cases[] = {
      {"koi ignores the snow", with(WeatherKind::Snow, AnimalKind::Koi, same), koi},
      {"kitten", with(WeatherKind::Storm, AnimalKind::Kitten, same), koi},
      {"jellyfish", with(WeatherKind::Autumn, AnimalKind::Jellyfish, same), deep},
      {"neon school", with(WeatherKind::Off, AnimalKind::NeonSchool, same), deep},
      {"songbirds", with(WeatherKind::LightRain, AnimalKind::Songbirds, same), garden},
      {"butterflies", with(WeatherKind::Starfall, AnimalKind::Butterflies, same), garden},
      {"weather off", settings_with(WeatherKind::Off),
       {{0.04f, 0.05f, 0.09f}, {0.02f, 0.02f, 0.05f}, {0.76f, 0.84f, 0.98f}}},
      {"light rain neon", with(WeatherKind::LightRain, AnimalKind::Off,
                               [](OptionValues& s) { s.rain_palette = RainPalette::Neon; }), neon_rain},
      {"heavy rain neon is the same", with(WeatherKind::HeavyRain, AnimalKind::Off,
                                           [](OptionValues& s) { s.rain_palette = RainPalette::Neon; }), neon_rain},
      {"light rain blue", settings_with(WeatherKind::LightRain), rain},
      {"heavy rain silver", with(WeatherKind::HeavyRain, AnimalKind::Off,
                                 [](OptionValues& s) { s.rain_palette = RainPalette::Silver; }), rain},
      {"storm", settings_with(WeatherKind::Storm), storm},
      {"storm ignores the neon rain", with(WeatherKind::Storm, AnimalKind::Off,
                                           [](OptionValues& s) { s.rain_palette = RainPalette::Neon; }), storm},
      {"snow golden", with(WeatherKind::Snow, AnimalKind::Off,
                           [](OptionValues& s) { s.snow_palette = SnowPalette::Golden; }),
       {{0.06f, 0.05f, 0.09f}, {0.02f, 0.02f, 0.05f}, {1.0f, 0.86f, 0.56f}}},
      {"snow white", settings_with(WeatherKind::Snow), snow},
      {"snow bluish", with(WeatherKind::Snow, AnimalKind::Off,
                           [](OptionValues& s) { s.snow_palette = SnowPalette::Bluish; }), snow},
      {"autumn sakura", with(WeatherKind::Autumn, AnimalKind::Off,
                             [](OptionValues& s) { s.leaf_palette = LeafPalette::Sakura; }),
       {{0.08f, 0.04f, 0.08f}, {0.03f, 0.02f, 0.05f}, {1.0f, 0.78f, 0.86f}}},
      {"autumn outono", settings_with(WeatherKind::Autumn), autumn},
      {"autumn verde", with(WeatherKind::Autumn, AnimalKind::Off,
                            [](OptionValues& s) { s.leaf_palette = LeafPalette::Green; }), autumn},
      {"starfall classic", settings_with(WeatherKind::Starfall),
       {{0.03f, 0.03f, 0.09f}, {0.01f, 0.01f, 0.05f}, {1.0f, 0.88f, 0.56f}}},
      {"starfall aurora", with(WeatherKind::Starfall, AnimalKind::Off,
                               [](OptionValues& s) { s.star_palette = StarPalette::Aurora; }),
       {{0.02f, 0.05f, 0.12f}, {0.01f, 0.02f, 0.06f}, {0.40f, 0.94f, 1.0f}}},
      {"starfall rose", with(WeatherKind::Starfall, AnimalKind::Off,
                             [](OptionValues& s) { s.star_palette = StarPalette::Rose; }),
       {{0.07f, 0.03f, 0.10f}, {0.03f, 0.01f, 0.06f}, {1.0f, 0.72f, 0.86f}}},
  };
  for (const Case& c : cases) {
    const BackdropColours got = backdrop_colours(c.settings);
    EXPECT_EQ(got, c.expected) << c.name << ": top " << text(got.top) << " bottom " << text(got.bottom)
                               << " accent " << text(got.accent);
  }
}

TEST(Palettes, PileColoursByKindPaletteAndIndex) {
  struct Case {
    std::uint8_t kind;
    std::uint32_t index;
    RainPalette rain;
    SnowPalette snow;
    LeafPalette leaves;
    PileColours expected;
  };
  const auto B = RainPalette::Blue, N = RainPalette::Neon, S = RainPalette::Silver;
  const auto W = SnowPalette::White, Bl = SnowPalette::Bluish, G = SnowPalette::Golden;
  const auto O = LeafPalette::Autumn, Sk = LeafPalette::Sakura, V = LeafPalette::Green;
  const Case cases[] = {
      {0, 0, B, W, O, {{0.93f, 0.96f, 1.0f, 0.94f}, {1.0f, 1.0f, 1.0f, 0.98f}}},
      {0, 7, N, Bl, O, {{0.80f, 0.91f, 1.0f, 0.94f}, {0.95f, 0.99f, 1.0f, 0.98f}}},
      {0, 3, B, G, V, {{0.99f, 0.90f, 0.62f, 0.94f}, {1.0f, 0.98f, 0.86f, 0.98f}}},
      {1, 0, B, G, O, {{0.45f, 0.78f, 1.0f, 0.72f}, {0.78f, 0.92f, 1.0f, 0.90f}}},
      {1, 1, N, W, O, {{0.68f, 0.28f, 0.96f, 0.76f}, {0.88f, 0.44f, 1.0f, 0.94f}}},
      {1, 2, N, W, O, {{0.10f, 0.82f, 0.98f, 0.76f}, {0.24f, 0.98f, 1.0f, 0.94f}}},
      {1, 5, S, W, O, {{0.82f, 0.87f, 0.94f, 0.62f}, {0.95f, 0.98f, 1.0f, 0.82f}}},
      {2, 0, B, W, O, {{0.86f, 0.38f, 0.13f, 0.92f}, {0.58f, 0.25f, 0.09f, 0.88f}}},
      {2, 5, B, W, O, {{0.92f, 0.62f, 0.16f, 0.92f}, {0.58f, 0.25f, 0.09f, 0.88f}}},
      {2, 6, B, W, O, {{0.75f, 0.22f, 0.14f, 0.92f}, {0.58f, 0.25f, 0.09f, 0.88f}}},
      {2, 0xFFFFFFFFu, B, W, O, {{0.64f, 0.30f, 0.12f, 0.92f}, {0.58f, 0.25f, 0.09f, 0.88f}}},
      {2, 4, B, W, Sk, {{0.99f, 0.72f, 0.84f, 0.92f}, {0.84f, 0.44f, 0.64f, 0.88f}}},
      {2, 1, B, W, Sk, {{0.96f, 0.56f, 0.74f, 0.92f}, {0.84f, 0.44f, 0.64f, 0.88f}}},
      {2, 2, B, W, Sk, {{1.0f, 0.86f, 0.92f, 0.92f}, {0.84f, 0.44f, 0.64f, 0.88f}}},
      {2, 3, B, W, Sk, {{0.91f, 0.46f, 0.66f, 0.92f}, {0.84f, 0.44f, 0.64f, 0.88f}}},
      {2, 8, B, W, V, {{0.32f, 0.70f, 0.32f, 0.92f}, {0.18f, 0.45f, 0.20f, 0.88f}}},
      {2, 9, B, W, V, {{0.48f, 0.80f, 0.36f, 0.92f}, {0.18f, 0.45f, 0.20f, 0.88f}}},
      {2, 10, B, W, V, {{0.22f, 0.55f, 0.25f, 0.92f}, {0.18f, 0.45f, 0.20f, 0.88f}}},
      {2, 11, B, W, V, {{0.58f, 0.82f, 0.32f, 0.92f}, {0.18f, 0.45f, 0.20f, 0.88f}}},
  };
  for (const Case& c : cases) {
    OptionValues s;
    s.rain_palette = c.rain;
    s.snow_palette = c.snow;
    s.leaf_palette = c.leaves;
    const PileColours got = accumulation_colours(c.kind, c.index, s);
    EXPECT_EQ(got, c.expected) << "kind " << int(c.kind) << " index " << c.index << ": fill " << text(got.fill)
                               << " edge " << text(got.edge);
  }
}

TEST(Palettes, StarColoursCycleByThree) {
  const Rgb expected[3][3] = {
      {{1.0f, 0.90f, 0.56f}, {1.0f, 0.98f, 0.90f}, {1.0f, 0.78f, 0.36f}},
      {{0.36f, 0.96f, 1.0f}, {0.90f, 0.99f, 1.0f}, {0.76f, 0.52f, 1.0f}},
      {{1.0f, 0.70f, 0.86f}, {0.96f, 0.96f, 1.0f}, {0.96f, 0.50f, 0.80f}},
  };
  const StarPalette palettes[] = {StarPalette::Classic, StarPalette::Aurora, StarPalette::Rose};
  for (int p = 0; p < 3; ++p)
    for (std::uint32_t i : {0u, 1u, 2u, 3u, 4u, 5u, 301u}) {
      EXPECT_EQ(star_colour(i, palettes[p]), with_alpha(expected[p][i % 3], 1.0f)) << "palette " << p << " index " << i;
    }
}

TEST(Palettes, RainColourFollowsThePaletteOrTheStarsDuringStarfall) {
  OptionValues s = settings_with(WeatherKind::HeavyRain);
  EXPECT_EQ(rain_colour(0, s), (Colour{0.78f, 0.92f, 1.0f, 0.90f}));
  s.rain_palette = RainPalette::Neon;
  EXPECT_EQ(rain_colour(1, s), (Colour{0.88f, 0.44f, 1.0f, 0.94f}));
  EXPECT_EQ(rain_colour(2, s), (Colour{0.24f, 0.98f, 1.0f, 0.94f}));
  s.rain_palette = RainPalette::Silver;
  EXPECT_EQ(rain_colour(3, s), (Colour{0.95f, 0.98f, 1.0f, 0.82f}));
  // Drips during starfall take the star colours, not the rain palette.
  s.weather = WeatherKind::Starfall;
  s.star_palette = StarPalette::Aurora;
  for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(rain_colour(i, s), star_colour(i, StarPalette::Aurora)) << i;
}

TEST(Palettes, ParticleColoursByKind) {
  struct Case {
    const char* name;
    std::uint32_t kind;
    std::uint32_t index;
    OptionValues settings;
    Colour expected;
  };
  auto with = [](WeatherKind w, auto change) {
    OptionValues s = settings_with(w);
    change(s);
    return s;
  };
  auto neon = [](OptionValues& s) { s.rain_palette = RainPalette::Neon; };
  auto golden = [](OptionValues& s) { s.snow_palette = SnowPalette::Golden; };
  const Case cases[] = {
      {"rain blue", 0, 0, settings_with(WeatherKind::LightRain), {0.76f, 0.89f, 1.0f, 1.0f}},
      {"rain neon odd", 1, 3, with(WeatherKind::Storm, neon), {0.84f, 0.36f, 1.0f, 1.0f}},
      {"rain neon even", 2, 4, with(WeatherKind::Storm, neon), {0.18f, 0.96f, 1.0f, 1.0f}},
      {"rain silver", 2, 1, with(WeatherKind::HeavyRain, [](OptionValues& s) { s.rain_palette = RainPalette::Silver; }),
       {0.92f, 0.95f, 1.0f, 0.78f}},
      {"snow white", 3, 0, settings_with(WeatherKind::Snow), {1, 1, 1, 1}},
      {"snow bluish", 6, 5, with(WeatherKind::Snow, [](OptionValues& s) { s.snow_palette = SnowPalette::Bluish; }),
       {0.78f, 0.91f, 1.0f, 1.0f}},
      {"snow golden, index divisible by 3", 4, 9, with(WeatherKind::Snow, golden), {1.0f, 0.96f, 0.74f, 1.0f}},
      {"snow golden, other index", 4, 10, with(WeatherKind::Snow, golden), {1.0f, 0.86f, 0.44f, 1.0f}},
      {"leaves outono 0", 7, 3, settings_with(WeatherKind::Autumn), {0.95f, 0.48f, 0.16f, 1.0f}},
      {"leaves outono 1", 8, 4, settings_with(WeatherKind::Autumn), {0.86f, 0.24f, 0.15f, 1.0f}},
      {"leaves outono 2", 10, 5, settings_with(WeatherKind::Autumn), {0.96f, 0.74f, 0.20f, 1.0f}},
      {"leaves sakura", 9, 1, with(WeatherKind::Autumn, [](OptionValues& s) { s.leaf_palette = LeafPalette::Sakura; }),
       {0.98f, 0.56f, 0.74f, 1.0f}},
      {"leaves verde", 7, 2, with(WeatherKind::Autumn, [](OptionValues& s) { s.leaf_palette = LeafPalette::Green; }),
       {0.26f, 0.62f, 0.28f, 1.0f}},
      {"sakura third", 7, 2, with(WeatherKind::Autumn, [](OptionValues& s) { s.leaf_palette = LeafPalette::Sakura; }),
       {1.0f, 0.90f, 0.94f, 1.0f}},
      {"leaf kinds outside autumn are snow", 8, 0, settings_with(WeatherKind::Snow), {1, 1, 1, 1}},
      {"stars", 12, 2, with(WeatherKind::Starfall, [](OptionValues& s) { s.star_palette = StarPalette::Rose; }),
       {0.96f, 0.50f, 0.80f, 1.0f}},
      {"stars beyond 13", 200, 0, settings_with(WeatherKind::Starfall), {1.0f, 0.90f, 0.56f, 1.0f}},
  };
  for (const Case& c : cases) {
    const Colour got = particle_colour(c.kind, c.index, c.settings);
    EXPECT_EQ(got, c.expected) << c.name << ": " << text(got);
  }
}

TEST(Palettes, NeonRainAlternatesDifferentlyPerLayerWithTheDrawingsIndex) {
  // The drawing passes list position + kind, so one position alternates differently across layers.
  OptionValues s = settings_with(WeatherKind::HeavyRain);
  s.rain_palette = RainPalette::Neon;
  const std::uint32_t position = 10;
  EXPECT_NE(particle_colour(0, position + 0, s), particle_colour(1, position + 1, s));
  EXPECT_EQ(particle_colour(0, position + 0, s), particle_colour(2, position + 2, s));
}

TEST(Palettes, ColoursReadDirectly) {
  struct Case {
    SnowPalette snow;
    Rgb body, highlight;
  };
  const Case snow[] = {
      {SnowPalette::White, {0.93f, 0.96f, 1.0f}, {1.0f, 1.0f, 1.0f}},
      {SnowPalette::Bluish, {0.80f, 0.91f, 1.0f}, {0.95f, 0.99f, 1.0f}},
      {SnowPalette::Golden, {0.99f, 0.90f, 0.62f}, {1.0f, 0.98f, 0.86f}},
  };
  for (const Case& c : snow) {
    EXPECT_EQ(snow_body(c.snow), c.body) << int(c.snow);
    EXPECT_EQ(snow_highlight(c.snow), c.highlight) << int(c.snow);
    // They are the snow pile's colours without their alphas.
    OptionValues s;
    s.snow_palette = c.snow;
    const PileColours pile = accumulation_colours(kPileColourSnow, 0, s);
    EXPECT_EQ(with_alpha(c.body, pile.fill.a), pile.fill);
    EXPECT_EQ(with_alpha(c.highlight, pile.edge.a), pile.edge);
  }
  EXPECT_EQ(rain_pair(RainPalette::Blue), (RainPair{0.78f, 0.92f}));
  EXPECT_EQ(rain_pair(RainPalette::Neon), (RainPair{0.24f, 0.98f}));
  EXPECT_EQ(rain_pair(RainPalette::Silver), (RainPair{0.95f, 0.98f}));
  EXPECT_EQ(leaf_colour(LeafPalette::Autumn), (Rgb{0.86f, 0.38f, 0.13f}));
  EXPECT_EQ(leaf_colour(LeafPalette::Sakura), (Rgb{0.99f, 0.72f, 0.84f}));
  EXPECT_EQ(leaf_colour(LeafPalette::Green), (Rgb{0.32f, 0.70f, 0.32f}));
}

TEST(Palettes, UnknownPileKindIsSnow) {
  OptionValues s;
  s.snow_palette = SnowPalette::Golden;
  EXPECT_EQ(accumulation_colours(255, 3, s), accumulation_colours(kPileColourSnow, 3, s));
}

}  // namespace
}  // namespace velta
