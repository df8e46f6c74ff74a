#include "core/app/launch.h"

#include <charconv>
#include <cmath>

#include "core/sim/mascot/atlas.h"

namespace velta {
namespace {

constexpr std::string_view kConfigSwitch = "--config";
constexpr std::string_view kWelcomeTourSwitch = "--boas-vindas";
constexpr std::string_view kSettingsSwitch = "--configurar";

struct ModeSwitch {
  std::string_view name;  // lower case; arguments are lower-cased before the comparison
  LaunchMode mode;
  bool lock_now;
};
constexpr ModeSwitch kModeSwitches[] = {
    {"--descanso", LaunchMode::Rest, false},
    {"--screensaver", LaunchMode::Rest, false},
    {"/s", LaunchMode::Rest, false},
    {"--bloquear", LaunchMode::LockScreen, false},
    {"--lock-screen", LaunchMode::LockScreen, false},
    {"--travar-agora", LaunchMode::LockScreen, true},
};

// Any of these (exactly as written) keeps the animation process from starting the welcome tour.
constexpr std::string_view kTourSuppressors[] = {"--sem-onboarding", "--descanso", "--acumulo", "--tobbo"};

struct ContentSwitchName {
  std::string_view name;
  ContentSwitch kind;
};
constexpr ContentSwitchName kContentSwitches[] = {
    {"--acumulo", ContentSwitch::PileLevel}, {"--tobbo", ContentSwitch::Mascot},
    {"--modo", ContentSwitch::Layer},        {"--clima", ContentSwitch::Weather},
    {"--animal", ContentSwitch::Animals},    {"--wallpaper", ContentSwitch::Wallpaper},
    {"--setup", ContentSwitch::Setup},       {"--estilo", ContentSwitch::Style},
    {"--som", ContentSwitch::Volume},        {"--intensidade", ContentSwitch::Intensity},
};

struct Word {
  std::string_view word;
  std::uint8_t index;
};
constexpr Word kLayerWords[] = {{"sobre-tudo", 0}, {"area-de-trabalho", 1}};
constexpr Word kWeatherWords[] = {
    {"desligado", 0}, {"chuva-leve", 1}, {"chuva-pesada", 2}, {"tempestade", 3},
    {"neve", 4},      {"outono", 5},     {"chuva-estrelas", 6}, {"starfall", 6},
};
constexpr Word kAnimalWords[] = {
    {"desligado", 0}, {"carpas", 1},   {"aguas-vivas", 2}, {"passaros", 3},
    {"borboletas", 4}, {"gatinho", 5}, {"cardume", 6},
};
constexpr Word kStyleWords[] = {{"economia", 0}, {"realista", 1}};
// Compared after trimming, lower-casing and turning "_" into "-".
constexpr Word kWallpaperWords[] = {
    {"sistema", 0},
    {"system", 0},
    {"desligado", 0},
    {"off", 0},
    {"automatico", 1},
    {"auto", 1},
    {"chuva-neon", 2},
    {"neon", 2},
    {"tempestade-eletrica", 3},
    {"tempestade", 3},
    {"inverno-dourado", 4},
    {"dourado", 4},
    {"neve-azul-gelo", 5},
    {"azul-gelo", 5},
    {"aurora", 5},
    {"outono-sakura", 6},
    {"sakura", 6},
    {"outono-classico", 7},
    {"outono", 7},
    {"lago-carpas", 8},
    {"carpas", 8},
    {"aguas-vivas", 9},
    {"medusas", 9},
    {"passaros-janela", 10},
    {"passaros", 10},
    {"borboletas-jardim", 11},
    {"borboletas", 11},
    {"gatinho-sapo", 12},
    {"gatinho", 12},
    {"sapo", 12},
    {"cardume-lofi", 13},
    {"cardume", 13},
    {"lofi", 13},
};

template <std::size_t N>
std::optional<std::uint8_t> find_word(const Word (&words)[N], std::string_view value) {
  for (const Word& w : words)
    if (w.word == value) return w.index;
  return std::nullopt;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An unsigned decimal with an optional leading "+" that fits in 32 bits.
std::optional<std::uint32_t> parse_unsigned(std::string_view v) {
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  for (char c : v)
    if (!is_digit(c)) return std::nullopt;
  std::uint32_t n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return n;
}

// A decimal floating-point number: optional sign, digits with an optional fraction (or a fraction alone),
// an optional exponent. No blanks, no "inf" or "nan", no hexadecimal.
std::optional<double> parse_decimal(std::string_view v) {
  std::size_t i = 0;
  const std::size_t n = v.size();
  bool negative = false;
  if (i < n && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  const std::size_t number_start = i;
  std::size_t digits = 0;
  while (i < n && is_digit(v[i])) ++i, ++digits;
  if (i < n && v[i] == '.') {
    ++i;
    while (i < n && is_digit(v[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < n && (v[i] == 'e' || v[i] == 'E')) {
    ++i;
    if (i < n && (v[i] == '+' || v[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < n && is_digit(v[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(v.data() + number_start, v.data() + n, value);
  if (ec != std::errc() || end != v.data() + n || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

LaunchArgs parse_launch_args(std::span<const std::string> args) {
  LaunchArgs out;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!out.config_path && a == kConfigSwitch && i + 1 < args.size()) out.config_path = args[i + 1];

    const std::string lower = ascii_lower(a);
    for (const ModeSwitch& m : kModeSwitches) {
      if (lower == m.name) {
        out.mode = m.mode;
        out.lock_now = m.lock_now;
      }
    }

    if (a == kWelcomeTourSwitch) out.welcome_tour = true;
    if (a == kSettingsSwitch) out.settings_window = true;
    for (std::string_view s : kTourSuppressors)
      if (a == s) out.tour_suppressed = true;

    if (i + 1 < args.size()) {
      for (const ContentSwitchName& c : kContentSwitches)
        if (a == c.name) out.content.push_back({c.kind, args[i + 1]});
    }
  }
  return out;
}

ProcessRole launch_role(const LaunchArgs& launch) {
  if (launch.lock_now) return ProcessRole::LockNow;
  if (launch.welcome_tour) return ProcessRole::WelcomeTour;
  if (launch.settings_window) return ProcessRole::SettingsWindow;
  return ProcessRole::Animation;
}

SecondStartAction second_start_action(const LaunchArgs& launch) {
  switch (launch.mode) {
    case LaunchMode::Rest: return SecondStartAction::RequestRest;
    case LaunchMode::LockScreen: return SecondStartAction::RequestLock;
    case LaunchMode::None: break;
  }
  return SecondStartAction::RunSettingsWindow;
}

bool should_launch_tour(const LaunchArgs& launch, bool tour_completed) {
  return !launch.config_path && !launch.tour_suppressed && !tour_completed;
}

std::optional<std::uint8_t> wallpaper_switch_value(std::string_view value) {
  std::string v = ascii_lower(trim(value));
  for (char& c : v)
    if (c == '_') c = '-';
  return find_word(kWallpaperWords, v);
}

std::optional<std::uint8_t> volume_switch_value(std::string_view value) {
  auto n = parse_unsigned(value);
  if (!n || *n > 100) return std::nullopt;
  return static_cast<std::uint8_t>(*n);
}

std::optional<std::uint16_t> intensity_switch_value(std::string_view value) {
  auto n = parse_unsigned(value);
  if (!n || *n < 10 || *n > 200) return std::nullopt;
  return static_cast<std::uint16_t>(*n);
}

std::optional<float> pile_switch_value(std::string_view value) {
  auto v = parse_decimal(value);
  if (!v || *v < 0 || *v > 100) return std::nullopt;
  return static_cast<float>(*v / 100.0);
}

LaunchContent apply_content_switches(const LaunchArgs& launch, OptionValues& values,
                                     const SetupApplier& apply_setup) {
  LaunchContent out;
  for (const ContentArg& c : launch.content) {
    const std::string_view v = c.value;
    switch (c.kind) {
      case ContentSwitch::PileLevel:
        out.pile_level = pile_switch_value(v);
        break;
      case ContentSwitch::Mascot:
        out.mascot_request = static_cast<std::uint8_t>(animation_kind_from_name(v));
        break;
      case ContentSwitch::Layer:
        if (auto w = find_word(kLayerWords, v)) values.layer = static_cast<ScreenLayer>(*w);
        break;
      case ContentSwitch::Weather:
        if (auto w = find_word(kWeatherWords, v)) values.weather = static_cast<WeatherKind>(*w);
        break;
      case ContentSwitch::Animals:
        if (auto w = find_word(kAnimalWords, v)) values.animals = static_cast<AnimalKind>(*w);
        break;
      case ContentSwitch::Wallpaper:
        if (auto w = wallpaper_switch_value(v)) values.wallpaper = static_cast<WallpaperChoice>(*w);
        break;
      case ContentSwitch::Setup:
        if (apply_setup) apply_setup(v, values);
        break;
      case ContentSwitch::Style:
        if (auto w = find_word(kStyleWords, v)) values.style = static_cast<VisualStyle>(*w);
        break;
      case ContentSwitch::Volume:
        if (auto n = volume_switch_value(v)) {
          values.volume = *n;
          values.sound_on = true;
        }
        break;
      case ContentSwitch::Intensity:
        if (auto n = intensity_switch_value(v)) values.intensity = *n;
        break;
    }
  }
  return out;
}

}  // namespace velta
