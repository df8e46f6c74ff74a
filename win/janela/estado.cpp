#include "win/janela/estado.h"

#include <commctrl.h>

#include <algorithm>
#include <map>

#include "core/app/wallpaper.h"
#include "core/guide/guide_page.h"
#include "core/guide/guide_state.h"
#include "core/guide/update.h"
#include "core/janela/option_editing.h"
#include "core/janela/pause_picker.h"
#include "core/janela/setups_page.h"
#include "core/janela/system_actions.h"
#include "core/janela/window_view.h"
#include "core/settings/config_editor.h"
#include "core/settings/config_file.h"
#include "core/settings/options_table.h"
#include "core/settings/pause_list.h"
#include "core/settings/setups.h"
#include "core/settings/side_files.h"
#include "core/text/translate.h"
#include "win/guide/guide_server.h"
#include "win/janela/janela.h"
#include "win/messages/control_messages.h"
#include "win/platform/child_roles.h"
#include "win/platform/logon_entry.h"
#include "win/platform/wide.h"
#include "win/wallpaper/wallpaper_win.h"
#include "win/watcher/window_facts.h"

namespace velta {
namespace {

constexpr TextId kTitleText = 0;
constexpr TextId kRestoreQuestion = 211;
constexpr TextId kRestoreCaption = 209;
constexpr TextId kNoOtherAppsText = 184;

// Null before a record is stored and also while a lease holds it; a handler cannot tell the two
// apart. Being thread_local it needs no lock, but the record can be reached only from the thread
// that stored it.
thread_local std::unique_ptr<SettingsWindow> t_settings_window;

// The row whose main control is this window, or the row count.
std::size_t row_of_control(const SettingsControls& c, HWND control) {
  // A row whose control could not be made holds null, so a null argument must not be compared: it
  // would match that row.
  for (std::size_t i = 0; i < c.rows.size(); ++i)
    if (control && c.rows[i].control == control) return i;
  return kOptionRowCount;
}

// Combo selections are taken raw, so a combo with nothing chosen reaches core as -1 and not as the
// first item. The checks follow their id order: garland, fireflies, glass drops.
BuilderControls read_builder_controls(const SetupsControls& s) {
  BuilderControls b;
  b.name = control_text(s.name);
  for (std::size_t i = 0; i < kBuilderComboCount; ++i) b.combo[i] = combo_selection_raw(s.combos[i]);
  b.count = slider_position(s.count);
  b.garland = is_checked(s.checks[0]);
  b.fireflies = is_checked(s.checks[1]);
  b.glass_drops = is_checked(s.checks[2]);
  return b;
}

// The selected index counts within palette.items, so the items must be in the combo before the
// selection is made.
void show_palette_combo(HWND combo, const PaletteCombo& palette) {
  fill_combo(combo, palette.items);
  select_combo(combo, palette.selected);
  enable_control(combo, palette.enabled);
}

void show_builder_enables(const SetupsControls& s, bool count_enabled, bool strands_enabled) {
  for (HWND w : {s.count_caption, s.count, s.count_value}) enable_control(w, count_enabled);
  const std::size_t position = combo_index(BuilderCombo::LightsPosition);
  for (HWND w : {s.combo_captions[position], s.combos[position], s.strands}) enable_control(w, strands_enabled);
}

// Recomputes the enables from what the animal and lights combos show now, without touching the
// draft. The view is scratch space: only its two enable flags are read. The qualified call reaches
// core's function of the same name, which takes three arguments.
void update_builder_enables(const SetupsControls& s) {
  BuilderView view;
  velta::update_builder_enables(view, combo_selection_raw(s.combos[combo_index(BuilderCombo::Animal)]),
                                combo_selection_raw(s.combos[combo_index(BuilderCombo::Lights)]));
  show_builder_enables(s, view.count_enabled, view.strands_enabled);
}

// A view without a name leaves the typed name as it is; capturing the current settings relies on
// this. The palette is left out of the loop because its items have to be replaced before its index
// means anything.
void show_builder(const SetupsControls& s, const BuilderView& view) {
  if (view.name) set_control_text(s.name, *view.name);
  for (std::size_t i = 0; i < kBuilderComboCount; ++i)
    if (i != combo_index(BuilderCombo::Palette)) select_combo(s.combos[i], view.combo[i]);
  show_palette_combo(s.combos[combo_index(BuilderCombo::Palette)], view.palette);
  set_slider_position(s.count, view.count);
  set_control_text(s.count_value, std::to_string(view.count));
  set_checked(s.checks[0], view.garland);
  set_checked(s.checks[1], view.fireflies);
  set_checked(s.checks[2], view.glass_drops);
  show_builder_enables(s, view.count_enabled, view.strands_enabled);
}

std::optional<std::size_t> list_selection(HWND list) {
  if (!list) return std::nullopt;
  const LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL answers LB_ERR (-1) when nothing is selected; cast to size_t without this check
  // it would become a huge index.
  if (i < 0) return std::nullopt;
  return static_cast<std::size_t>(i);
}

// Saves a changed record and shows the outcome; the controls are refilled whatever it was.
void save_and_fill(SettingsWindow& w, const OptionValues& next) {
  (void)save_settings_from_window(w.state, next, w.host);
  // The user has already moved the control, so if the save did not go through only this refill
  // brings it back to what the state holds.
  fill_settings_controls(w);
}

// The label of a picker's menu item: "&" doubled, so that it shows as it is.
std::wstring menu_text(std::string_view utf8) {
  // For example "R&D" becomes "R&&D", which the menu draws as "R&D"; a single "&" would vanish and
  // underline the D.
  std::wstring out;
  for (wchar_t c : widen(utf8)) {
    out += c;
    if (c == L'&') out += L'&';
  }
  return out;
}

// The picker's menu at the bottom-left corner of the button; the chosen program's name, if any.
std::optional<std::string> pick_open_app(HWND window, HWND button) {
  const std::vector<OpenAppInfo> windows = collect_open_windows(GetCurrentProcessId());
  const std::vector<PickerEntry> entries = picker_entries(windows);
  HMENU menu = CreatePopupMenu();
  if (!menu) return std::nullopt;
  if (entries.empty()) {
    // The placeholder is greyed and has id 0, the same value TrackPopupMenu returns for no choice,
    // so it can never be taken for an entry.
    AppendMenuW(menu, MF_STRING | MF_DISABLED | MF_GRAYED, 0, widen(translate_current(kNoOtherAppsText)).c_str());
  } else {
    // Ids start at 1 because 0 means the menu was dismissed: entry 0 gets id 1, and the return
    // below subtracts the 1 again.
    for (std::size_t i = 0; i < entries.size(); ++i)
      AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(i + 1), menu_text(entries[i].label).c_str());
  }
  RECT r{};
  // Screen coordinates, as TrackPopupMenu expects. Without a button the rectangle stays zero and
  // the menu opens at the screen's origin.
  if (button) GetWindowRect(button, &r);
  // The menu's owner has to be in the foreground, or a click outside the menu may fail to close
  // it.
  SetForegroundWindow(window);
  // TPM_RETURNCMD hands the choice back as the return value, and TPM_NONOTIFY keeps the menu from
  // sending notifications to the window. The call blocks in its own message loop until the menu
  // closes.
  const int chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_NONOTIFY,
                                                     r.left, r.bottom, 0, window, nullptr));
  DestroyMenu(menu);
  if (chosen <= 0 || static_cast<std::size_t>(chosen) > entries.size()) return std::nullopt;
  return entries[static_cast<std::size_t>(chosen) - 1].name;
}

// Reads the new value by the row's kind and saves a record with just that option chosen. Other
// notification codes, such as a combo opening its list, return before anything is saved.
void handle_row_command(SettingsWindow& w, std::size_t row_index, int code) {
  const OptionRow& row = option_rows()[row_index];
  const HWND control = w.controls.rows[row_index].control;
  std::int32_t value = 0;
  switch (row.kind.tag) {
    case OptionKindTag::Choices:
      if (code != CBN_SELCHANGE) return;
      value = combo_selection_raw(control);
      break;
    case OptionKindTag::OnOff:
      if (code != BN_CLICKED) return;
      value = is_checked(control) ? 1 : 0;
      break;
    // Sliders report through scroll messages, which handle_settings_scroll takes.
    case OptionKindTag::Range:
      return;
  }
  save_and_fill(w, apply_option_choice(w.state.file.values, row.option_id, value));
}

// Used both for a move that saves at once and for the timer. The timer is stopped first, so that a
// countdown begun by an earlier move does not fire after this save.
void save_slider_value(SettingsWindow& w, std::size_t row_index, std::int32_t value) {
  KillTimer(w.window, kSliderTimerId);
  save_and_fill(w, apply_option_choice(w.state.file.values, option_rows()[row_index].option_id, value));
}

// Handles the Setups page and answers false for an id that is not its own. The list box stores
// only texts, so its selected position is used as an index into a freshly built setup_list.
bool handle_setups_command(SettingsWindow& w, int id, int code) {
  SetupsControls& s = w.controls.setups;
  const Language language = current_language();
  const std::vector<SetupListEntry> entries = setup_list(w.state.user_setups);
  const std::optional<std::size_t> selected = list_selection(s.list);
  // Null when nothing is selected or the position lies past the end; the branches that use the
  // entry test it first.
  const SetupListEntry* entry = selected && *selected < entries.size() ? &entries[*selected] : nullptr;
  switch (id) {
    case kSetupListId:
      if (code == LBN_SELCHANGE) {
        show_setup_summary(w);
      } else if (code == LBN_DBLCLK && entry) {
        if (apply_setup_entry(w.state, *entry, w.host)) fill_settings_controls(w);
      }
      return true;
    case kApplySetupId:
      if (code == BN_CLICKED && entry && apply_setup_entry(w.state, *entry, w.host)) fill_settings_controls(w);
      return true;
    case kLoadSetupId:
      if (code == BN_CLICKED && entry) show_builder(s, load_setup_entry(w.state, *entry, language));
      return true;
    case kDeleteSetupId:
      if (code == BN_CLICKED && selected) {
        // The answer is the position to select after the deletion. The list is rebuilt from the
        // shortened setups before the summary, which reads the new selection.
        if (std::optional<std::size_t> keep = delete_setup_entry(w.state, *selected, w.host)) {
          fill_setup_list(w, true, *keep);
          show_setup_summary(w);
        }
      }
      return true;
    case kSaveSetupId:
      if (code == BN_CLICKED) {
        if (std::optional<SavedSetup> saved = save_builder_setup(w.state, read_builder_controls(s), w.host, language)) {
          // The order matters: the full refill also refills the list with its default rule, so the
          // saved setup is selected after it. The summary comes last because it describes whatever
          // the list then has selected.
          fill_settings_controls(w);
          if (saved->select) fill_setup_list(w, true, *saved->select);
          show_builder(s, builder_view(saved->name, w.state.draft, language));
          show_setup_summary(w);
        }
      }
      return true;
    case kCaptureSetupId:
      if (code == BN_CLICKED) {
        capture_current_settings(w.state, w.host);
        // No name is passed, so a name already typed stays in the builder.
        show_builder(s, builder_view(std::nullopt, w.state.draft, language));
      }
      return true;
    case kBuilderStrandsId:
      if (code == BN_CLICKED) {
        const DrawStrandsStep step = draw_strands_from_builder(
            w.state, combo_selection_raw(s.combos[combo_index(BuilderCombo::Lights)]), w.host);
        // Core may change both selections, so they are put into the combos before the enables are
        // recomputed from them.
        select_combo(s.combos[combo_index(BuilderCombo::Lights)], step.lights);
        select_combo(s.combos[combo_index(BuilderCombo::LightsPosition)], step.position);
        update_builder_enables(s);
        fill_settings_controls(w);
      }
      return true;
    default:
      break;
  }
  if (code != CBN_SELCHANGE) return false;
  if (id == kBuilderComboIds[combo_index(BuilderCombo::Weather)]) {
    const int weather = combo_selection(s.combos[combo_index(BuilderCombo::Weather)]);
    // The weather goes into the draft at once because the palette's items are computed from it.
    // The other builder combos are not written to the draft here; they are read when the setup is
    // saved or the window is rebuilt.
    w.state.draft = apply_option_choice(w.state.draft, 0, weather);
    show_palette_combo(s.combos[combo_index(BuilderCombo::Palette)],
                       palette_combo(w.state.draft.weather, w.state.draft, language));
    return true;
  }
  if (id == kBuilderComboIds[combo_index(BuilderCombo::Animal)] ||
      id == kBuilderComboIds[combo_index(BuilderCombo::Lights)] ||
      id == kBuilderComboIds[combo_index(BuilderCombo::LightsPosition)]) {
    update_builder_enables(s);
    return true;
  }
  return false;
}

}  // namespace

// --- The host ---

ConfigEditResult WinSettingsHost::edit_config(const OptionValues& old_values, const OptionValues& new_values) {
  return edit_config_in_place(old_values, new_values);
}

// The velta:: prefix picks the free function; without it the name would find this member first and
// the call would recurse. The other forwarding members need it for the same reason.
std::optional<std::string> WinSettingsHost::read_config_text() { return velta::read_config_text(); }

std::size_t WinSettingsHost::broadcast_reload() { return velta::broadcast_reload(); }

std::uint64_t WinSettingsHost::now_ms() {
  // Milliseconds since the record was made. The steady clock never runs backwards, so a change of
  // the system time does not disturb the slider's pacing.
  const auto elapsed = std::chrono::steady_clock::now() - window_.origin;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void WinSettingsHost::set_start_with_system(bool on) { (void)velta::set_start_with_system(on); }

std::uint8_t WinSettingsHost::wallpaper_picture(const OptionValues& values) {
  return wallpaper_index_for_scene(values);
}

void WinSettingsHost::apply_wallpapers(const OptionValues& values) {
  // No animation process runs to do it: a fresh state, so the desktop's own wallpaper is backed up first.
  WallpaperState state;
  apply_system_wallpapers(state, values);
}

void WinSettingsHost::follow_language_setting() { velta::follow_language_setting(window_); }

void WinSettingsHost::export_guide_page(const OptionValues& values) {
  (void)velta::export_guide_page(values, current_guide_language());
}

void WinSettingsHost::open_guide(const OptionValues& values) { velta::open_guide(values); }

void WinSettingsHost::write_tutorial_flag() {
  // Without a path nothing is written, and a failed write is not reported.
  if (std::optional<std::string> path = tutorial_flag_path()) (void)write_atomic(*path, kFlagOn);
}

void WinSettingsHost::launch_onboarding() { launch_onboarding_process(); }

std::vector<Setup> WinSettingsHost::load_setups() { return velta::load_setups(); }

Status WinSettingsHost::save_setups(std::span<const Setup> setups) { return velta::save_setups(setups); }

WireList WinSettingsHost::load_fairy_lights() { return velta::load_fairy_lights(); }

Status WinSettingsHost::save_fairy_lights(const WireList& wires) { return velta::save_fairy_lights(wires); }

std::vector<std::string> WinSettingsHost::load_pause_apps() { return velta::load_pause_apps(); }

Status WinSettingsHost::save_pause_apps(const std::vector<std::string>& names) {
  return velta::save_pause_apps(names);
}

void WinSettingsHost::request_light_editing() { velta::request_light_editing(); }

void WinSettingsHost::request_rest_mode(bool lock) { velta::request_rest_mode(lock); }

// --- The cell ---

SettingsLease::SettingsLease() : record_(std::move(t_settings_window)) {}

SettingsLease::~SettingsLease() {
  // Puts the record back for the next handler. A lease that found the cell empty, or whose record
  // was released, leaves the cell alone and so cannot wipe a record stored in the meantime.
  if (record_) t_settings_window = std::move(record_);
}

// Replaces and destroys any record already in the cell. Call it with no lease out, since a
// returning lease would put its own record over this one.
void store_settings_window(std::unique_ptr<SettingsWindow> record) { t_settings_window = std::move(record); }

// --- Showing the state ---

void fill_settings_controls(SettingsWindow& w) {
  SettingsControls& c = w.controls;
  // Everything below is drawn from this one view of the state, so the page, values and enables
  // agree with each other.
  const SettingsView view = settings_view(w.state, current_language());
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so setting the tab here does not come back as a page
  // change.
  if (c.tabs) SendMessageW(c.tabs, TCM_SETCURSEL, view.page, 0);

  const std::span<const OptionRow> rows = option_rows();
  for (std::size_t i = 0; i < rows.size() && i < c.rows.size(); ++i) {
    const OptionRow& row = rows[i];
    const OptionRowView& r = view.rows[i];
    const OptionRowControls& rc = c.rows[i];
    switch (row.kind.tag) {
      case OptionKindTag::Choices: select_combo(rc.control, r.value); break;
      case OptionKindTag::OnOff: set_checked(rc.control, r.value != 0); break;
      case OptionKindTag::Range:
        // With keep_thumb set, both the thumb and its value label stay where they are, while the
        // enables and visibility below still apply.
        if (!r.keep_thumb) {
          set_slider_position(rc.control, r.value);
          set_control_text(rc.value, slider_value_text(row.option_id, r.value));
        }
        break;
    }
    for (HWND h : {rc.caption, rc.control, rc.value, rc.hint}) enable_control(h, r.enabled);
    set_control_text(rc.hint, r.hint);
    for (HWND h : {rc.caption, rc.control, rc.value}) show_control(h, r.visible);
    show_control(rc.hint, r.hint_visible);
  }

  for (HWND h : c.setups.all()) show_control(h, view.setups_visible);
  set_control_text(c.status, view.status);
  show_control(c.status, !view.status.empty());
  show_control(c.draw_strands, view.strands_button_visible);
  for (HWND h : c.system_extras()) show_control(h, view.system_extras_visible);
  enable_control(c.restore, view.restore_enabled);

  // The list goes first, because the summary and the button enables are taken from its selection.
  fill_setup_list(w, false, 0);
  show_setup_summary(w);
  // A newer version found by the update check is named once; a label with a text stays as it is.
  if (const std::optional<UpdateInfo> update = update_slot().read(); update && control_text(c.version).empty())
    set_control_text(c.version, new_version_text(update->version, current_language()));
}

void select_settings_tab(SettingsWindow& w, std::int64_t index) {
  w.state.page = clamp_settings_page(index);
  fill_settings_controls(w);
}

void show_pause_apps(HWND edit, const std::vector<std::string>& names) {
  set_control_text(edit, join_app_names(names));
}

void load_setup_into_builder(SettingsWindow& w, const std::optional<std::string>& name, const OptionValues& values) {
  show_builder(w.controls.setups, builder_view(name, values, current_language()));
}

void fill_setup_list(SettingsWindow& w, bool keep, std::size_t index) {
  HWND list = w.controls.setups.list;
  if (!list) return;
  // Read before LB_RESETCONTENT, which clears the selection along with the items.
  const std::optional<std::size_t> remembered = list_selection(list);
  const std::vector<SetupListEntry> entries = setup_list(w.state.user_setups);
  const Language language = current_language();
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  // Entries are added in setup_list's order, since the handlers use a list box position as an
  // index into that same sequence.
  for (const SetupListEntry& e : entries) {
    const std::wstring text = widen(setup_entry_text(e, language));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  const std::optional<std::size_t> chosen =
      choose_setup_selection(entries, w.state.file.values, keep, index, remembered);
  // LB_SETCURSEL does not send LBN_SELCHANGE, so callers must call show_setup_summary themselves.
  // With nothing chosen the list is left without a selection.
  if (chosen) SendMessageW(list, LB_SETCURSEL, *chosen, 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // Turning redraw back on does not repaint what changed while it was off, so the list is
  // invalidated as well.
  InvalidateRect(list, nullptr, TRUE);
}

void show_setup_summary(SettingsWindow& w) {
  const SetupsControls& s = w.controls.setups;
  const std::vector<SetupListEntry> entries = setup_list(w.state.user_setups);
  std::optional<std::size_t> selected = list_selection(s.list);
  // A position past the end counts as no selection, which gives an empty summary and lets
  // setup_buttons decide as for none.
  if (selected && *selected >= entries.size()) selected.reset();
  const bool enabled = !w.state.file.syntax_error;
  set_control_text(s.summary, selected ? setup_summary(entries[*selected].setup.values, current_language()) : "");
  const SetupButtons buttons = setup_buttons(entries, selected, enabled);
  enable_control(s.apply, buttons.apply);
  enable_control(s.load, buttons.load);
  enable_control(s.remove, buttons.remove);
  enable_control(s.save, buttons.save);
}

void refresh_settings_window(SettingsWindow& w) {
  // Nothing typed into the builder is lost: its entries go into the draft, its name is kept.
  const BuilderControls builder = read_builder_controls(w.controls.setups);
  // The typed entries live only in the controls, so they go into the draft before those are
  // destroyed. Without a name control there was no builder to read, and its empty values must not
  // overwrite the draft.
  if (w.controls.setups.name) read_builder_into_draft(w.state, builder, w.host);
  destroy_settings_controls(w.controls);
  w.controls = build_settings_controls(w.window, w.dpi);
  load_setup_into_builder(w, builder.name, w.state.draft);
  show_pause_apps(w.controls.pause_edit, w.host.load_pause_apps());
  SetWindowTextW(w.window, widen(translate_current(kTitleText)).c_str());
  // The content size comes from the controls just built, as texts in another language can need a
  // different width.
  fit_window_for_dpi(w.window, w.dpi, w.controls.content_width, w.controls.content_height, nullptr);
}

void follow_language_setting(SettingsWindow& w) {
  // A file with a syntax error gives no language to follow, so the current one stays.
  if (w.state.file.syntax_error) return;
  const Language wanted = language_from_option(w.state.file.values.language, os_default_language());
  if (wanted == current_language()) return;
  // Set before the message is posted, so the rebuild uses the new language and a further call in
  // between finds nothing to change and posts no second rebuild.
  set_current_language(wanted);
  // The control that reported the change may be the language combo itself, inside its own notification:
  // the rebuild waits until that has returned.
  if (!w.window || !PostMessageW(w.window, kRebuildMessage, 0, 0)) refresh_settings_window(w);
}

// --- Handlers ---

bool handle_settings_command(HWND window, int id, int code, HWND control) {
  switch (id) {
    case kCloseCommand:
    case kCloseButtonId:
      // DestroyWindow sends its messages before it returns. No lease is held here, so their
      // handlers can still find the record in the cell.
      DestroyWindow(window);
      return true;
    case kRestoreDefaultsId: {
      if (code != BN_CLICKED) return true;
      {
        // The button may be pressed while a fill or a save is under way: only act when the state is free.
        SettingsLease probe;
        if (!probe || probe->state.page >= kSetupsPage || probe->state.file.syntax_error) return true;
      }
      // The probe's block has ended and the record is back in the cell, so messages handled while
      // the box is open can use it.
      const std::wstring question = widen(translate_current(kRestoreQuestion));
      const std::wstring caption = widen(translate_current(kRestoreCaption));
      if (MessageBoxW(window, question.c_str(), caption.c_str(), MB_ICONQUESTION | MB_YESNO) != IDYES) return true;
      SettingsLease w;
      // Checked again because the page may have changed, or the window gone, while the question
      // was open.
      if (!w || w->state.page >= kSetupsPage) return true;
      save_and_fill(*w, restore_page_defaults(w->state.file.values, w->state.page));
      return true;
    }
    case kAddOpenAppId: {
      if (code != BN_CLICKED) return true;
      // The popup menu runs its modal loop before the state is taken.
      const std::optional<std::string> chosen = pick_open_app(window, control);
      if (!chosen) return true;
      SettingsLease w;
      if (!w) return true;
      // The program is added to the text in the edit as it stands, including names typed but not
      // yet applied.
      const std::vector<std::string> names =
          add_app_to_pause_list(control_text(w->controls.pause_edit), *chosen, w->host);
      show_pause_apps(w->controls.pause_edit, names);
      return true;
    }
    default:
      break;
  }

  // From here on the record is held until the function returns, so nothing below may open a modal
  // loop that needs it.
  SettingsLease w;
  if (!w) return true;  // in use or gone: answered and ignored
  // The id's distance from the base is the page: 953 - 950 selects page 3.
  if (id >= kFirstPageCommand && id < kFirstPageCommand + kSettingsPageCount) {
    select_settings_tab(*w, id - kFirstPageCommand);
    return true;
  }
  // Same scheme for the rows: id 1004 is row 4, which indexes both option_rows() and the controls'
  // rows.
  if (id >= kRowControlBase && id < kRowControlBase + static_cast<int>(kOptionRowCount)) {
    handle_row_command(*w, static_cast<std::size_t>(id - kRowControlBase), code);
    return true;
  }
  switch (id) {
    case kGuideButtonId:
      if (code == BN_CLICKED) open_guide_from_window(w->state, w->host);
      return true;
    case kDrawStrandsId:
      if (code == BN_CLICKED) request_strand_drawing(w->host);
      return true;
    case kPreviewRestId:
    case kLockScreenId:
      if (code == BN_CLICKED) request_rest_preview(id == kLockScreenId, w->host);
      return true;
    case kApplyListId:
      if (code == BN_CLICKED)
        show_pause_apps(w->controls.pause_edit, apply_pause_list_text(control_text(w->controls.pause_edit), w->host));
      return true;
    case kWelcomeTourId:
      if (code == BN_CLICKED) w->host.launch_onboarding();
      return true;
    default:
      break;
  }
  return handle_setups_command(*w, id, code);
}

bool handle_settings_scroll(HWND, WPARAM wparam, HWND control) {
  SettingsLease w;
  if (!w) return true;  // in use or gone: answered and ignored
  if (!control) return false;
  if (control == w->controls.setups.count) {
    // The builder's count is only shown here; nothing is saved until read_builder_controls reads
    // the slider. The clamp keeps the label within 2 to 15.
    const int count = std::clamp(slider_position(control), 2, 15);
    set_control_text(w->controls.setups.count_value, std::to_string(count));
    return true;
  }
  const std::size_t row = row_of_control(w->controls, control);
  // The row is compared with the count first, because "not found" is the count itself and would
  // index past the table.
  if (row >= kOptionRowCount || option_rows()[row].kind.tag != OptionKindTag::Range) return false;
  // Core decides from the scroll code in the low word and the time whether to ignore the move,
  // save now or wait for the timer. The label follows the thumb in either of the last two cases.
  const SliderStep step =
      slider_moved(w->state, row, slider_position(control), LOWORD(wparam), w->host.now_ms());
  if (step.ignored) return true;
  set_control_text(w->controls.rows[row].value, slider_value_text(option_rows()[row].option_id, step.label));
  if (step.save) {
    save_slider_value(*w, row, *step.save);
  } else if (step.start_timer) {
    // SetTimer with an id already running replaces that timer, so each further move restarts the
    // wait instead of adding a second timer.
    SetTimer(w->window, kSliderTimerId, kSliderTimerMs, nullptr);
  }
  return true;
}

bool handle_settings_timer(HWND window, WPARAM id) {
  if (id != kSliderTimerId) return false;
  // A window timer repeats until it is killed, so it is stopped at the first tick to act as a
  // single shot.
  KillTimer(window, kSliderTimerId);
  SettingsLease w;
  if (!w) return true;
  // The high bit of GetKeyState means the key is down. Core is told whether the left button is
  // still held and may answer with no value, in which case nothing is saved.
  const bool button_down = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  if (std::optional<PendingSlider> pending = slider_timer_fired(w->state, button_down))
    save_slider_value(*w, pending->row, pending->value);
  return true;
}

}  // namespace velta
