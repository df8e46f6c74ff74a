#include "core/guide/guide_state.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/settings/config.h"
#include "core/settings/config_file.h"
#include "core/text/language.h"

namespace velta {
namespace {

template <class E, std::size_t N>
std::string_view word(const std::array<std::string_view, N>& words, E value) {
  const auto i = static_cast<std::size_t>(value);
  return i < N ? words[i] : words[0];
}

constexpr std::array<std::string_view, 7> kWeatherWords = {"off",  "light_rain", "heavy_rain", "storm",
                                                           "snow", "autumn",     "starfall"};
constexpr std::array<std::string_view, 3> kRainPaletteWords = {"classic", "neon", "silver"};
constexpr std::array<std::string_view, 3> kSnowPaletteWords = {"classic", "ice_blue", "golden"};
constexpr std::array<std::string_view, 3> kLeafPaletteWords = {"autumn", "sakura", "green"};
constexpr std::array<std::string_view, 3> kStarPaletteWords = {"classic", "aurora", "rose"};
constexpr std::array<std::string_view, 3> kSizeWords = {"delicate", "standard", "bold"};
constexpr std::array<std::string_view, 2> kStyleWords = {"economy", "realistic"};
constexpr std::array<std::string_view, 2> kLayerWords = {"above", "desktop"};
constexpr std::array<std::string_view, 3> kLightsWords = {"off", "warm_white", "colorful"};
constexpr std::array<std::string_view, 3> kLightsPositionWords = {"top", "taskbar", "custom"};
constexpr std::array<std::string_view, 7> kAnimalWords = {"off",        "carpas",   "aguas_vivas", "passaros",
                                                          "borboletas", "gatinho", "cardume"};
constexpr std::array<std::string_view, 2> kPauseActionWords = {"pause_all", "mute_only"};

// The palette of the weather that is shown: rain's for every rain kind and for no weather.
std::string_view palette_word(const OptionValues& o) {
  switch (o.weather) {
    case WeatherKind::Snow: return word(kSnowPaletteWords, o.snow_palette);
    case WeatherKind::Autumn: return word(kLeafPaletteWords, o.leaf_palette);
    case WeatherKind::Starfall: return word(kStarPaletteWords, o.star_palette);
    default: return word(kRainPaletteWords, o.rain_palette);
  }
}

std::string_view fps_word(const std::optional<std::uint8_t>& limit) {
  if (!limit) return "auto";
  if (*limit < 19) return "15";
  if (*limit <= 35) return "30";
  return "60";
}

class JsonObject {
 public:
  void text(std::string_view key, std::string_view value) {
    open(key);
    out_ += '"';
    out_ += value;
    out_ += '"';
  }
  void number(std::string_view key, unsigned value) {
    open(key);
    out_ += std::to_string(value);
  }
  void boolean(std::string_view key, bool value) {
    open(key);
    out_ += value ? "true" : "false";
  }
  std::string close() { return std::move(out_) + '}'; }

 private:
  void open(std::string_view key) {
    out_ += out_.empty() ? '{' : ',';
    out_ += '"';
    out_ += key;
    out_ += "\":";
  }
  std::string out_;
};

}  // namespace

std::string_view guide_language_code(std::uint8_t index) {
  return language_info(static_cast<Language>(index < kLanguageCount ? index : 0)).code;
}

std::uint8_t current_guide_language() { return static_cast<std::uint8_t>(language_index(current_language())); }

GuideState guide_state_from_config(FileSystem& fs) {
  const std::optional<LoadedConfigFile> loaded = load_or_create_config(fs);
  GuideState state;
  state.options = loaded ? loaded->config.values : default_options();
  init_language(state.options.language);
  state.language = current_guide_language();
  return state;
}

std::string guide_state_json(const OptionValues& o, std::uint8_t language) {
  JsonObject json;
  json.text("lang", guide_language_code(language));
  json.text("clima", word(kWeatherWords, o.weather));
  json.text("paleta", palette_word(o));
  json.text("tamanho", word(kSizeWords, o.particle_size));
  json.text("fps", fps_word(o.fps_limit));
  json.text("estilo", word(kStyleWords, o.style));
  json.text("modo", word(kLayerWords, o.layer));
  json.text("pisca", word(kLightsWords, o.fairy_lights));
  json.text("pisca_pos", word(kLightsPositionWords, o.fairy_lights_position));
  json.text("animal", word(kAnimalWords, o.animals));
  json.number("animal_qtd", std::clamp<unsigned>(o.animal_count, 2, 15));
  json.boolean("guirlanda", o.garland);
  json.boolean("vagalumes", o.fireflies);
  json.boolean("gotas", o.glass_drops);
  json.boolean("tobbo", o.mascot_animations);
  json.number("vol_clima", std::min<unsigned>(o.volume_weather, 100));
  json.number("vol_lofi", std::min<unsigned>(o.volume_lofi, 100));
  json.boolean("pausar_jogos", o.pause_games);
  json.boolean("pausar_reunioes", o.pause_meetings);
  json.text("acao_pausa", word(kPauseActionWords, o.pause_action));
  return json.close();
}

}  // namespace velta
