#include "core/janela/system_actions.h"

#include "core/janela/pause_picker.h"
#include "core/settings/pause_list.h"

namespace velta {
namespace {

std::vector<std::string> save_and_announce(std::vector<std::string> names, SettingsWindowHost& host) {
  (void)host.save_pause_apps(names);
  host.broadcast_reload();
  return names;
}

}  // namespace

void open_guide_from_window(const SettingsWindowState& state, SettingsWindowHost& host) {
  host.export_guide_page(state.file.values);
  if (host.broadcast_reload() > 0) {
    host.write_tutorial_flag();
    host.broadcast_reload();
  } else {
    host.open_guide(state.file.values);
  }
}

void request_strand_drawing(SettingsWindowHost& host) {
  host.request_light_editing();
  host.broadcast_reload();
}

void request_rest_preview(bool lock, SettingsWindowHost& host) {
  host.request_rest_mode(lock);
  host.broadcast_reload();
}

std::vector<std::string> apply_pause_list_text(std::string_view edit_text, SettingsWindowHost& host) {
  return save_and_announce(parse_pause_apps(edit_text), host);
}

std::vector<std::string> add_app_to_pause_list(std::string_view edit_text, std::string_view chosen,
                                               SettingsWindowHost& host) {
  return save_and_announce(pause_list_with(edit_text, chosen), host);
}

}  // namespace velta
