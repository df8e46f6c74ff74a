// The side-file readers on arbitrary text: the wire list and the pause list.
// Wires: every point finite and inside 0..1, and the written text is stable after one round.
// Pause list: every name non-empty and in normal form, no two alike once the suffix is ignored.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/settings/light_wires.h"
#include "core/settings/pause_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const velta::WireList wires = velta::parse_light_wires(text);
  for (const auto& wire : wires) {
    if (wire.empty()) std::abort();
    for (const auto& p : wire)
      if (!(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1)) std::abort();
  }
  const std::string once = velta::fios_toml_text(wires);
  if (velta::fios_toml_text(velta::parse_light_wires(once)) != once) std::abort();

  const auto names = velta::parse_pause_apps(text);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i];
    if (n.empty() || n.find_first_of("/\\,;") != std::string::npos) std::abort();
    for (char c : n)
      if (c >= 'A' && c <= 'Z') std::abort();
    for (std::size_t j = 0; j < i; ++j)
      if (velta::strip_app_suffix(names[j]) == velta::strip_app_suffix(n)) std::abort();
  }
  (void)velta::join_app_names(names);
  return 0;
}
