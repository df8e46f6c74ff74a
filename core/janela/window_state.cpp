#include "core/janela/window_state.h"

#include <cstdio>

#include "core/text/lowercase.h"

namespace velta {
namespace {

constexpr std::string_view kWindowMutexName = "Local\\Velta.Janela";

bool same_coordinate(float a, float b) { return a == b; }  // NaN is never equal

bool wires_differ(const std::optional<WireList>& a, const std::optional<WireList>& b) {
  if (a.has_value() != b.has_value()) return true;
  if (!a) return false;
  if (a->size() != b->size()) return true;
  for (std::size_t w = 0; w < a->size(); ++w) {
    const Wire& x = (*a)[w];
    const Wire& y = (*b)[w];
    if (x.size() != y.size()) return true;
    for (std::size_t p = 0; p < x.size(); ++p)
      if (!same_coordinate(x[p].x, y[p].x) || !same_coordinate(x[p].y, y[p].y)) return true;
  }
  return false;
}

}  // namespace

SettingsFileState settings_state_from_text(std::string_view text) {
  const LoadedConfig loaded = load_config(text);
  SettingsFileState out;
  out.values = loaded.values;
  out.text = std::string(text);
  for (const ConfigWarning& w : loaded.warnings) {
    if (!w.is_syntax_error) continue;
    out.syntax_error = true;
    out.syntax_line = w.line.value_or(1);
    break;
  }
  return out;
}

std::uint8_t ctrl_tab_page(std::uint8_t current, bool shift) {
  const unsigned page = current % kSettingsPageCount;
  return static_cast<std::uint8_t>(shift ? (page + kSettingsPageCount - 1) % kSettingsPageCount
                                         : (page + 1) % kSettingsPageCount);
}

std::uint8_t clamp_settings_page(std::int64_t index) {
  if (index < 0) return 0;
  return index > kSetupsPage ? kSetupsPage : static_cast<std::uint8_t>(index);
}

std::uint64_t config_path_hash(std::string_view path) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : unicode_to_lower(path)) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

SettingsWindowIdentity settings_window_identity(const std::optional<std::string>& config_path) {
  SettingsWindowIdentity out;
  out.mutex_name = std::string(kWindowMutexName);
  if (!config_path) return out;
  const std::uint64_t hash = config_path_hash(*config_path);
  out.value = hash == 0 ? 1 : hash;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  out.mutex_name += '.';
  out.mutex_name += hex;
  return out;
}

bool setup_lists_differ(const std::vector<Setup>& a, const std::vector<Setup>& b) {
  if (a.size() != b.size()) return true;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name) return true;
    if (!options_equal(a[i].values, b[i].values)) return true;
    if (wires_differ(a[i].wires, b[i].wires)) return true;
  }
  return false;
}

}  // namespace velta
