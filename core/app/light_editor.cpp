#include "core/app/light_editor.h"

#include <algorithm>

#include "core/app/run_state.h"
#include "core/app/tray_menu.h"
#include "core/settings/side_files.h"
#include "core/text/translate.h"

namespace velta {
namespace {

constexpr TextId kTextLightEditorHelp = 134;

WireEditorInput editor_input(const PointerReading& p, const MonitorScene& scene) {
  WireEditorInput in;
  in.x = static_cast<float>(std::int64_t{p.x} - scene.rect.left);
  in.y = static_cast<float>(std::int64_t{p.y} - scene.rect.top);
  in.left = p.left_down;
  in.right = p.right_down;
  in.backspace = p.backspace_down;
  in.del = p.delete_down;
  in.enter = p.enter_down;
  in.escape = p.escape_down;
  return in;
}

void clear_pointer(WireEditorState& e) {
  e.drag.reset();
  e.hover.reset();
  e.pointer_seen = 0;
  e.pointer_x = 0;
  e.pointer_y = 0;
}

}  // namespace

void enter_light_editor(AppState& app, AppHost& host, EventHost& events, FileSystem& fs) {
  WireEditorState& e = app.wire_editor;
  if (e.on) return;
  e.strands = load_fairy_lights(fs);
  e.on = true;
  clear_pointer(e);
  // A button or key held while the editor opens is no press; Backspace is taken fresh.
  const std::optional<std::size_t> primary = primary_scene_index(app.scenes);
  const PointerReading now = host.read_pointer();
  wire_editor_hold(e, primary ? editor_input(now, app.scenes[*primary]) : WireEditorInput{});
  e.key_back = false;
  if (primary && app.scenes[*primary].layer.mode != LayerMode::None)
    host.set_window_interactive(app.scenes[*primary], true);
  if (events.tray_icon_exists()) events.show_balloon(kTrayTitle, translate_current(kTextLightEditorHelp));
  check_surfaces(app, host);
}

std::optional<OptionValues> close_light_editor(AppState& app, AppHost& host, FileSystem& fs) {
  WireEditorState& e = app.wire_editor;
  if (!e.on) return std::nullopt;
  e.on = false;
  clear_pointer(e);
  std::erase_if(e.strands, [](const Wire& w) { return w.size() < 2; });
  update_click_through(app, host);
  (void)save_fairy_lights(e.strands, fs);
  set_scene_wires(app.scenes, e.strands);
  const OptionValues& now = app.settings;
  if (e.strands.empty() ||
      (now.fairy_lights != FairyLights::Off && now.fairy_lights_position == FairyLightsPosition::Custom))
    return std::nullopt;
  OptionValues v = now;
  if (v.fairy_lights == FairyLights::Off) v.fairy_lights = FairyLights::WarmWhite;
  v.fairy_lights_position = FairyLightsPosition::Custom;
  return v;
}

void apply_light_settings(AppState& app, AppHost& host, EventHost& events, const OptionValues& values,
                          FileSystem& fs) {
  save_settings(app, events, values, fs);
  apply_settings(app, host, events, values);
}

void leave_light_editor(AppState& app, AppHost& host, EventHost& events, FileSystem& fs) {
  if (const std::optional<OptionValues> lights = close_light_editor(app, host, fs))
    apply_light_settings(app, host, events, *lights, fs);
}

std::optional<OptionValues> light_editor_frame(AppState& app, AppHost& host, std::optional<std::size_t> primary,
                                               FileSystem& fs) {
  WireEditorState& e = app.wire_editor;
  if (!e.on) return std::nullopt;
  if (!primary) return close_light_editor(app, host, fs);
  MonitorScene& scene = app.scenes[*primary];
  const SceneSize size = scene_size(scene);
  const bool close = step_wire_editor(e, editor_input(host.read_pointer(), scene), static_cast<float>(size.width),
                                      static_cast<float>(size.height), scene.scale);
  scene.decorations.wires = e.strands;
  if (close) return close_light_editor(app, host, fs);
  return std::nullopt;
}

void update_click_through(AppState& app, AppHost& host) {
  const std::optional<std::size_t> primary = primary_scene_index(app.scenes);
  for (std::size_t i = 0; i < app.scenes.size(); ++i) {
    MonitorScene& scene = app.scenes[i];
    if (scene.layer.mode == LayerMode::None) continue;
    host.set_window_interactive(scene, app.rest.active || (app.wire_editor.on && primary && i == *primary));
  }
}

}  // namespace velta
