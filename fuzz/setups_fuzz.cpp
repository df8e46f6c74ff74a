// The reader of "setups.toml" on any bytes, parsed whole or salvaged setup by setup. Every setup read keeps
// the record's rules (a trimmed one-line name, machine keys at their defaults, wires only with the lights
// on at "personalizado", every point inside 0..1); what is read writes a file that is valid TOML, reads
// back to the same setups and writes the same bytes again; a damaged setup put in front of that file costs
// only itself; and the file goes through the atomic writer and back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/config.h"
#include "core/settings/config_file.h"
#include "core/settings/setups.h"
#include "core/text/white_space.h"
#include "core/toml/toml.h"
#include "fuzz/support.h"

namespace {

using namespace velta;
using fuzzing::MemoryFs;
using fuzzing::require;

// A setup that no reader may yield whole: its string never closes.
constexpr std::string_view kDamagedSetup = "[[setup]]\nnome = \"quebrado\nvisual = { opacidade = 60 }\n";

void check_setup(const Setup& s) {
  require(!s.name.empty(), "a setup has a name");
  require(normalize_setup_name(s.name) == s.name, "the name is trimmed and on one line");
  require(options_equal(normalize_setup_options(s.values), s.values), "machine keys hold their defaults");
  for (const ConfigKey& k : config_keys()) require(key_value_valid(k, k.get(s.values)), "a value inside its key");
  if (!s.wires) return;
  require(setup_keeps_wires(s.values), "wires only with the lights on at personalizado");
  require(!s.wires->empty(), "a wire list is not empty");
  for (const Wire& wire : *s.wires) {
    require(!wire.empty(), "a wire has a point");
    for (const WirePoint& p : wire) require(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1, "a point inside 0..1");
  }
}

// The salvage's cut points: lines that are exactly "[[setup]]" once trimmed.
std::size_t header_lines(std::string_view text) {
  std::size_t n = 0, pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) lf = text.size();
    std::string_view line = text.substr(pos, lf - pos);
    if (lf < text.size() && line.ends_with('\r')) line.remove_suffix(1);
    n += trim_white_space(line) == "[[setup]]";
    pos = lf + 1;
  }
  return n;
}

void check_text(std::string_view text) {
  const std::vector<Setup> setups = parse_setups(text);
  for (const Setup& s : setups) check_setup(s);
  if (!toml::parse(text)) require(setups.size() <= header_lines(text), "at most one setup per header salvaged");

  const std::string written = setups_toml_text(setups);
  require(static_cast<bool>(toml::parse(written)), "the written file is valid TOML");
  const std::vector<Setup> back = parse_setups(written);
  require(back.size() == setups.size(), "every setup written reads back");
  for (std::size_t i = 0; i < back.size(); ++i) {
    check_setup(back[i]);
    require(back[i].name == setups[i].name, "a name reads back unchanged");
    require(options_equal(back[i].values, setups[i].values), "values read back unchanged");
    require(back[i].wires.has_value() == setups[i].wires.has_value(), "wires read back");
    if (back[i].wires) require(*back[i].wires == parse_light_wires(fios_toml_text(*setups[i].wires)), "wires as written");
  }
  require(setups_toml_text(back) == written, "what is read back writes the same bytes");

  // One damaged setup in front: the text is no TOML any more, and the salvage finds every other one.
  std::string damaged(written);
  damaged.insert(damaged.find('\n') + 1, std::string(kDamagedSetup) + "\n");
  require(!toml::parse(damaged), "the damaged setup breaks the file");
  const std::vector<Setup> salvaged = parse_setups(damaged);
  require(salvaged == back, "a damaged setup costs only itself");

  // Through the atomic writer and the file reader.
  MemoryFs fs;
  require(static_cast<bool>(save_setups(setups, fs)), "saving to memory succeeds");
  require(fs.files.size() == 1, "no temporary file is left");
  require(fs.files.begin()->second == written, "the file holds the written text");
  require(load_setups(fs) == back, "the saved file loads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string decoded = utf8_lossy(bytes);
  // A file that is not UTF-8 gives no setups; its decoded text is what a repaired file would hold.
  MemoryFs fs;
  const std::vector<Setup> none = load_setups(fs);
  require(none.empty(), "a missing file gives no setups");
  if (decoded != bytes) {
    require(static_cast<bool>(fs.write_file(settings_file(kSetupsFile), bytes, false)), "memory write");
    require(load_setups(fs).empty(), "a file that is not UTF-8 gives no setups");
    for (const Setup& s : parse_setups(bytes)) check_setup(s);
  }
  check_text(decoded);
  return 0;
}
