#pragma once
// The user's pause list ("pausa_apps.txt"): program names separated by commas, semicolons or lines, with
// "#" comment lines. Names are kept in normal form: trimmed, without quotes or folder, ASCII letters in
// lower case, no two equal once a final ".exe" or ".app" is ignored.
#include <string>
#include <string_view>
#include <vector>

namespace velta {

// The name in normal form; empty when nothing is left.
std::string normalize_app_name(std::string_view name);
// The name without one final ".exe", or else one final ".app" (case-sensitive).
std::string_view strip_app_suffix(std::string_view name);

// The names of a pause-list text, normal form, first of each duplicate kept (with its own suffix).
std::vector<std::string> parse_pause_apps(std::string_view text);
// The names normalised, duplicates dropped, joined with ", ".
std::string join_app_names(const std::vector<std::string>& names);
// The file text of a pause list: join_app_names and a line feed, or the empty text when no name remains.
std::string pause_apps_text(const std::vector<std::string>& names);

}  // namespace velta
