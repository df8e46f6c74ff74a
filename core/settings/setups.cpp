#include "core/settings/setups.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/settings/config.h"
#include "core/settings/config_file.h"
#include "core/text/letters.h"
#include "core/text/lowercase.h"
#include "core/text/white_space.h"
#include "core/toml/toml.h"

namespace velta {
namespace {

constexpr std::string_view kFileHeader = "# Velta \xE2\x80\x94 setups personalizados";
constexpr std::string_view kSetupArray = "setup";
constexpr std::string_view kArrayHeader = "[[setup]]";
constexpr std::string_view kNameKey = "nome";
constexpr std::string_view kNameKeyEnglish = "name";
constexpr std::string_view kWiresKey = "fios_custom";
// The sections a setup carries, in file order.
constexpr std::string_view kSetupSections[] = {"clima", "visual", "posicao", "tobbo", "animais", "som"};

bool has_point(const WireList& wires) {
  return std::any_of(wires.begin(), wires.end(), [](const Wire& w) { return !w.empty(); });
}

// The preset table: the columns that differ between presets.
struct PresetRow {
  std::string_view name;
  WeatherKind weather;
  std::uint16_t intensity;
  Wind wind;
  std::uint8_t opacity;
  WallpaperChoice wallpaper;
  bool pile_taskbar;
  bool mascot_animations;
  MascotPace pace;
  AnimalKind animals;
  std::uint8_t animal_count;
  SoundMode sound_mode;
  LofiTrack lofi_track;
  void (*extras)(OptionValues&);
};

void no_extras(OptionValues&) {}

const PresetRow kPresetRows[] = {
    {"Chuva & Lo-fi", WeatherKind::LightRain, 100, Wind::Breeze, 80, WallpaperChoice::Automatic, true, true,
     MascotPace::Normal, AnimalKind::Off, 7, SoundMode::RainLofi, LofiTrack::Sequence,
     [](OptionValues& v) { v.glass_drops = true; }},
    {"Tempestade Neon", WeatherKind::HeavyRain, 100, Wind::Strong, 80, WallpaperChoice::NeonRain, true, true,
     MascotPace::Lively, AnimalKind::Off, 7, SoundMode::RainLofi, LofiTrack::Lofi2,
     [](OptionValues& v) {
       v.rain_palette = RainPalette::Neon;
       v.fireflies = true;
     }},
    {"Cabana na Tempestade", WeatherKind::Storm, 100, Wind::Strong, 80, WallpaperChoice::ElectricStorm, true,
     true, MascotPace::Lively, AnimalKind::Off, 7, SoundMode::Weather, LofiTrack::Sequence,
     [](OptionValues& v) { v.glass_drops = true; }},
    {"Inverno Dourado", WeatherKind::Snow, 100, Wind::Breeze, 80, WallpaperChoice::GoldenWinter, true, true,
     MascotPace::Normal, AnimalKind::Off, 7, SoundMode::SnowLofi, LofiTrack::Lofi2,
     [](OptionValues& v) {
       v.snow_palette = SnowPalette::Golden;
       v.fairy_lights = FairyLights::WarmWhite;
       v.fairy_lights_position = FairyLightsPosition::Taskbar;
       v.garland = true;
     }},
    {"Aurora Glacial", WeatherKind::Snow, 100, Wind::Strong, 80, WallpaperChoice::IceBlue, true, true,
     MascotPace::Lively, AnimalKind::Off, 7, SoundMode::Snow, LofiTrack::Sequence,
     [](OptionValues& v) {
       v.snow_palette = SnowPalette::Bluish;
       v.fairy_lights = FairyLights::Colorful;
       v.fairy_lights_position = FairyLightsPosition::Top;
     }},
    {"Sakura & Borboletas", WeatherKind::Autumn, 100, Wind::Breeze, 80, WallpaperChoice::SakuraAutumn, true, true,
     MascotPace::Normal, AnimalKind::Butterflies, 9, SoundMode::Lofi, LofiTrack::Lofi3,
     [](OptionValues& v) { v.leaf_palette = LeafPalette::Sakura; }},
    {"Lago de Carpas", WeatherKind::LightRain, 45, Wind::Calm, 65, WallpaperChoice::KoiPond, false, false,
     MascotPace::Normal, AnimalKind::Koi, 7, SoundMode::Rain, LofiTrack::Sequence, no_extras},
    {"Gatinho & Garoa", WeatherKind::LightRain, 65, Wind::Calm, 80, WallpaperChoice::KittenFrog, false, true,
     MascotPace::Normal, AnimalKind::Kitten, 3, SoundMode::RainLofi, LofiTrack::Lofi1, no_extras},
    {"Abismo Bioluminescente", WeatherKind::Off, 100, Wind::Breeze, 80, WallpaperChoice::Jellyfish, false, false,
     MascotPace::Normal, AnimalKind::Jellyfish, 8, SoundMode::Lofi, LofiTrack::Lofi2,
     [](OptionValues& v) {
       v.rain_palette = RainPalette::Neon;
       v.fireflies = true;
     }},
    {"Cardume Neon & Lo-fi", WeatherKind::Autumn, 50, Wind::Calm, 80, WallpaperChoice::NeonSchool, false, true,
     MascotPace::Normal, AnimalKind::NeonSchool, 12, SoundMode::Lofi, LofiTrack::Lofi3,
     [](OptionValues& v) { v.leaf_palette = LeafPalette::Sakura; }},
    {"Noite de Meteoros", WeatherKind::Starfall, 90, Wind::Calm, 80, WallpaperChoice::IceBlue, false, true,
     MascotPace::Normal, AnimalKind::Off, 7, SoundMode::Weather, LofiTrack::Sequence,
     [](OptionValues& v) {
       v.star_palette = StarPalette::Aurora;
       v.fireflies = true;
     }},
};
static_assert(std::size(kPresetRows) == kBuiltinPresetCount);

// What every preset shares.
OptionValues preset_base() {
  OptionValues v = default_options();
  v.style = VisualStyle::Realistic;
  v.sound_on = true;
  v.lightning = true;
  v.layer = ScreenLayer::Desktop;
  v.particle_size = ParticleSize::Standard;
  v.pile_windows = v.pile_icons = v.shake_windows = v.pile_decorations = v.mascot_interactive = true;
  v.lily_pads = v.animals_interactive = true;
  v.volume = 50;
  v.volume_weather = 100;
  v.volume_lofi = 100;
  v.fairy_lights = FairyLights::Off;
  v.fairy_lights_position = FairyLightsPosition::Top;
  v.garland = v.fireflies = v.glass_drops = false;
  return v;
}

std::vector<Setup> make_presets() {
  std::vector<Setup> presets;
  presets.reserve(kBuiltinPresetCount);
  for (const PresetRow& row : kPresetRows) {
    OptionValues v = preset_base();
    v.weather = row.weather;
    v.intensity = row.intensity;
    v.wind = row.wind;
    v.opacity = row.opacity;
    v.wallpaper = row.wallpaper;
    v.pile_taskbar = row.pile_taskbar;
    v.mascot_animations = row.mascot_animations;
    v.mascot_pace = row.pace;
    v.animals = row.animals;
    v.animal_count = row.animal_count;
    v.sound_mode = row.sound_mode;
    v.lofi_track = row.lofi_track;
    row.extras(v);
    presets.push_back(setup_from_options(row.name, v));
  }
  return presets;
}

// Decodes one code point of valid UTF-8 at text[i] and moves i past it; an ill-formed byte gives U+FFFD.
char32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  std::size_t len = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (len == 0 || i + len > text.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t c = len == 1 ? b0 : b0 & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += len;
  return c;
}

// The ASCII letter an accented lower-case Latin letter is folded to, or 0.
char fold_latin(char32_t c) {
  if (c >= 0xE0 && c <= 0xE4) return 'a';
  if (c == 0xE7) return 'c';
  if (c >= 0xE8 && c <= 0xEB) return 'e';
  if (c >= 0xEC && c <= 0xEF) return 'i';
  if (c == 0xF1) return 'n';
  if (c >= 0xF2 && c <= 0xF6) return 'o';
  if (c >= 0xF9 && c <= 0xFC) return 'u';
  return 0;
}

// The section of a key written directly under "[[setup]]": the first setup key of that name in file order.
std::optional<std::string_view> section_of_flat_key(std::string_view key) {
  for (const ConfigKey& k : config_keys())
    if (k.key == key && is_setup_key(k.section, k.key)) return k.section;
  return std::nullopt;
}

std::optional<Setup> setup_from_table(const toml::Table& table) {
  const toml::Value* name = table.find(kNameKey);
  if (!name) name = table.find(kNameKeyEnglish);
  if (!name || !name->is_string()) return std::nullopt;
  const std::string normalized = normalize_setup_name(name->as_string());
  if (normalized.empty()) return std::nullopt;

  std::optional<WireList> wires;
  if (const toml::Value* text = table.find(kWiresKey); text && text->is_string()) {
    WireList parsed = parse_light_wires(text->as_string());
    if (!parsed.empty()) wires = std::move(parsed);
  }

  // Gathered per section, a later entry replacing an earlier one; then read as a settings text, so that
  // a missing or bad value takes its default.
  std::map<std::string_view, toml::Table> sections;
  for (const toml::Entry& entry : table) {
    if (const toml::Table* sub = entry.value.table_if()) {
      const auto* known = std::find(std::begin(kSetupSections), std::end(kSetupSections), entry.key);
      if (known == std::end(kSetupSections)) continue;
      for (const toml::Entry& pair : *sub) sections[*known].set(pair.key, pair.value);
    } else if (std::optional<std::string_view> section = section_of_flat_key(entry.key)) {
      sections[*section].set(entry.key, entry.value);
    }
  }
  toml::Table root;
  for (std::string_view section : kSetupSections) {
    auto it = sections.find(section);
    if (it != sections.end()) root.set(std::string(section), toml::Value::table(std::move(it->second)));
  }
  const OptionValues values = load_config(toml::format_document(root)).values;
  return build_setup(normalized, values, std::move(wires));
}

// The setups of a parsed document's "setup" array; with first_only, at most the first element's.
std::vector<Setup> setups_of(const toml::Table& root, bool first_only) {
  std::vector<Setup> out;
  const toml::Value* array = root.find(kSetupArray);
  if (!array || !array->is_array()) return out;
  for (const toml::Value& element : array->as_array()) {
    if (const toml::Table* table = element.table_if()) {
      if (std::optional<Setup> setup = setup_from_table(*table)) out.push_back(std::move(*setup));
    }
    if (first_only) break;
  }
  return out;
}

// Cuts a damaged file at its "[[setup]]" lines and reads each piece on its own.
std::vector<Setup> salvage_setups(std::string_view text) {
  std::vector<std::string> chunks;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    const bool last = lf == std::string_view::npos;
    std::string_view line = text.substr(pos, last ? std::string_view::npos : lf - pos);
    if (!last && line.ends_with('\r')) line.remove_suffix(1);
    if (trim_white_space(line) == kArrayHeader) {
      chunks.emplace_back(kArrayHeader);
      chunks.back() += '\n';
    } else if (!chunks.empty()) {
      chunks.back() += line;
      chunks.back() += '\n';
    }
    if (last) break;
    pos = lf + 1;
  }
  std::vector<Setup> out;
  for (const std::string& chunk : chunks) {
    const toml::ParseResult doc = toml::parse(chunk);
    if (!doc) continue;
    for (Setup& s : setups_of(doc.root, true)) out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

std::string normalize_setup_name(std::string_view name) {
  std::string out(trim_white_space(name));
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

OptionValues normalize_setup_options(const OptionValues& values) {
  OptionValues out = default_options();
  for (const ConfigKey& k : config_keys())
    if (is_setup_key(k.section, k.key)) k.set(out, k.get(values));
  return out;
}

bool setup_keeps_wires(const OptionValues& values) {
  return values.fairy_lights != FairyLights::Off && values.fairy_lights_position == FairyLightsPosition::Custom;
}

Setup build_setup(std::string_view name, const OptionValues& values, std::optional<WireList> wires) {
  Setup setup;
  setup.name = normalize_setup_name(name);
  if (setup.name.empty()) setup.name = kDefaultSetupName;
  setup.values = normalize_setup_options(values);
  if (wires && setup_keeps_wires(setup.values) && has_point(*wires)) {
    std::erase_if(*wires, [](const Wire& w) { return w.empty(); });
    setup.wires = std::move(wires);
  }
  return setup;
}

Setup setup_from_current(std::string_view name, const OptionValues& current, const WireList& wires) {
  return build_setup(name, current, wires.empty() ? std::nullopt : std::optional<WireList>(wires));
}

Setup setup_from_options(std::string_view name, const OptionValues& values) {
  return build_setup(name, values, std::nullopt);
}

std::span<const Setup> builtin_presets() {
  static const std::vector<Setup> presets = make_presets();
  return presets;
}

std::vector<SetupListEntry> setup_list(std::span<const Setup> user_setups) {
  std::vector<SetupListEntry> out;
  out.reserve(user_setups.size() + kBuiltinPresetCount);
  for (const Setup& s : user_setups) out.push_back({s, false});
  for (const Setup& s : builtin_presets()) out.push_back({s, true});
  return out;
}

bool setup_matches(const Setup& setup, const OptionValues& values) {
  for (const ConfigKey& k : config_keys())
    if (is_setup_key(k.section, k.key) && k.get(setup.values) != k.get(values)) return false;
  return true;
}

OptionValues apply_setup(const Setup& setup, const OptionValues& current) {
  OptionValues out = current;
  for (const ConfigKey& k : config_keys())
    if (is_setup_key(k.section, k.key)) k.set(out, k.get(setup.values));
  return out;
}

void apply_quick_settings(Setup& setup, const QuickSettings& quick) {
  if (std::string name = normalize_setup_name(quick.name); !name.empty()) setup.name = std::move(name);

  OptionValues& v = setup.values;
  v.weather = quick.weather;
  v.rain_palette = quick.rain_palette;
  v.snow_palette = quick.snow_palette;
  v.leaf_palette = quick.leaf_palette;
  v.star_palette = quick.star_palette;
  v.style = quick.style;
  v.layer = quick.layer;
  v.fairy_lights = quick.fairy_lights;
  v.fairy_lights_position = quick.fairy_lights_position;
  v.garland = quick.garland;
  v.fireflies = quick.fireflies;
  v.glass_drops = quick.glass_drops;
  v.wallpaper = quick.wallpaper;
  v.animals = quick.animals;

  if (quick.sound >= 1 && quick.sound <= 6) {
    v.sound_on = true;
    v.sound_mode = static_cast<SoundMode>(quick.sound - 1);
  } else {
    v.sound_on = false;
  }

  switch (quick.mascot_mode) {
    case 0: v.mascot_animations = true, v.pile_taskbar = true; break;
    case 1: v.mascot_animations = true, v.pile_taskbar = false; break;
    case 2: v.mascot_animations = false, v.pile_taskbar = true; break;
    case 3: v.mascot_animations = false, v.pile_taskbar = false; break;
    default: break;  // no such mode: the setup keeps what it had
  }

  v.animal_count = std::clamp<std::uint8_t>(quick.animal_count, 2, 15);

  if (setup_keeps_wires(v) && quick.strands && has_point(*quick.strands)) {
    setup.wires = quick.strands;
    std::erase_if(*setup.wires, [](const Wire& w) { return w.empty(); });
  } else {
    setup.wires.reset();
  }
}

std::string slugify_name(std::string_view name) {
  const std::string lower = unicode_to_lower(trim_white_space(name));
  std::string out;
  out.reserve(lower.size());
  bool hyphen_pending = false;
  const auto put = [&](std::string_view piece) {
    if (hyphen_pending && !out.empty()) out += '-';
    hyphen_pending = false;
    out += piece;
  };
  for (std::size_t i = 0; i < lower.size();) {
    const std::size_t start = i;
    const char32_t c = next_code_point(lower, i);
    if (const char folded = fold_latin(c)) {
      put(std::string_view(&folded, 1));
    } else if (is_letter_mark_or_digit(c)) {
      // ASCII letters and digits, and the letters of every other script (kept as they are, so names in
      // different scripts keep different slugs).
      put(std::string_view(lower).substr(start, i - start));
    } else {
      hyphen_pending = true;  // written only before the next kept character
    }
  }
  return out;
}

std::optional<Setup> find_setup_by_name(std::string_view name, std::span<const Setup> user_setups) {
  const std::string_view wanted = trim_white_space(name);
  const std::string wanted_lower = unicode_to_lower(wanted);
  const std::string wanted_slug = slugify_name(wanted);
  const auto ascii_equal = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
             return lower(x) == lower(y);
           });
  };
  const auto matches = [&](const Setup& s) {
    return ascii_equal(s.name, wanted) || unicode_to_lower(s.name) == wanted_lower ||
           (!wanted_slug.empty() && slugify_name(s.name) == wanted_slug);
  };
  for (const Setup& s : user_setups)
    if (matches(s)) return s;
  for (const Setup& s : builtin_presets())
    if (matches(s)) return s;
  return std::nullopt;
}

bool apply_named_setup(std::string_view name, OptionValues& values, std::span<const Setup> user_setups) {
  const std::optional<Setup> setup = find_setup_by_name(name, user_setups);
  if (!setup) return false;
  values = apply_setup(*setup, values);
  return true;
}

std::string toml_quote(std::string_view text) { return toml::quote_string(text); }

std::string setups_toml_text(std::span<const Setup> setups) {
  std::string out(kFileHeader);
  out += '\n';
  for (const Setup& setup : setups) {
    out += '\n';
    out += kArrayHeader;
    out += '\n';
    out += kNameKey;
    out += " = ";
    out += toml_quote(setup.name);
    out += '\n';
    if (setup.wires && !setup.wires->empty() && setup_keeps_wires(setup.values)) {
      out += kWiresKey;
      out += " = ";
      out += toml_quote(fios_toml_text(*setup.wires));
      out += '\n';
    }
    std::string_view section;
    for (const ConfigEntry& row : config_entries(setup.values)) {
      if (!is_setup_key(row.section, row.key)) continue;
      if (row.section != section) {
        out += "\n[setup.";
        out += row.section;
        out += "]\n";
        section = row.section;
      }
      out += row.key;
      out += " = ";
      out += row.value;
      out += '\n';
    }
  }
  return out;
}

std::vector<Setup> parse_setups(std::string_view text) {
  const toml::ParseResult doc = toml::parse(text);
  if (doc) return setups_of(doc.root, false);
  return salvage_setups(text);
}

std::vector<Setup> load_setups(FileSystem& fs) {
  Result<std::string> bytes = fs.read_file(settings_file(kSetupsFile));
  if (!bytes || utf8_lossy(*bytes) != *bytes) return {};
  return parse_setups(*bytes);
}

Status save_setups(std::span<const Setup> setups, FileSystem& fs) {
  return write_atomic(settings_file(kSetupsFile), setups_toml_text(setups), fs);
}

}  // namespace velta
