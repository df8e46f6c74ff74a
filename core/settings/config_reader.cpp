// load_config: a settings text to a record and the problems met on the way.
#include <algorithm>
#include <array>

#include "core/settings/config.h"
#include "core/toml/toml.h"

namespace velta {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSyntaxErrorMessage = "erro de sintaxe";
constexpr std::string_view kInvalidValueMessage = ": valor inválido, usando o padrão";

// The keys by option id in the order they are read, which is also the order of their warnings.
constexpr std::uint8_t kReadingOrder[] = {
    0,  1,  2,                                           // clima: tipo, intensidade, vento
    4,  5,  3,  6,                                       // visual: estilo, opacidade, raios, fps
    7,  8,                                               // posicao
    40, 41, 42, 43, 44, 39, 45,                          // sistema: pauses, battery, log-on, diagnostics
    20, 21, 22, 23, 24, 25, 26, 27,                      // tobbo
    32, 33, 34, 35, 36, 37,                              // som
    38,                                                  // sistema.idioma
    9,  11, 10, 12, 13, 14, 15, 16, 17, 18, 19,          // visual: palettes, sizes, lights, wallpaper
    28, 29, 30, 31,                                      // animais
    46, 47, 50, 49, 48, 51,                              // sistema: rest mode
};

constexpr bool reading_order_is_complete() {
  std::array<bool, 52> seen{};
  for (std::uint8_t id : kReadingOrder) {
    if (id >= seen.size() || seen[id]) return false;
    seen[id] = true;
  }
  return std::size(kReadingOrder) == seen.size();
}
static_assert(reading_order_is_complete());

// The key's value as a number when the TOML value suits the key's kind, absent when it is rejected.
std::optional<std::int32_t> accept(const ConfigKey& key, const toml::Value& value) {
  switch (key.kind) {
    case KeyKind::Word:
      if (const std::string* s = value.string_if()) {
        for (std::size_t i = 0; i < key.words.size(); ++i)
          if (*s == key.words[i]) return static_cast<std::int32_t>(i);
      }
      return std::nullopt;
    case KeyKind::Integer:
      // Compared as 64 bits before narrowing, so 2^32 + 100 is no 100.
      if (const std::int64_t* n = value.integer_if(); n && *n >= key.min && *n <= key.max)
        return static_cast<std::int32_t>(*n);
      return std::nullopt;
    case KeyKind::OnOff:
      if (const bool* b = value.bool_if()) return *b ? 1 : 0;
      return std::nullopt;
    case KeyKind::FrameRate:
      if (const std::int64_t* n = value.integer_if()) {
        for (std::uint8_t limit : kFpsLimits)
          if (*n == limit) return limit;
        return std::nullopt;
      }
      if (const std::string* s = value.string_if(); s && *s == key.words[0]) return kAutomaticFps;
      return std::nullopt;
  }
  return std::nullopt;
}

ConfigWarning syntax_warning(std::string_view text, std::size_t offset) {
  const std::size_t end = std::min(offset, text.size());
  const auto line_feeds = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n');
  return ConfigWarning{1 + static_cast<std::uint64_t>(line_feeds), std::string(kSyntaxErrorMessage), std::nullopt,
                       true};
}

ConfigWarning value_warning(std::string_view text, const ConfigKey& key) {
  std::string message;
  message.reserve(key.section.size() + key.key.size() + kInvalidValueMessage.size() + 1);
  message += key.section;
  message += '.';
  message += key.key;
  message += kInvalidValueMessage;
  return ConfigWarning{find_key_line(text, key.section, key.key), std::move(message),
                       ConfigWarning::Field{std::string(key.section), std::string(key.key)}, false};
}

}  // namespace

LoadedConfig load_config(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  LoadedConfig out{default_options(), {}};

  toml::ParseResult doc = toml::parse(text);
  if (!doc) {
    out.warnings.push_back(syntax_warning(text, doc.error->offset));
    return out;
  }

  for (std::uint8_t id : kReadingOrder) {
    const ConfigKey& key = *config_key_for_option(id);
    // A missing section, a section that is no table and a missing key all keep the default silently.
    const toml::Value* section = doc.root.find(key.section);
    const toml::Table* table = section ? section->table_if() : nullptr;
    const toml::Value* value = table ? table->find(key.key) : nullptr;
    if (!value) continue;
    if (std::optional<std::int32_t> accepted = accept(key, *value)) {
      key.set(out.values, *accepted);
    } else {
      out.warnings.push_back(value_warning(text, key));
    }
  }
  return out;
}

}  // namespace velta
