// Fuzzes the settings reader: any text gives a record that keeps the key table's invariants, warnings of
// the documented shapes, and a fresh text that reads back to the same record without a warning.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings/config.h"
#include "core/settings/config_file.h"
#include "fuzz/support.h"

namespace {

using namespace velta;
using fuzzing::require;

void check(std::string_view text) {
  const LoadedConfig r = load_config(text);

  for (const ConfigKey& k : config_keys()) require(key_value_valid(k, k.get(r.values)), "field outside its key");
  require(!r.values.fps_limit || *r.values.fps_limit == 15 || *r.values.fps_limit == 30 ||
              *r.values.fps_limit == 60,
          "fps limit");

  std::string_view body = text;
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  const std::uint64_t lines = 1 + static_cast<std::uint64_t>(std::count(body.begin(), body.end(), '\n'));

  const auto syntax = std::count_if(r.warnings.begin(), r.warnings.end(),
                                    [](const ConfigWarning& w) { return w.is_syntax_error; });
  if (syntax > 0) {
    require(syntax == 1 && r.warnings.size() == 1, "a syntax warning stands alone");
    require(options_equal(r.values, default_options()), "a syntax error gives the defaults");
    const ConfigWarning& w = r.warnings[0];
    require(w.line && *w.line >= 1 && *w.line <= lines, "syntax line inside the text");
    require(w.message == "erro de sintaxe" && !w.field, "syntax warning shape");
  } else {
    require(r.warnings.size() <= config_keys().size(), "at most one warning per key");
    for (std::size_t i = 0; i < r.warnings.size(); ++i) {
      const ConfigWarning& w = r.warnings[i];
      require(w.field.has_value(), "value warning names its key");
      const ConfigKey* k = find_config_key(w.field->section, w.field->key);
      require(k != nullptr, "value warning names a known key");
      require(k->get(r.values) == k->default_value, "a rejected key holds its default");
      require(w.message == w.field->section + "." + w.field->key + ": valor inválido, usando o padrão",
              "value warning message");
      require(!w.line || (*w.line >= 1 && *w.line <= lines), "value line inside the text");
      require(w.line == find_key_line(body, w.field->section, w.field->key), "value line is the key's line");
      for (std::size_t j = 0; j < i; ++j) require(!(r.warnings[j].field == w.field), "one warning per key");
    }
  }

  const std::string fresh = config_toml_text(r.values);
  const LoadedConfig back = load_config(fresh);
  require(back.warnings.empty(), "fresh text reads without warnings");
  require(options_equal(back.values, r.values), "fresh text reads back to the record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  // Files reach the reader decoded, so also give it the text a settings file would become.
  const std::string decoded = utf8_lossy(bytes);
  require(utf8_lossy(decoded) == decoded, "decoded text is well-formed UTF-8");
  if (decoded != bytes) check(decoded);
  return 0;
}
