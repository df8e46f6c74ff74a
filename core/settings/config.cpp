#include "core/settings/config.h"

#include <array>
#include <charconv>
#include <type_traits>

namespace velta {
namespace {

constexpr std::string_view kClima = "clima";
constexpr std::string_view kVisual = "visual";
constexpr std::string_view kPosicao = "posicao";
constexpr std::string_view kSistema = "sistema";
constexpr std::string_view kTobbo = "tobbo";
constexpr std::string_view kAnimais = "animais";
constexpr std::string_view kSom = "som";

constexpr std::string_view kWeatherWords[] = {"desligado", "chuva-leve", "chuva-pesada", "tempestade",
                                              "neve",      "outono",     "chuva-de-estrelas"};
constexpr std::string_view kWindWords[] = {"calmo", "brisa", "forte"};
constexpr std::string_view kStyleWords[] = {"economia", "realista"};
constexpr std::string_view kFpsWords[] = {"automatico"};
constexpr std::string_view kRainPaletteWords[] = {"azul", "neon", "prata"};
constexpr std::string_view kLeafPaletteWords[] = {"outono", "sakura", "verde"};
constexpr std::string_view kSnowPaletteWords[] = {"branca", "azulada", "dourada"};
constexpr std::string_view kStarPaletteWords[] = {"classica", "aurora", "rosa"};
constexpr std::string_view kParticleSizeWords[] = {"delicado", "padrao", "chamativo"};
constexpr std::string_view kFairyLightsWords[] = {"desligado", "branco-quente", "colorido"};
constexpr std::string_view kFairyLightsPositionWords[] = {"topo", "barra", "personalizado"};
constexpr std::string_view kWallpaperWords[] = {
    "sistema",         "automatico",      "chuva-neon",     "tempestade-eletrica", "inverno-dourado",
    "neve-azul-gelo",  "outono-sakura",   "outono-classico", "lago-carpas",        "aguas-vivas",
    "passaros-janela", "borboletas-jardim", "gatinho-sapo", "cardume-lofi"};
constexpr std::string_view kLayerWords[] = {"sobre-tudo", "area-de-trabalho"};
constexpr std::string_view kMonitorWords[] = {"todos", "principal"};
constexpr std::string_view kPauseActionWords[] = {"pausar_tudo", "silenciar"};
constexpr std::string_view kLanguageWords[] = {"automatico", "pt", "en", "es", "ja", "de", "fr", "ko",
                                               "zh",         "it", "ru", "pl", "tr", "nl", "id"};
constexpr std::string_view kPaceWords[] = {"calmo", "normal", "animado"};
constexpr std::string_view kAnimalWords[] = {"desligado", "carpas",     "aguas-vivas", "passaros",
                                             "borboletas", "gatinho", "cardume"};
constexpr std::string_view kSoundModeWords[] = {"clima", "chuva", "neve", "lofi", "chuva-lofi", "neve-lofi"};
constexpr std::string_view kLofiTrackWords[] = {"sequencia", "lofi-1", "lofi-2", "lofi-3"};

template <auto Field>
std::int32_t get_field(const OptionValues& v) {
  return static_cast<std::int32_t>(v.*Field);
}

template <auto Field>
void set_field(OptionValues& v, std::int32_t x) {
  using T = std::remove_cvref_t<decltype(v.*Field)>;
  if constexpr (std::is_same_v<T, bool>)
    v.*Field = x != 0;
  else
    v.*Field = static_cast<T>(x);
}

std::int32_t get_fps(const OptionValues& v) { return v.fps_limit ? *v.fps_limit : kAutomaticFps; }
void set_fps(OptionValues& v, std::int32_t x) {
  if (x < 0)
    v.fps_limit.reset();
  else
    v.fps_limit = static_cast<std::uint8_t>(x);
}

template <auto Field, class E>
constexpr ConfigKey word(std::string_view section, std::string_view key, std::uint8_t id,
                         std::span<const std::string_view> words, E fallback) {
  static_assert(std::is_enum_v<E>);
  return {section, key, id, KeyKind::Word, words, 0, static_cast<std::int32_t>(words.size()) - 1,
          static_cast<std::int32_t>(fallback), section == kSistema, &get_field<Field>, &set_field<Field>};
}

template <auto Field>
constexpr ConfigKey integer(std::string_view section, std::string_view key, std::uint8_t id, std::int32_t min,
                            std::int32_t max, std::int32_t fallback) {
  return {section, key, id, KeyKind::Integer, {}, min, max, fallback, section == kSistema,
          &get_field<Field>, &set_field<Field>};
}

template <auto Field>
constexpr ConfigKey on_off(std::string_view section, std::string_view key, std::uint8_t id, bool fallback) {
  return {section, key, id, KeyKind::OnOff, {}, 0, 1, fallback ? 1 : 0, section == kSistema,
          &get_field<Field>, &set_field<Field>};
}

// A key that belongs to the machine although its section does not: a setup never carries it.
constexpr ConfigKey machine_key(ConfigKey k) {
  k.machine = true;
  return k;
}

using O = OptionValues;

// Settings-file order.
constexpr ConfigKey kKeys[] = {
    word<&O::weather>(kClima, "tipo", 0, kWeatherWords, WeatherKind::LightRain),
    integer<&O::intensity>(kClima, "intensidade", 1, 10, 200, 100),
    word<&O::wind>(kClima, "vento", 2, kWindWords, Wind::Breeze),

    word<&O::style>(kVisual, "estilo", 4, kStyleWords, VisualStyle::Economy),
    integer<&O::opacity>(kVisual, "opacidade", 5, 20, 100, 80),
    on_off<&O::lightning>(kVisual, "raios", 3, true),
    {kVisual, "fps", 6, KeyKind::FrameRate, kFpsWords, 0, 0, kAutomaticFps, true, &get_fps, &set_fps},
    word<&O::rain_palette>(kVisual, "paleta_chuva", 9, kRainPaletteWords, RainPalette::Blue),
    word<&O::leaf_palette>(kVisual, "paleta_folhas", 11, kLeafPaletteWords, LeafPalette::Autumn),
    word<&O::snow_palette>(kVisual, "paleta_neve", 10, kSnowPaletteWords, SnowPalette::White),
    word<&O::star_palette>(kVisual, "paleta_estrelas", 12, kStarPaletteWords, StarPalette::Classic),
    word<&O::particle_size>(kVisual, "tamanho_particula", 13, kParticleSizeWords, ParticleSize::Standard),
    word<&O::fairy_lights>(kVisual, "pisca_pisca", 14, kFairyLightsWords, FairyLights::Off),
    word<&O::fairy_lights_position>(kVisual, "posicao_pisca_pisca", 15, kFairyLightsPositionWords,
                                    FairyLightsPosition::Top),
    on_off<&O::garland>(kVisual, "guirlanda", 16, false),
    on_off<&O::fireflies>(kVisual, "vagalumes", 17, false),
    on_off<&O::glass_drops>(kVisual, "gotas_vidro", 18, false),
    word<&O::wallpaper>(kVisual, "wallpaper", 19, kWallpaperWords, WallpaperChoice::System),

    word<&O::layer>(kPosicao, "modo", 7, kLayerWords, ScreenLayer::Desktop),
    machine_key(word<&O::monitors>(kPosicao, "monitores", 8, kMonitorWords, MonitorChoice::All)),

    on_off<&O::pause_fullscreen>(kSistema, "pausar_tela_cheia", 40, true),
    on_off<&O::pause_games>(kSistema, "pausar_em_jogos", 41, true),
    on_off<&O::pause_meetings>(kSistema, "pausar_em_reunioes", 42, true),
    word<&O::pause_action>(kSistema, "acao_pausa_app", 43, kPauseActionWords, PauseAction::PauseAll),
    on_off<&O::reduce_on_battery>(kSistema, "reduzir_na_bateria", 44, true),
    on_off<&O::start_with_system>(kSistema, "iniciar_com_windows", 39, false),
    on_off<&O::diagnostics>(kSistema, "diagnostico", 45, false),
    word<&O::language>(kSistema, "idioma", 38, kLanguageWords, LanguageChoice::Automatic),
    on_off<&O::rest_auto>(kSistema, "descanso_automatico", 46, false),
    integer<&O::rest_minutes>(kSistema, "descanso_minutos", 47, 1, 60, 5),
    on_off<&O::lock_on_wake>(kSistema, "bloquear_ao_acordar", 50, false),
    on_off<&O::rest_clock>(kSistema, "descanso_relogio", 49, true),
    integer<&O::rest_dimming>(kSistema, "descanso_escurecimento", 48, 20, 100, 75),
    on_off<&O::lock_screen_wallpaper>(kSistema, "wallpaper_tela_bloqueio", 51, false),

    on_off<&O::pile_taskbar>(kTobbo, "acumulo", 20, true),
    on_off<&O::pile_windows>(kTobbo, "acumulo_janelas", 21, true),
    on_off<&O::pile_icons>(kTobbo, "acumulo_icones", 22, true),
    on_off<&O::shake_windows>(kTobbo, "chacoalho_janelas", 23, true),
    on_off<&O::pile_decorations>(kTobbo, "decoracoes_acumulo", 24, true),
    on_off<&O::mascot_animations>(kTobbo, "animacoes", 25, true),
    on_off<&O::mascot_interactive>(kTobbo, "interativo", 26, true),
    word<&O::mascot_pace>(kTobbo, "ritmo", 27, kPaceWords, MascotPace::Normal),

    word<&O::animals>(kAnimais, "tipo", 28, kAnimalWords, AnimalKind::Off),
    integer<&O::animal_count>(kAnimais, "quantidade", 29, 2, 15, 7),
    on_off<&O::lily_pads>(kAnimais, "vitorias_regias", 30, true),
    on_off<&O::animals_interactive>(kAnimais, "interativo", 31, true),

    on_off<&O::sound_on>(kSom, "ligado", 32, false),
    word<&O::sound_mode>(kSom, "modo", 33, kSoundModeWords, SoundMode::Weather),
    word<&O::lofi_track>(kSom, "faixa_lofi", 34, kLofiTrackWords, LofiTrack::Sequence),
    integer<&O::volume>(kSom, "volume", 35, 0, 100, 50),
    integer<&O::volume_weather>(kSom, "volume_clima", 36, 0, 100, 100),
    integer<&O::volume_lofi>(kSom, "volume_lofi", 37, 0, 100, 100),
};

constexpr std::size_t kKeyCount = std::size(kKeys);
static_assert(kKeyCount == 52);

// Option id -> row index; also proves every id 0..51 appears exactly once.
constexpr std::array<std::uint8_t, kKeyCount> make_option_index() {
  std::array<std::uint8_t, kKeyCount> index{};
  std::array<bool, kKeyCount> seen{};
  for (std::size_t row = 0; row < kKeyCount; ++row) {
    const std::uint8_t id = kKeys[row].option_id;
    if (id >= kKeyCount || seen[id]) throw "option ids must be 0..51, each once";
    seen[id] = true;
    index[id] = static_cast<std::uint8_t>(row);
  }
  return index;
}
constexpr auto kOptionIndex = make_option_index();

constexpr bool defaults_valid() {
  for (const ConfigKey& k : kKeys) {
    if (k.kind == KeyKind::FrameRate) continue;
    if (k.default_value < k.min || k.default_value > k.max) return false;
  }
  return true;
}
static_assert(defaults_valid());

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::span<const ConfigKey> config_keys() { return kKeys; }

const ConfigKey* find_config_key(std::string_view section, std::string_view key) {
  for (const ConfigKey& k : kKeys)
    if (k.section == section && k.key == key) return &k;
  return nullptr;
}

const ConfigKey* config_key_for_option(std::uint8_t option_id) {
  return option_id < kKeyCount ? &kKeys[kOptionIndex[option_id]] : nullptr;
}

bool key_value_valid(const ConfigKey& key, std::int32_t value) {
  if (key.kind == KeyKind::FrameRate) {
    if (value == kAutomaticFps) return true;
    for (std::uint8_t limit : kFpsLimits)
      if (value == limit) return true;
    return false;
  }
  return value >= key.min && value <= key.max;
}

std::string key_value_text(const ConfigKey& key, std::int32_t value) {
  auto quoted = [](std::string_view word) {
    std::string s;
    s.reserve(word.size() + 2);
    s += '"';
    s += word;
    s += '"';
    return s;
  };
  auto digits = [](std::int32_t n) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
  };
  switch (key.kind) {
    case KeyKind::Word:
      // An index outside the list (a record that breaks the invariant) is written as the default's word.
      if (value < 0 || static_cast<std::size_t>(value) >= key.words.size()) value = key.default_value;
      return quoted(key.words[static_cast<std::size_t>(value)]);
    case KeyKind::Integer:
      return digits(value);
    case KeyKind::OnOff:
      return value ? "true" : "false";
    case KeyKind::FrameRate:
      return value == kAutomaticFps ? quoted(key.words[0]) : digits(value);
  }
  return {};
}

OptionValues default_options() {
  OptionValues v;
  for (const ConfigKey& k : kKeys) k.set(v, k.default_value);
  return v;
}

std::vector<ConfigEntry> config_entries(const OptionValues& values) {
  std::vector<ConfigEntry> rows;
  rows.reserve(kKeyCount);
  for (const ConfigKey& k : kKeys) rows.push_back({k.section, k.key, key_value_text(k, k.get(values))});
  return rows;
}

bool options_equal(const OptionValues& a, const OptionValues& b) {
  for (const ConfigKey& k : kKeys)
    if (k.get(a) != k.get(b)) return false;
  return true;
}

bool config_changed(const OptionValues& old_values, const OptionValues& new_values) {
  return !options_equal(old_values, new_values);
}

bool is_setup_key(std::string_view section, std::string_view key) {
  if (section == kSistema) return false;
  const ConfigKey* k = find_config_key(section, key);
  return !k || !k->machine;
}

std::optional<std::uint64_t> find_key_line(std::string_view text, std::string_view section,
                                           std::string_view key) {
  std::string_view current;  // the empty name until the first header
  std::uint64_t number = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    ++number;
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    if (line.starts_with('#')) {
      // comment
    } else if (line.starts_with('[')) {
      const std::size_t close = line.find(']');
      if (close != std::string_view::npos) current = trim(line.substr(1, close - 1));
    } else if (current == section && line.starts_with(key)) {
      std::string_view rest = line.substr(key.size());
      while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
      if (rest.starts_with('=')) return number;
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return std::nullopt;
}

}  // namespace velta
