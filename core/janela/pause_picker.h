#pragma once
// The System page's pause list: the program picker's entries from the other programs' open windows, and
// the list that results from adding a chosen program to what the pause-list edit holds.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/watcher/window_watch.h"

namespace velta {

struct PickerEntry {
  std::string name;   // what is added to the pause list
  std::string label;  // the menu item's text
  std::string key;    // the name lower-cased: the entries' order

  bool operator==(const PickerEntry&) const = default;
};

inline constexpr std::size_t kPickerMaxEntries = 32;
inline constexpr std::size_t kPickerTitleChars = 42;

// The program file name without a final ".exe" (or else ".EXE"; other letter cases stay); the title when
// the file name is empty.
std::string picker_name(std::string_view exe_name, std::string_view title);
// The windows (topmost first) as picker entries: one per lower-cased name, the topmost window's label
// kept, in name order, at most 32. Windows without a name are left out.
std::vector<PickerEntry> picker_entries(std::span<const OpenAppInfo> windows);

// The pause list the edit's text gives, with the chosen name appended unless the text already names it
// (ignoring ASCII case).
std::vector<std::string> pause_list_with(std::string_view edit_text, std::string_view chosen);

}  // namespace velta
