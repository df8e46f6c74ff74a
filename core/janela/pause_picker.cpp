#include "core/janela/pause_picker.h"

#include <map>

#include "core/settings/pause_list.h"
#include "core/text/lowercase.h"

namespace velta {
namespace {

// The first n characters of UTF-8 text (continuation bytes never start a character).
std::string_view first_chars(std::string_view text, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count == n) return text.substr(0, i);
    ++count;
  }
  return text;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string picker_name(std::string_view exe_name, std::string_view title) {
  if (exe_name.empty()) return std::string(title);
  if (exe_name.ends_with(".exe") || exe_name.ends_with(".EXE")) exe_name.remove_suffix(4);
  return std::string(exe_name);
}

std::vector<PickerEntry> picker_entries(std::span<const OpenAppInfo> windows) {
  std::map<std::string, PickerEntry> by_key;
  for (const OpenAppInfo& w : windows) {
    std::string name = picker_name(w.exe_name, w.title);
    if (name.empty()) continue;
    std::string key = unicode_to_lower(name);
    if (by_key.contains(key)) continue;
    PickerEntry e;
    e.label = name;
    if (!w.title.empty()) {
      e.label += " \xE2\x80\x94 ";  // " — "
      e.label += first_chars(w.title, kPickerTitleChars);
    }
    e.name = std::move(name);
    e.key = key;
    by_key.emplace(std::move(key), std::move(e));
  }
  std::vector<PickerEntry> out;
  for (auto& [key, entry] : by_key) {
    if (out.size() == kPickerMaxEntries) break;
    out.push_back(std::move(entry));
  }
  return out;
}

std::vector<std::string> pause_list_with(std::string_view edit_text, std::string_view chosen) {
  std::vector<std::string> names = parse_pause_apps(edit_text);
  for (const std::string& n : names)
    if (equal_ignoring_ascii_case(n, chosen)) return names;
  names.emplace_back(chosen);
  return names;
}

}  // namespace velta
