#include "core/platform/path.h"

#include "core/platform/fs.h"

namespace velta {

bool is_path_separator(char c) { return c == '/' || (path_separator() == '\\' && c == '\\'); }

namespace {
// Length of a root prefix: "/", "C:\", "\\", "C:".
std::size_t root_length(std::string_view p) {
  if (path_separator() == '\\') {
    if (p.size() >= 2 && p[1] == ':') return (p.size() >= 3 && is_path_separator(p[2])) ? 3 : 2;
  }
  std::size_t n = 0;
  while (n < p.size() && is_path_separator(p[n])) ++n;
  return n;
}
}  // namespace

std::string parent_path(std::string_view path) {
  const std::size_t root = root_length(path);
  std::size_t end = path.size();
  while (end > root && is_path_separator(path[end - 1])) --end;  // trailing separators
  std::size_t cut = end;
  while (cut > root && !is_path_separator(path[cut - 1])) --cut;
  if (cut <= root) {
    // No separator after the root: the parent is the root when the path has a name below it.
    return (end > root) ? std::string(path.substr(0, root)) : std::string();
  }
  std::size_t keep = cut;
  while (keep > root && is_path_separator(path[keep - 1])) --keep;
  return std::string(path.substr(0, keep));
}

std::string file_name(std::string_view path) {
  std::size_t end = path.size();
  std::size_t cut = end;
  while (cut > 0 && !is_path_separator(path[cut - 1])) --cut;
  if (path_separator() == '\\' && cut == 0 && path.size() >= 2 && path[1] == ':') cut = 2;
  return std::string(path.substr(cut));
}

std::string path_join(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  std::string out(a);
  if (!is_path_separator(out.back())) out += path_separator();
  out += b;
  return out;
}

}  // namespace velta
