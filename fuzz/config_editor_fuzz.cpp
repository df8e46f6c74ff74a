// Fuzzes the in-place editor of the settings file with a random file text and a random change of the
// record. Whenever it writes: the changed keys read back as their new values, every other key reads as the
// file had it, every comment line of the file is still there in order, and a byte-order mark stays. A file
// with a syntax error is never written; a missing file gets every value of the new record.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/config.h"
#include "core/settings/config_editor.h"
#include "core/settings/config_file.h"
#include "core/text/white_space.h"
#include "fuzz/support.h"

namespace {

using namespace velta;
using fuzzing::MemoryFs;
using fuzzing::require;

constexpr const char* kPath = "cfg/config.toml";

// A value that keeps the key's invariant.
std::int32_t random_value(const ConfigKey& key, FuzzedDataProvider& in) {
  switch (key.kind) {
    case KeyKind::Word:
      return in.ConsumeIntegralInRange<std::int32_t>(0, static_cast<std::int32_t>(key.words.size()) - 1);
    case KeyKind::Integer:
      return in.ConsumeIntegralInRange<std::int32_t>(key.min, key.max);
    case KeyKind::OnOff:
      return in.ConsumeBool() ? 1 : 0;
    case KeyKind::FrameRate: {
      const std::size_t pick = in.ConsumeIntegralInRange<std::size_t>(0, std::size(kFpsLimits));
      return pick == 0 ? kAutomaticFps : kFpsLimits[pick - 1];
    }
  }
  return key.default_value;
}

void change_some(OptionValues& values, FuzzedDataProvider& in, int most) {
  const auto keys = config_keys();
  const int n = in.ConsumeIntegralInRange<int>(0, most);
  for (int i = 0; i < n; ++i) {
    const ConfigKey& key = keys[in.ConsumeIntegralInRange<std::size_t>(0, keys.size() - 1)];
    key.set(values, random_value(key, in));
  }
}

// The lines of a text whose content, trimmed, begins with "#", in order.
std::vector<std::string_view> comment_lines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) lf = text.size();
    std::string_view line = text.substr(pos, lf - pos);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (trim_white_space(line).starts_with('#')) out.push_back(line);
    pos = lf + 1;
  }
  return out;
}

bool is_subsequence(const std::vector<std::string_view>& part, const std::vector<std::string_view>& whole) {
  std::size_t j = 0;
  for (std::string_view line : whole)
    if (j < part.size() && line == part[j]) ++j;
  return j == part.size();
}

void check_edit(std::string_view file, const OptionValues& old_values, const OptionValues& new_values) {
  const LoadedConfig before = load_config(file);
  const bool file_broken = !before.warnings.empty() && before.warnings[0].is_syntax_error;
  const ConfigTextEdit edit = edit_config_text(file, old_values, new_values);

  if (file_broken) {
    require(edit.outcome == ConfigTextOutcome::SyntaxError, "a broken file is refused");
    require(edit.syntax && edit.syntax->is_syntax_error, "the refusal carries the syntax warning");
    return;
  }
  require(edit.outcome != ConfigTextOutcome::SyntaxError, "a valid file is not called broken");
  if (edit.outcome != ConfigTextOutcome::Edited) return;

  const LoadedConfig after = load_config(edit.text);
  require(after.warnings.empty() || !after.warnings[0].is_syntax_error, "the edit reads as TOML");
  const auto keys = config_keys();
  const auto old_rows = config_entries(old_values), new_rows = config_entries(new_values);
  std::size_t changed = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const bool is_changed = old_rows[i].value != new_rows[i].value;
    changed += is_changed;
    if (is_changed) {
      require(keys[i].get(after.values) == keys[i].get(new_values), "a changed key reads as its new value");
    } else {
      require(keys[i].get(after.values) == keys[i].get(before.values), "an unchanged key keeps the file's value");
    }
  }
  require(edit.changed.size() == changed, "every changed key is written once");
  if (changed == 0) require(edit.text == file, "equal records leave the text as it was");
  require(edit.text.starts_with("\xEF\xBB\xBF") == file.starts_with("\xEF\xBB\xBF"), "the byte-order mark stays");
  require(is_subsequence(comment_lines(file), comment_lines(edit.text)), "every comment line stays in order");
}

void check_file(std::string_view bytes, const OptionValues& old_values, const OptionValues& new_values,
                bool missing) {
  MemoryFs fs;
  if (!missing) fs.files[kPath] = std::string(bytes);
  const ConfigEditResult r = edit_config_in_place_at(kPath, old_values, new_values, fs);
  if (r.written()) {
    require(fs.files.count(kPath) && fs.files[kPath] == r.text, "the file holds the returned text");
    require(fs.files.size() == 1, "no temporary file is left");
    if (missing) {
      const LoadedConfig back = load_config(r.text);
      require(back.warnings.empty(), "a created file reads cleanly");
      require(options_equal(back.values, new_values), "a created file holds every new value");
    }
    return;
  }
  require(fs.writes == 0, "a refused edit writes nothing");
  require(missing ? fs.files.empty() : fs.files[kPath] == bytes, "a refused edit leaves the file");
  require(!missing || r.outcome != ConfigEditOutcome::SyntaxError, "the fresh text has no syntax error");
  if (r.outcome == ConfigEditOutcome::Failed) require(r.error.has_value(), "a failure says why");
}

}  // namespace

// The input: one byte of flags, one byte giving the length of the change (up to 24 bytes), the change,
// then the file text, so that a seed is two bytes and a change in front of an ordinary settings file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool missing = (data[0] & 0x0F) == 0;
  const bool from_file = (data[0] & 0x10) != 0;
  const std::size_t head = std::min<std::size_t>(data[1] % 25u, size - 2);
  FuzzedDataProvider change(data + 2, head);
  const std::string file(reinterpret_cast<const char*>(data) + 2 + head, size - 2 - head);

  // What the caller believes the file holds: what it does hold, or the defaults, changed a little.
  OptionValues old_values = from_file ? load_config(file).values : default_options();
  change_some(old_values, change, 2);
  OptionValues new_values = old_values;
  change_some(new_values, change, 4);

  check_edit(file, old_values, new_values);
  check_file(file, old_values, new_values, missing);
  return 0;
}
