#include "core/janela/option_editing.h"

#include <algorithm>

#include "core/settings/options_table.h"

namespace velta {

SaveOutcome save_settings_from_window(SettingsWindowState& state, const OptionValues& new_values,
                                      SettingsWindowHost& host) {
  if (state.file.syntax_error || options_equal(state.file.values, new_values)) return SaveOutcome::Unchanged;
  const OptionValues old_values = state.file.values;
  ConfigEditResult result = host.edit_config(old_values, new_values);
  switch (result.outcome) {
    case ConfigEditOutcome::Written: {
      state.file = settings_state_from_text(result.text);
      const OptionValues& now = state.file.values;
      const std::size_t reached = host.broadcast_reload();
      state.last_save_ms = host.now_ms();
      if (now.start_with_system != old_values.start_with_system && !state.config_override)
        host.set_start_with_system(now.start_with_system);
      // Without an animation process nobody else brings the wallpapers in line with the new choice.
      if (reached == 0 && (now.wallpaper != old_values.wallpaper ||
                           now.lock_screen_wallpaper != old_values.lock_screen_wallpaper ||
                           host.wallpaper_picture(now) != host.wallpaper_picture(old_values)))
        host.apply_wallpapers(now);
      host.follow_language_setting();
      host.export_guide_page(state.file.values);
      return SaveOutcome::Written;
    }
    case ConfigEditOutcome::SyntaxError:
      // First marked on line 1; the file itself then tells the real line.
      state.file.syntax_error = true;
      state.file.syntax_line = 1;
      if (std::optional<std::string> text = host.read_config_text()) state.file = settings_state_from_text(*text);
      return SaveOutcome::SyntaxError;
    case ConfigEditOutcome::Failed:
      state.file.syntax_error = false;
      state.file.save_failed = true;
      return SaveOutcome::Failed;
  }
  return SaveOutcome::Failed;
}

std::int32_t clamp_option_value(std::int32_t value, std::int32_t min, std::int32_t max) {
  return std::clamp(value, min, std::max(min, max));
}

std::int32_t snap_slider_value(std::int32_t position, std::int32_t min, std::int32_t max, std::int32_t step) {
  const std::int32_t v = clamp_option_value(position, min, max);
  if (step <= 1) return v;
  const std::int32_t h = step / 2;
  const std::int32_t snapped = v + h - ((v + h - min) % step);
  return clamp_option_value(snapped, min, max);
}

SliderStep slider_moved(SettingsWindowState& state, std::size_t row_index, std::int32_t position,
                        std::uint16_t scroll_code, std::uint64_t now_ms) {
  SliderStep out;
  const std::span<const OptionRow> rows = option_rows();
  if (row_index >= rows.size() || rows[row_index].kind.tag != OptionKindTag::Range) return out;
  const OptionRow& row = rows[row_index];
  SliderThrottle& t = state.slider;
  const std::int32_t current =
      clamp_option_value(current_choice_index(state.file.values, row.option_id), row.kind.min, row.kind.max);
  const bool this_dragged = t.dragging && t.dragged_row == row_index;
  if (position == current && !this_dragged) return out;

  out.ignored = false;
  const std::int32_t snapped = snap_slider_value(position, row.kind.min, row.kind.max, row.kind.step);
  const bool end = scroll_code == kScrollEndTrack;
  t.dragging = !end;
  t.dragged_row = row_index;
  out.label = snapped;
  const std::uint64_t elapsed = now_ms >= state.last_save_ms ? now_ms - state.last_save_ms : 0;
  if (end || elapsed >= kSliderSaveGapMs) {
    t.pending = false;
    out.save = snapped;
  } else {
    t.pending = true;
    t.pending_row = row_index;
    t.pending_value = snapped;
    out.start_timer = true;
  }
  return out;
}

std::optional<PendingSlider> slider_timer_fired(SettingsWindowState& state, bool left_button_down) {
  SliderThrottle& t = state.slider;
  if (!t.pending) return std::nullopt;
  t.pending = false;
  if (!left_button_down) t.dragging = false;
  return PendingSlider{t.pending_row, t.pending_value};
}

OptionValues restore_page_defaults(const OptionValues& values, std::uint8_t page) {
  const OptionValues defaults = default_options();
  OptionValues out = values;
  for (const OptionRow& row : option_rows())
    if (row.tab == page) out = apply_option_choice(out, row.option_id, current_choice_index(defaults, row.option_id));
  return out;
}

FolderReload reload_from_folder(SettingsWindowState& state, SettingsWindowHost& host) {
  FolderReload out;
  std::vector<Setup> setups = host.load_setups();
  if (setup_lists_differ(setups, state.user_setups)) {
    state.user_setups = std::move(setups);
    out.setups_replaced = true;
  }
  out.pause_apps = host.load_pause_apps();
  std::optional<std::string> text = host.read_config_text();
  if (text && *text != state.file.text) {
    state.file = settings_state_from_text(*text);
    out.settings_replaced = true;
  }
  return out;
}

}  // namespace velta
