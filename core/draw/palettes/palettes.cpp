#include "core/draw/palettes/palettes.h"

namespace velta {

namespace {

// Leaf fills of a settled pile, by index mod 4.
constexpr Rgb kPileLeaves[3][4] = {
    {{0.86f, 0.38f, 0.13f}, {0.92f, 0.62f, 0.16f}, {0.75f, 0.22f, 0.14f}, {0.64f, 0.30f, 0.12f}},  // outono
    {{0.99f, 0.72f, 0.84f}, {0.96f, 0.56f, 0.74f}, {1.0f, 0.86f, 0.92f}, {0.91f, 0.46f, 0.66f}},   // sakura
    {{0.32f, 0.70f, 0.32f}, {0.48f, 0.80f, 0.36f}, {0.22f, 0.55f, 0.25f}, {0.58f, 0.82f, 0.32f}},  // verde
};
constexpr Colour kPileLeafEdges[3] = {
    {0.58f, 0.25f, 0.09f, 0.88f}, {0.84f, 0.44f, 0.64f, 0.88f}, {0.18f, 0.45f, 0.20f, 0.88f}};

// Falling leaves, by index mod 3.
constexpr Rgb kFallingLeaves[3][3] = {
    {{0.95f, 0.48f, 0.16f}, {0.86f, 0.24f, 0.15f}, {0.96f, 0.74f, 0.20f}},  // outono
    {{1.0f, 0.72f, 0.84f}, {0.98f, 0.56f, 0.74f}, {1.0f, 0.90f, 0.94f}},    // sakura
    {{0.34f, 0.76f, 0.34f}, {0.56f, 0.86f, 0.38f}, {0.26f, 0.62f, 0.28f}},  // verde
};

constexpr Rgb kStars[3][3] = {
    {{1.0f, 0.90f, 0.56f}, {1.0f, 0.98f, 0.90f}, {1.0f, 0.78f, 0.36f}},  // classica
    {{0.36f, 0.96f, 1.0f}, {0.90f, 0.99f, 1.0f}, {0.76f, 0.52f, 1.0f}},  // aurora
    {{1.0f, 0.70f, 0.86f}, {0.96f, 0.96f, 1.0f}, {0.96f, 0.50f, 0.80f}},  // rosa
};

constexpr Rgb kSnowBody[3] = {{0.93f, 0.96f, 1.0f}, {0.80f, 0.91f, 1.0f}, {0.99f, 0.90f, 0.62f}};
constexpr Rgb kSnowHighlight[3] = {{1.0f, 1.0f, 1.0f}, {0.95f, 0.99f, 1.0f}, {1.0f, 0.98f, 0.86f}};

// Palette indices limited to their tables, so a damaged record cannot read outside them.
std::uint32_t slot(auto palette) noexcept {
  const auto i = static_cast<std::uint32_t>(palette);
  return i < 3 ? i : 0;
}

bool odd(std::uint32_t i) noexcept { return (i & 1u) != 0; }

}  // namespace

BackdropColours backdrop_colours(const OptionValues& s) noexcept {
  switch (s.animals) {
    case AnimalKind::Jellyfish:
    case AnimalKind::NeonSchool:
      return {{0.02f, 0.04f, 0.11f}, {0.01f, 0.02f, 0.07f}, {0.42f, 0.88f, 1.0f}};
    case AnimalKind::Songbirds:
    case AnimalKind::Butterflies:
      return {{0.06f, 0.05f, 0.10f}, {0.03f, 0.03f, 0.06f}, {0.98f, 0.78f, 0.86f}};
    case AnimalKind::Koi:
    case AnimalKind::Kitten:
      return {{0.03f, 0.06f, 0.09f}, {0.02f, 0.04f, 0.06f}, {0.56f, 0.90f, 0.84f}};
    case AnimalKind::Off:
      break;
  }
  switch (s.weather) {
    case WeatherKind::LightRain:
    case WeatherKind::HeavyRain:
      if (s.rain_palette == RainPalette::Neon)
        return {{0.04f, 0.02f, 0.10f}, {0.01f, 0.01f, 0.05f}, {0.36f, 0.92f, 1.0f}};
      return {{0.03f, 0.05f, 0.10f}, {0.01f, 0.02f, 0.05f}, {0.62f, 0.82f, 0.98f}};
    case WeatherKind::Storm:
      return {{0.03f, 0.04f, 0.09f}, {0.01f, 0.02f, 0.05f}, {0.68f, 0.80f, 1.0f}};
    case WeatherKind::Snow:
      if (s.snow_palette == SnowPalette::Golden)
        return {{0.06f, 0.05f, 0.09f}, {0.02f, 0.02f, 0.05f}, {1.0f, 0.86f, 0.56f}};
      return {{0.03f, 0.06f, 0.12f}, {0.01f, 0.03f, 0.07f}, {0.76f, 0.90f, 1.0f}};
    case WeatherKind::Autumn:
      if (s.leaf_palette == LeafPalette::Sakura)
        return {{0.08f, 0.04f, 0.08f}, {0.03f, 0.02f, 0.05f}, {1.0f, 0.78f, 0.86f}};
      return {{0.07f, 0.05f, 0.04f}, {0.03f, 0.02f, 0.02f}, {0.98f, 0.72f, 0.44f}};
    case WeatherKind::Starfall:
      switch (s.star_palette) {
        case StarPalette::Aurora: return {{0.02f, 0.05f, 0.12f}, {0.01f, 0.02f, 0.06f}, {0.40f, 0.94f, 1.0f}};
        case StarPalette::Rose: return {{0.07f, 0.03f, 0.10f}, {0.03f, 0.01f, 0.06f}, {1.0f, 0.72f, 0.86f}};
        case StarPalette::Classic: break;
      }
      return {{0.03f, 0.03f, 0.09f}, {0.01f, 0.01f, 0.05f}, {1.0f, 0.88f, 0.56f}};
    case WeatherKind::Off:
      break;
  }
  return {{0.04f, 0.05f, 0.09f}, {0.02f, 0.02f, 0.05f}, {0.76f, 0.84f, 0.98f}};
}

PileColours accumulation_colours(std::uint8_t kind, std::uint32_t index, const OptionValues& s) noexcept {
  if (kind == kPileColourWater) {
    switch (s.rain_palette) {
      case RainPalette::Neon:
        if (odd(index)) return {{0.68f, 0.28f, 0.96f, 0.76f}, {0.88f, 0.44f, 1.0f, 0.94f}};
        return {{0.10f, 0.82f, 0.98f, 0.76f}, {0.24f, 0.98f, 1.0f, 0.94f}};
      case RainPalette::Silver: return {{0.82f, 0.87f, 0.94f, 0.62f}, {0.95f, 0.98f, 1.0f, 0.82f}};
      case RainPalette::Blue: break;
    }
    return {{0.45f, 0.78f, 1.0f, 0.72f}, {0.78f, 0.92f, 1.0f, 0.90f}};
  }
  if (kind == kPileColourLeaves) {
    const std::uint32_t p = slot(s.leaf_palette);
    return {with_alpha(kPileLeaves[p][index % 4], 0.92f), kPileLeafEdges[p]};
  }
  const std::uint32_t p = slot(s.snow_palette);
  return {with_alpha(kSnowBody[p], 0.94f), with_alpha(kSnowHighlight[p], 0.98f)};
}

Colour star_colour(std::uint32_t index, StarPalette palette) noexcept {
  return with_alpha(kStars[slot(palette)][index % 3], 1.0f);
}

Colour rain_colour(std::uint32_t index, const OptionValues& s) noexcept {
  if (s.weather == WeatherKind::Starfall) return star_colour(index, s.star_palette);
  switch (s.rain_palette) {
    case RainPalette::Neon: return odd(index) ? Colour{0.88f, 0.44f, 1.0f, 0.94f} : Colour{0.24f, 0.98f, 1.0f, 0.94f};
    case RainPalette::Silver: return {0.95f, 0.98f, 1.0f, 0.82f};
    case RainPalette::Blue: break;
  }
  return {0.78f, 0.92f, 1.0f, 0.90f};
}

Colour particle_colour(std::uint32_t kind, std::uint32_t index, const OptionValues& s) noexcept {
  if (kind <= 2) {
    switch (s.rain_palette) {
      case RainPalette::Neon: return odd(index) ? Colour{0.84f, 0.36f, 1.0f, 1.0f} : Colour{0.18f, 0.96f, 1.0f, 1.0f};
      case RainPalette::Silver: return {0.92f, 0.95f, 1.0f, 0.78f};
      case RainPalette::Blue: break;
    }
    return {0.76f, 0.89f, 1.0f, 1.0f};
  }
  if (kind <= 10) {
    if (s.weather == WeatherKind::Autumn) return with_alpha(kFallingLeaves[slot(s.leaf_palette)][index % 3], 1.0f);
    switch (s.snow_palette) {
      case SnowPalette::Bluish: return {0.78f, 0.91f, 1.0f, 1.0f};
      case SnowPalette::Golden: return index % 3 == 0 ? Colour{1.0f, 0.96f, 0.74f, 1.0f} : Colour{1.0f, 0.86f, 0.44f, 1.0f};
      case SnowPalette::White: break;
    }
    return {1.0f, 1.0f, 1.0f, 1.0f};
  }
  return star_colour(index, s.star_palette);
}

Rgb snow_body(SnowPalette palette) noexcept { return kSnowBody[slot(palette)]; }
Rgb snow_highlight(SnowPalette palette) noexcept { return kSnowHighlight[slot(palette)]; }

RainPair rain_pair(RainPalette palette) noexcept {
  switch (palette) {
    case RainPalette::Neon: return {0.24f, 0.98f};
    case RainPalette::Silver: return {0.95f, 0.98f};
    case RainPalette::Blue: break;
  }
  return {0.78f, 0.92f};
}

Rgb leaf_colour(LeafPalette palette) noexcept { return kPileLeaves[slot(palette)][0]; }

}  // namespace velta
