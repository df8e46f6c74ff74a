// Software canvas: a 1920 x 1080 frame of realistic snow at intensity 150 (620 soft flakes drawn as
// sprites). Budget: 4 ms per frame on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "core/canvas/blur.h"
#include "core/canvas/software_canvas.h"

namespace velta {
namespace {

// The four snow cells of the realistic atlas: nominal size and blur sigma per kind 3..6.
struct Cell {
  float size;
  float sigma;
  RectU rect;
};

struct SnowScene {
  Surface atlas{256, 128};
  Cell cells[4] = {{8, 0.5f, {}}, {16, 1.5f, {}}, {28, 4, {}}, {48, 8, {}}};
  SpriteList sprites;
  Image atlas_image;
};

std::uint64_t next(std::uint64_t& s) {
  s ^= s >> 12, s ^= s << 25, s ^= s >> 27;
  return s * 2685821657736338717ull;
}
float unit(std::uint64_t& s) { return float(next(s) >> 40) * (1.0f / 16777216); }

// Soft glows on the software canvas, blurred on the CPU, as the atlas is built where the platform
// has no blur effect.
void build_atlas(SnowScene& scene, Canvas& frame) {
  SoftwareCanvas c(scene.atlas.pixels());
  std::uint32_t left = 0;
  for (Cell& cell : scene.cells) {
    const int pad = int(std::ceil(3 * cell.sigma));
    const int side = int(cell.size) + 2 * pad + 2;
    cell.rect = {left, 0, left + std::uint32_t(side), std::uint32_t(side)};
    const float r = cell.size / 2;
    c.fill_ellipse({float(left) + pad + 1 + r, float(pad + 1) + r}, r, r, Colour{1, 1, 1, 1});
    (void)gaussian_blur(scene.atlas.pixels().sub(int(left), 0, side, side), cell.sigma);
    left += std::uint32_t(side);
  }
  scene.atlas_image = *frame.create_image(scene.atlas.pixels());
}

// 620 flakes: sizes 2..14 times the depth factor of one of four layers, alpha by layer.
void fill_sprites(SnowScene& scene, std::uint64_t seed) {
  scene.sprites.clear();
  for (int i = 0; i < 620; ++i) {
    const int layer = int(unit(seed) * 4);
    const float depth = layer / 3.0f * 0.5f + 0.5f;
    const float alpha = layer / 3.0f * 0.65f + 0.35f;
    const float size = (2 + 12 * unit(seed)) * depth;
    const float x = unit(seed) * 1920, y = unit(seed) * 1080, angle = unit(seed) * 6.2831853f;
    const Cell& cell = scene.cells[layer];
    const float hw = size * float(cell.rect.right - cell.rect.left) / cell.size * 0.5f;
    const float hh = size * float(cell.rect.bottom - cell.rect.top) / cell.size * 0.5f;
    scene.sprites.add({x - hw, y - hh, x + hw, y + hh}, cell.rect, {0.93f, 0.96f, 1.0f, alpha * 0.94f},
                      Transform::rotation(-angle, {x, y}));
  }
}

void BM_SnowFrame1080p(benchmark::State& state) {
  Surface frame(1920, 1080);
  SoftwareCanvas canvas(frame.pixels());
  SnowScene scene;
  build_atlas(scene, canvas);
  std::uint64_t seed = 0x9E3779B97F4A7C15ull;
  for (auto _ : state) {
    fill_sprites(scene, seed);
    canvas.clear({0, 0, 0, 0});
    if (!canvas.draw_sprites(scene.atlas_image, scene.sprites).is_ok()) state.SkipWithError("sprites");
    benchmark::DoNotOptimize(frame.pixels().data);
    ++seed;
  }
  state.counters["budget_ms"] = 4;
}
BENCHMARK(BM_SnowFrame1080p)->Unit(benchmark::kMillisecond);

// The same frame without the clear: what the flakes themselves cost.
void BM_SnowSpritesOnly(benchmark::State& state) {
  Surface frame(1920, 1080);
  SoftwareCanvas canvas(frame.pixels());
  SnowScene scene;
  build_atlas(scene, canvas);
  fill_sprites(scene, 7);
  for (auto _ : state) {
    if (!canvas.draw_sprites(scene.atlas_image, scene.sprites).is_ok()) state.SkipWithError("sprites");
    benchmark::DoNotOptimize(frame.pixels().data);
  }
}
BENCHMARK(BM_SnowSpritesOnly)->Unit(benchmark::kMillisecond);

// A frame of vector shapes (a koi pond's worth of ellipses and lines) for comparison.
void BM_VectorShapes(benchmark::State& state) {
  Surface frame(1920, 1080);
  SoftwareCanvas canvas(frame.pixels());
  Canvas& c = canvas;
  for (auto _ : state) {
    std::uint64_t seed = 42;
    for (int i = 0; i < 900; ++i) {
      const float x = unit(seed) * 1920, y = unit(seed) * 1080, r = 2 + 10 * unit(seed);
      c.fill_ellipse({x, y}, r, r * 0.6f, Colour{0.9f, 0.5f, 0.2f, 0.8f});
    }
    for (int i = 0; i < 100; ++i) {
      const float x = unit(seed) * 1920, y = unit(seed) * 1080;
      c.draw_line({x, y}, {x + 30, y + 10}, 1.5f, Colour{0.2f, 0.2f, 0.2f, 0.9f});
    }
    benchmark::DoNotOptimize(frame.pixels().data);
  }
}
BENCHMARK(BM_VectorShapes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velta
