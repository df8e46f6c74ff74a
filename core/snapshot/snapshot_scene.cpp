#include "core/snapshot/snapshot_scene.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

#include "core/app/app_state.h"
#include "core/app/creature_dispatch.h"
#include "core/app/frame_driver.h"
#include "core/app/rest_mode.h"
#include "core/app/wallpaper.h"
#include "core/audio/link.h"
#include "core/draw/decorations/decorations_drawing.h"
#include "core/draw/mascot/mascot_drawing.h"
#include "core/platform/fs.h"
#include "core/sim/mascot/mascot.h"
#include "core/sim/mascot/sparks.h"
#include "core/sim/scene.h"
#include "core/util/embedded.h"

namespace velta {

namespace {

constexpr int kMaxSide = 16384;
constexpr float kTaskbarHeight = 48;  // at scale 1
constexpr std::string_view kEmbeddedPrefix = "embedded:";

// The real file system, with the program's own pictures readable at "embedded:" and their name.
class EmbeddedPictureFs final : public FileSystem {
 public:
  Result<PathKind> stat(const std::string& path) override { return inner().stat(path); }
  Result<std::string> read_file(const std::string& path) override {
    if (!path.starts_with(kEmbeddedPrefix)) return inner().read_file(path);
    const auto bytes = embedded_file(std::string_view(path).substr(kEmbeddedPrefix.size()));
    if (bytes.empty()) return SysError{ENOENT, "no such embedded file"};
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  Status write_file(const std::string& path, std::string_view bytes, bool exclusive) override {
    return inner().write_file(path, bytes, exclusive);
  }
  Status append_file(const std::string& path, std::string_view bytes) override { return inner().append_file(path, bytes); }
  Result<std::uint64_t> file_size(const std::string& path) override { return inner().file_size(path); }
  Status replace_file(const std::string& from, const std::string& to) override { return inner().replace_file(from, to); }
  Status remove_file(const std::string& path) override { return inner().remove_file(path); }
  Status create_directories(const std::string& path) override { return inner().create_directories(path); }
  void sleep_ms(std::uint32_t ms) override { inner().sleep_ms(ms); }
  bool already_exists(const SysError& e) const override { return real_fs().already_exists(e); }

 private:
  static FileSystem& inner() { return real_fs(); }
};

}  // namespace

struct SnapshotScene::State {
  SnapshotRequest request;
  std::vector<MonitorScene> scenes;
  AppState editing;  // the wire editor's state
  TobboWalk walk;
  SparkList sparks;
  double clock = 0;
  EmbeddedPictureFs files;
};

SnapshotScene::SnapshotScene(std::unique_ptr<State> state) : state_(std::move(state)) {}
SnapshotScene::~SnapshotScene() = default;

const SnapshotRequest& SnapshotScene::request() const noexcept { return state_->request; }

Result<std::unique_ptr<SnapshotScene>> SnapshotScene::simulate(const SnapshotRequest& request) {
  auto state = std::make_unique<State>();
  State& s = *state;
  s.request = request;
  const SnapshotRequest& q = s.request;
  if (q.width <= 0 || q.height <= 0 || q.width > kMaxSide || q.height > kMaxSide)
    return SysError{EINVAL, "snapshot size"};
  if (q.frames < 0 || !(q.frame_seconds >= 0) || !(q.scale > 0)) return SysError{EINVAL, "snapshot request"};

  // One primary monitor with a bottom taskbar, built as the program builds its scenes.
  MonitorRecord monitor;
  monitor.info.monitor = 1;
  monitor.info.rect = {0, 0, q.width, q.height};
  monitor.info.primary = true;
  monitor.dpi = std::uint32_t(std::lround(96.0f * q.scale));
  monitor.taskbar_top = q.height - std::int32_t(std::lround(kTaskbarHeight * q.scale));
  s.scenes = build_monitor_scenes(q.settings, false, {}, {&monitor, 1});
  if (s.scenes.size() != 1) return SysError{EINVAL, "snapshot scene"};
  MonitorScene& scene = s.scenes.front();
  scene.weather.rng = Rng(q.seed);
  scene.decorations.wires = q.wires;
  scene.layer.mode = q.settings.layer == ScreenLayer::AboveAll ? LayerMode::AboveAll : LayerMode::Desktop;

  // The editor as the user left it: the strands, the pointer over the monitor, the pin under it marked.
  AppState& editing = s.editing;
  WireEditorState& editor = editing.wire_editor;
  if (q.wire_editor) {
    editor.on = true;
    editor.strands = q.wires;
    WireEditorInput pointer;
    pointer.x = q.pointer_x;
    pointer.y = q.pointer_y;
    (void)step_wire_editor(editor, pointer, float(q.width), float(q.height), scene.scale);
  }

  const PileRate pile_rate = pile_kind_for(q.settings);
  if (q.pile_fill) {
    scene.pile.kind = pile_rate.kind;
    scene.pile.fill = pile_rate.kind == kPileNone ? 0.0f : std::clamp(*q.pile_fill, 0.0f, 1.0f);
    accumulation_recompute(scene.pile);
  }
  scene.window_rects = q.windows;
  SurfaceStepInput surfaces;
  surfaces.rects = scene.window_rects;
  surfaces.weather = q.settings.weather;
  surfaces.pile_taskbar = q.settings.pile_taskbar;
  surfaces.pile_windows = q.settings.pile_windows;
  surfaces.pile_icons = q.settings.pile_icons;
  surfaces.shake_windows = q.settings.shake_windows;
  surfaces.scale = scene.scale;

  const FrameTimeSteps steps = frame_time_steps(q.frame_seconds);
  SoundEventSet ignored_sounds;
  surfaces.dt = steps.dt_01;
  surfaces.dt_valid = steps.valid;
  double& clock = s.clock;

  // Tobbo, mid-crossing: his walking cycle from the starting point onwards.
  TobboWalk& walk = s.walk;
  MascotRequest no_request{AnimationKind::None, 0};
  MascotContext context;
  if (q.mascot != AnimationKind::None) {
    const AtlasParseResult atlas = parse_atlas_description();
    if (!std::holds_alternative<AtlasDescription>(atlas)) return SysError{EINVAL, std::get<std::string>(atlas)};
    init_tobbo_walk(walk, std::get<AtlasDescription>(atlas), q.settings);
    context.width = float(q.width);
    context.scale = scene.scale;
    context.weather = q.settings.weather;
    context.can_show = true;
    start_tobbo_walk(walk, q.mascot, context);
    walk.direction = 1;
    walk.x = q.mascot_start * float(q.width);
    walk.phase = kPhaseCycle;
  }

  // The chosen creature scene, with the clicks, the sparkles it bursts and the mascot it meets.
  SparkList& sparks = s.sparks;
  CreatureStep creature_step;
  creature_step.chosen = q.settings.animals;
  creature_step.population = creature_population(q.settings, false);
  creature_step.surface = {float(q.width), float(q.height), float(scene.taskbar_top), scene.scale};
  creature_step.dt_008 = steps.dt_008;
  creature_step.dt_005 = steps.dt_005;
  creature_step.raw_dt = steps.dt;
  creature_step.windows = scene.window_rects;
  creature_step.interactive = q.settings.animals_interactive;

  for (int i = 0; i < q.frames; ++i) {
    if (q.mascot != AnimationKind::None)
      (void)step_tobbo_walk(walk, no_request, context, steps.dt_01, q.frame_seconds, steps.valid);
    if (q.settings.animals != AnimalKind::Off) {
      CreaturePointer pointer{-10000, -10000, false, steps.dt};  // off the monitor unless a click comes
      for (const SnapshotRequest::Click& c : q.clicks)
        if (c.frame == i) pointer = {c.x, c.y, true, steps.dt};
      if (pointer.click) creatures_pointer(scene.creatures, q.settings.animals, pointer);
      creature_step.mascot = {};
      if (walk.state != kMascotHidden) creature_step.mascot = {true, walk.phase != kPhaseCycle, walk.x};
      if (step_creatures(scene.creatures, creature_step, sparks, ignored_sounds).mascot_hop) tobbo_hop(walk, kCreatureHopSpeed);
      step_sparks(sparks, steps.dt_01, scene.scale);
    }
    WeatherSim& weather = scene.weather;
    const bool last = i + 1 == q.frames;
    if (last && q.strike && !weather.has_bolt && weather.params.tag == kWeatherLightning) {
      weather.countdown_armed = true;
      weather.countdown_remaining = 0;
    }
    if (steps.valid) {
      if (q.pile_fill) step_pile(scene.pile, pile_rate, steps.dt_01);
      step_precipitation(weather, steps.dt_01);
      step_lightning(weather, steps.dt_01);
      if (!q.windows.empty()) (void)step_window_surfaces(scene.surfaces, weather, scene.surface_rng, surfaces);
      clock += steps.dt;
    }
    if (q.decorations) step_scene_decorations(scene, editing, q.settings, steps.dt, true);
  }

  return std::unique_ptr<SnapshotScene>(new SnapshotScene(std::move(state)));
}

Result<Snapshot> SnapshotScene::draw(Canvas& canvas, FrameResources& resources) {
  State& s = *state_;
  const SnapshotRequest& q = s.request;
  MonitorScene& scene = s.scenes.front();
  WireEditorState& editor = s.editing.wire_editor;
  TobboWalk& walk = s.walk;
  SparkList& sparks = s.sparks;
  const double clock = s.clock;
  Snapshot shot;
  if (q.rest && !canvas.has_text(kTextSmall)) return SysError{ENOENT, "no font for the rest texts"};
  if (!resources.particle_atlas.bitmap) return SysError{EINVAL, "no particle atlas"};
  resources.fs = &s.files;
  FrameScene frame = build_frame_scene(scene, q.settings, clock, true);
  DecorationsFrame decorations;
  if (q.decorations) {
    decorations = decorations_frame(scene.decorations, float(scene.taskbar_top));
    frame.decorations = &decorations;
  }
  if (q.wire_editor) frame.wire_editor = &editor;
  if (q.mascot != AnimationKind::None) {
    resources.mascot_sheet = embedded_file("tobbo/atlas.png");
    if (Status loaded = load_mascot_atlas(canvas, resources, std::uint8_t(q.settings.snow_palette)); !loaded)
      return loaded.error();
    frame.mascot = build_mascot_frame(walk, scene.pile, float(scene.taskbar_top), q.settings);
    if (const std::optional<MascotPose> pose = tobbo_current_frame(walk)) shot.mascot_cell = pose->cell;
  }
  if (!sparks.sparks.empty()) frame.sparks = &sparks.sparks;
  RestTexts texts;
  std::string backdrop_path;
  if (q.rest) {
    RestModeState rest;
    rest.active = true;
    rest.fade = std::clamp(q.rest->fade, 0.0f, 1.0f);
    rest.lock_after = q.rest->lock;
    texts = build_rest_texts(q.settings, q.rest->time, q.rest->language, q.rest->lock);
    frame.rest = &texts;
    frame.clock_shown = q.settings.rest_clock;
    frame.text_opacity = rest.fade;
    frame.lock = rest.lock_after;
    frame.backdrop_opacity = rest_backdrop_opacity(rest, q.settings);
    if (const std::uint8_t picture = wallpaper_index_for_scene(q.settings); picture != kNoWallpaper) {
      backdrop_path = std::string(kEmbeddedPrefix) + std::string(kWallpapersFolderName) + "/" +
                      std::string(kWallpaperFiles[picture]);
      frame.backdrop_index = picture;
      frame.backdrop_path = backdrop_path;
    }
  }
  if (Status drawn = draw_frame(canvas, resources, frame); !drawn) return drawn.error();
  if (frame.koi) shot.creatures = frame.koi->koi.size();
  if (frame.jellyfish) shot.creatures = frame.jellyfish->jellies.size();
  if (frame.fish_school) shot.creatures = frame.fish_school->fish.size();
  if (frame.songbirds) shot.creatures = frame.songbirds->birds.size();
  if (frame.butterflies) shot.creatures = frame.butterflies->butterflies.size();
  if (frame.kitten) shot.creatures = frame.kitten->kittens.size() + frame.kitten->frogs.size();
  shot.backdrop_picture = resources.backdrop && resources.backdrop_index == frame.backdrop_index;
  shot.particles = scene.weather.sprites.size();
  shot.bolt = scene.weather.has_bolt;
  shot.ledges = scene.surfaces.ledges.size();
  shot.drips = scene.surfaces.drips.size();
  shot.bulbs = frame.decorations ? scene.decorations.bulbs.size() : 0;
  shot.wire_segments = frame.decorations ? scene.decorations.segments.size() : 0;
  shot.set_piece = frame.decorations ? scene.decorations.set_piece.kind : std::uint8_t{kSetPieceNone};
  return shot;
}

}  // namespace velta
