#include "core/settings/pause_list.h"

#include "core/text/content_lines.h"
#include "core/text/white_space.h"

namespace velta {
namespace {

std::string_view trim_char(std::string_view s, char c) {
  while (s.starts_with(c)) s.remove_prefix(1);
  while (s.ends_with(c)) s.remove_suffix(1);
  return s;
}

// Adds the name in normal form unless it is empty or a duplicate of one already there.
void add_unique(std::vector<std::string>& names, std::string_view raw) {
  std::string name = normalize_app_name(raw);
  if (name.empty()) return;
  const std::string_view stem = strip_app_suffix(name);
  for (const std::string& existing : names)
    if (strip_app_suffix(existing) == stem) return;
  names.push_back(std::move(name));
}

}  // namespace

std::string normalize_app_name(std::string_view name) {
  std::string_view s = trim_white_space(name);
  s = trim_char(s, '"');
  s = trim_char(s, '\'');
  s = trim_white_space(s);
  if (s.empty()) return {};
  const std::size_t slash = s.find_last_of("/\\");
  if (slash != std::string_view::npos) s = trim_white_space(s.substr(slash + 1));
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view strip_app_suffix(std::string_view name) {
  if (name.ends_with(".exe") || name.ends_with(".app")) name.remove_suffix(4);
  return name;
}

std::vector<std::string> parse_pause_apps(std::string_view text) {
  std::vector<std::string> names;
  for_each_content_line(text, [&](std::string_view line) {
    std::size_t start = 0;
    while (start <= line.size()) {
      std::size_t sep = line.find_first_of(",;", start);
      if (sep == std::string_view::npos) sep = line.size();
      add_unique(names, line.substr(start, sep - start));
      start = sep + 1;
    }
  });
  return names;
}

std::string join_app_names(const std::vector<std::string>& names) {
  std::vector<std::string> unique;
  for (const std::string& n : names) add_unique(unique, n);
  std::string out;
  for (std::size_t i = 0; i < unique.size(); ++i) {
    if (i > 0) out += ", ";
    out += unique[i];
  }
  return out;
}

std::string pause_apps_text(const std::vector<std::string>& names) {
  std::string line = join_app_names(names);
  if (!line.empty()) line += '\n';
  return line;
}

}  // namespace velta
