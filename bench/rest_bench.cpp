// Rest mode's share of a frame, on the software canvas at 1920 x 1080 with FreeType glyphs (the path of
// surfaces without composition). Budgets: making the column's texts at most 0.02 ms; drawing the column
// (padlock, clock, seconds, date, pill and hint) at most 4 ms; the whole rest frame with the palette's
// gradient behind the column within one 60 Hz frame, 16.7 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/app/rest_mode.h"
#include "core/canvas/software_canvas.h"
#include "core/draw/frame.h"
#include "core/draw/rest_texts.h"
#include "native/freetype_font.h"

namespace velta {
namespace {

OptionValues rest_settings() {
  OptionValues s;
  s.weather = WeatherKind::Off;
  s.sound_on = true;
  s.sound_mode = SoundMode::RainLofi;
  return s;
}

void BM_RestTexts(benchmark::State& state) {
  const OptionValues settings = rest_settings();
  LocalTime now{2024, 3, 4, 3, 14, 5, 9};
  for (auto _ : state) {
    now.second = (now.second + 1) % 60;
    RestTexts texts = build_rest_texts(settings, now, Language::Pt, true);
    benchmark::DoNotOptimize(texts);
  }
  state.counters["budget_ms"] = 0.02;
}
BENCHMARK(BM_RestTexts)->Unit(benchmark::kMicrosecond);

struct RestFrame {
  RestFrame() : surface(1920, 1080) {
    rest.active = true;
    rest.fade = 1;
    rest.lock_after = true;
    texts = build_rest_texts(settings, {2024, 3, 4, 3, 14, 5, 9}, Language::En, true);
    frame.settings = &settings;
    frame.rest = &texts;
    frame.clock_shown = true;
    frame.lock = true;
    frame.text_opacity = 1;
    frame.backdrop_opacity = rest_backdrop_opacity(rest, settings);
    frame.width = 1920;
    frame.height = 1080;
  }
  OptionValues settings = rest_settings();
  Surface surface;
  RestModeState rest;
  RestTexts texts;
  FrameScene frame;
};

void BM_RestColumn1080p(benchmark::State& state) {
  std::unique_ptr<FreeTypeFont> font = FreeTypeFont::open_default();
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  RestFrame r;
  SoftwareCanvas canvas(r.surface.pixels(), font.get());
  double time = 0;
  for (auto _ : state) {
    r.frame.time = time += 1.0 / 60;
    draw_rest_texts(canvas, r.frame);
  }
  state.counters["budget_ms"] = 4;
}
BENCHMARK(BM_RestColumn1080p)->Unit(benchmark::kMillisecond);

void BM_RestFrame1080p(benchmark::State& state) {
  std::unique_ptr<FreeTypeFont> font = FreeTypeFont::open_default();
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  RestFrame r;
  SoftwareCanvas canvas(r.surface.pixels(), font.get());
  FrameResources resources;
  double time = 0;
  for (auto _ : state) {
    r.frame.time = time += 1.0 / 60;
    benchmark::DoNotOptimize(draw_frame(canvas, resources, r.frame));
  }
  state.counters["budget_ms"] = 16.7;
}
BENCHMARK(BM_RestFrame1080p)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velta
