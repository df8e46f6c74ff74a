#include "core/settings/light_wires.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/text/content_lines.h"
#include "core/text/white_space.h"

namespace velta {
namespace {

constexpr std::string_view kHeader = "# Fios personalizados do pisca-pisca (x,y normalizados de 0 a 1)";

float clamp_unit(float v) {
  if (std::isnan(v) || v <= 0) return 0.0f;  // also turns -0 into 0, which would print as "-0.0000"
  return v >= 1 ? 1.0f : v;
}

void append_coordinate(std::string& out, float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, clamp_unit(v), std::chars_format::fixed, 4);
  out.append(buf, r.ptr);
}

// A finite decimal number, the whole text; one optional sign.
std::optional<float> parse_number(std::string_view s) {
  if (s.starts_with('+')) {
    s.remove_prefix(1);
    if (s.starts_with('-')) return std::nullopt;
  }
  float v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::string fios_toml_text(const WireList& wires) {
  std::string out(kHeader);
  out += '\n';
  for (const Wire& wire : wires) {
    if (wire.empty()) continue;
    for (std::size_t i = 0; i < wire.size(); ++i) {
      if (i > 0) out += "; ";
      append_coordinate(out, wire[i].x);
      out += ',';
      append_coordinate(out, wire[i].y);
    }
    out += '\n';
  }
  return out;
}

WireList parse_light_wires(std::string_view text) {
  WireList wires;
  for_each_content_line(text, [&](std::string_view line) {
    Wire wire;
    std::size_t start = 0;
    while (start <= line.size()) {
      std::size_t semi = line.find(';', start);
      if (semi == std::string_view::npos) semi = line.size();
      const std::string_view piece = trim_white_space(line.substr(start, semi - start));
      start = semi + 1;
      const std::size_t comma = piece.find(',');
      if (comma == std::string_view::npos) continue;
      const auto x = parse_number(trim_white_space(piece.substr(0, comma)));
      const auto y = parse_number(trim_white_space(piece.substr(comma + 1)));
      if (!x || !y) continue;
      wire.push_back({clamp_unit(*x), clamp_unit(*y)});
    }
    if (!wire.empty()) wires.push_back(std::move(wire));
  });
  return wires;
}

}  // namespace velta
