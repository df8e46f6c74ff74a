// Draws one monitor's frame from a settings file and a seed, after a number of simulated frames, and
// writes it as PNG: a look at any scene without Windows.
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/canvas/software_canvas.h"
#include "core/draw/frame.h"
#include "core/settings/config.h"
#include "core/settings/config_file.h"
#include "core/settings/light_wires.h"
#include "native/picture_decoder.h"
#include "native/png_file.h"
#include "native/snapshot.h"

namespace velta {
namespace {

constexpr const char* kUsage =
    "usage: snapshot --out FILE.png [options]\n"
    "  --config FILE        settings file (config.toml); the defaults without it\n"
    "  --set SECTION.KEY=V  one setting as the settings file writes it, e.g. clima.tipo='\"neve\"' (repeatable)\n"
    "  --seed N             the weather generator's seed (default 1)\n"
    "  --frames N           frames simulated at 60 per second before the one drawn (default 60)\n"
    "  --size WxH           the monitor's size in pixels (default 1920x1080)\n"
    "  --scale S            the monitor's DPI scale (default 1)\n"
    "  --strike             during a storm with lightning, a bolt strikes in the last frame\n"
    "  --pile FILL          the taskbar pile of the weather's kind at that fill (0..1), stepped with the frames\n"
    "  --window X,Y,W,H     a window on the monitor whose top catches the weather (repeatable, topmost first;\n"
    "                       drawn in grey under --over and --over-colour)\n"
    "  --tobbo NAME         Tobbo walking the taskbar in that animation (pa, treno, rodo, boia, guarda_chuva,\n"
    "                       guarda_chuva_avesso, frio, varrer_folhas, passeio_outono, varinha) during the frames\n"
    "  --animal NAME        the creature scene (as animais.tipo is written: carpas, aguas-vivas, ...) during\n"
    "                       the frames\n"
    "  --seconds S          simulate S seconds at 60 frames per second instead of --frames\n"
    "  --click X,Y,FRAME    a click that reaches the creature scene at that frame (repeatable)\n"
    "  --rest               rest mode: the settings' picture as the backdrop, clock, date, sound and hint\n"
    "  --rest-lock          the lock-screen variant of rest mode (padlock, unlock hint)\n"
    "  --time HH:MM:SS      the clock's time in rest mode (default 14:05:09)\n"
    "  --date YYYY-MM-DD    the date in rest mode (default 2024-03-04)\n"
    "  --lang CODE          the language of the rest texts (pt, en, es, ja, ...; default en)\n"
    "  --over FILE          draw over this picture (PNG or JPEG, cropped to cover) instead of transparency\n"
    "  --over-colour RRGGBB draw over a plain colour\n"
    "  --lights KIND        fairy lights: warm or colour (visual.pisca_pisca)\n"
    "  --lights-at PLACE    where they hang: top, taskbar or custom (visual.posicao_pisca_pisca)\n"
    "  --wire X,Y;X,Y;...   a custom strand, points 0..1 of the monitor (repeatable; for --lights-at custom)\n"
    "  --garland            the corner garland\n"
    "  --fireflies          fireflies\n"
    "  --glass-drops        drops running down the glass while it rains\n"
    "  --set-piece          what stands on the taskbar pile (with --pile; the toys while it snows)\n"
    "  --decorations        the decorations layer as the settings ask (the options above turn it on)\n"
    "  --editor X,Y         the wire editor open over the strands, the pointer at pixel X,Y\n";

template <class T>
bool parse_number(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

// One "section.key=value" applied to the settings through the key table.
bool apply_setting(OptionValues& settings, std::string_view assignment, std::string& error) {
  const std::size_t dot = assignment.find('.'), eq = assignment.find('=');
  if (dot == std::string_view::npos || eq == std::string_view::npos || dot > eq) {
    error = "expected SECTION.KEY=VALUE: " + std::string(assignment);
    return false;
  }
  const std::string_view section = assignment.substr(0, dot), key = assignment.substr(dot + 1, eq - dot - 1);
  const ConfigKey* row = find_config_key(section, key);
  if (!row) {
    error = "no such setting: " + std::string(section) + "." + std::string(key);
    return false;
  }
  const std::string text = "[" + std::string(section) + "]\n" + std::string(key) + " = " +
                           std::string(assignment.substr(eq + 1)) + "\n";
  const LoadedConfig one = load_config(text);
  if (!one.warnings.empty()) {
    error = "bad value for " + std::string(section) + "." + std::string(key) + ": " + one.warnings.front().message;
    return false;
  }
  row->set(settings, row->get(one.values));
  return true;
}

// "HH:MM:SS" into the time's clock fields.
bool parse_time(std::string_view v, LocalTime& t) {
  if (v.size() != 8 || v[2] != ':' || v[5] != ':') return false;
  return parse_number(v.substr(0, 2), t.hour) && parse_number(v.substr(3, 2), t.minute) &&
         parse_number(v.substr(6, 2), t.second) && t.hour < 24 && t.minute < 60 && t.second < 60;
}

// "YYYY-MM-DD" into the date fields, with its weekday.
bool parse_date(std::string_view v, LocalTime& t) {
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return false;
  int y = 0, m = 0, d = 0;
  if (!parse_number(v.substr(0, 4), y) || !parse_number(v.substr(5, 2), m) || !parse_number(v.substr(8, 2), d))
    return false;
  const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(unsigned(m)),
                                         std::chrono::day(unsigned(d))};
  if (!date.ok()) return false;
  t.year = y;
  t.month = m;
  t.day = d;
  t.weekday = int(std::chrono::weekday(std::chrono::sys_days(date)).c_encoding());
  return true;
}

bool parse_language(std::string_view v, Language& out) {
  for (std::size_t i = 0; i < kLanguageCount; ++i) {
    if (language_info(static_cast<Language>(i)).code == v) {
      out = static_cast<Language>(i);
      return true;
    }
  }
  return false;
}

int run(int argc, char** argv) {
  SnapshotRequest request;
  LocalTime rest_time = RestSnapshot{}.time;
  Language rest_language = RestSnapshot{}.language;
  request.settings = default_options();
  std::string out, config, over, animal;
  std::vector<std::string> sets;
  std::uint32_t over_colour = 0;
  bool has_over_colour = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string_view v;
    bool ok = true;
    if (a == "--strike") {
      request.strike = true;
    } else if (a == "--garland") {
      request.settings.garland = request.decorations = true;
    } else if (a == "--fireflies") {
      request.settings.fireflies = request.decorations = true;
    } else if (a == "--glass-drops") {
      request.settings.glass_drops = request.decorations = true;
    } else if (a == "--set-piece") {
      request.settings.pile_decorations = request.decorations = true;
    } else if (a == "--decorations") {
      request.decorations = true;
    } else if (a == "--rest" || a == "--rest-lock") {
      if (!request.rest) request.rest = RestSnapshot{};
      if (a == "--rest-lock") request.rest->lock = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!value(v)) {
      ok = false;
    } else if (a == "--out") {
      out = v;
    } else if (a == "--config") {
      config = v;
    } else if (a == "--set") {
      sets.emplace_back(v);
    } else if (a == "--seed") {
      ok = parse_number(v, request.seed);
    } else if (a == "--frames") {
      ok = parse_number(v, request.frames) && request.frames >= 0;
    } else if (a == "--scale") {
      ok = parse_number(v, request.scale) && request.scale > 0;
    } else if (a == "--size") {
      const std::size_t x = v.find('x');
      ok = x != std::string_view::npos && parse_number(v.substr(0, x), request.width) &&
           parse_number(v.substr(x + 1), request.height);
    } else if (a == "--pile") {
      float fill = 0;
      ok = parse_number(v, fill) && fill >= 0 && fill <= 1;
      request.pile_fill = fill;
    } else if (a == "--window") {
      WindowRect w;
      w.id = request.windows.size() + 1;
      float* fields[] = {&w.x, &w.y, &w.width, &w.height};
      std::string_view rest = v;
      for (float* f : fields) {
        const std::size_t comma = rest.find(',');
        ok = ok && parse_number(rest.substr(0, comma), *f);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
      }
      request.windows.push_back(w);
    } else if (a == "--tobbo") {
      request.mascot = animation_kind_from_name(v);
      ok = request.mascot != AnimationKind::None;
    } else if (a == "--lights") {
      ok = v == "warm" || v == "colour";
      request.settings.fairy_lights = v == "warm" ? FairyLights::WarmWhite : FairyLights::Colorful;
      request.decorations = true;
    } else if (a == "--lights-at") {
      ok = v == "top" || v == "taskbar" || v == "custom";
      request.settings.fairy_lights_position = v == "top"       ? FairyLightsPosition::Top
                                               : v == "taskbar" ? FairyLightsPosition::Taskbar
                                                                : FairyLightsPosition::Custom;
      request.decorations = true;
    } else if (a == "--wire") {
      const WireList one = parse_light_wires(v);
      ok = one.size() == 1 && one.front().size() >= 2;
      if (ok) request.wires.push_back(one.front());
    } else if (a == "--editor") {
      const std::size_t comma = v.find(',');
      ok = comma != std::string_view::npos && parse_number(v.substr(0, comma), request.pointer_x) &&
           parse_number(v.substr(comma + 1), request.pointer_y);
      request.wire_editor = request.decorations = true;
    } else if (a == "--animal") {
      animal = v;
    } else if (a == "--seconds") {
      double seconds = 0;
      ok = parse_number(v, seconds) && seconds >= 0 && seconds <= 3600;
      request.frames = static_cast<int>(std::lround(seconds * 60));
    } else if (a == "--click") {
      SnapshotRequest::Click c;
      std::string_view rest = v;
      const std::size_t first = rest.find(',');
      const std::size_t second = first == std::string_view::npos ? first : rest.find(',', first + 1);
      ok = first != std::string_view::npos && second != std::string_view::npos &&
           parse_number(rest.substr(0, first), c.x) && parse_number(rest.substr(first + 1, second - first - 1), c.y) &&
           parse_number(rest.substr(second + 1), c.frame) && c.frame >= 0;
      request.clicks.push_back(c);
    } else if (a == "--time") {
      ok = parse_time(v, rest_time);
    } else if (a == "--date") {
      ok = parse_date(v, rest_time);
    } else if (a == "--lang") {
      ok = parse_language(v, rest_language);
    } else if (a == "--over") {
      over = v;
    } else if (a == "--over-colour") {
      ok = v.size() == 6;
      for (char c : v) ok = ok && std::isxdigit(static_cast<unsigned char>(c));
      if (ok) over_colour = 0xFF000000u | std::uint32_t(std::stoul(std::string(v), nullptr, 16));
      has_over_colour = ok;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "snapshot: bad argument: %s%s%s\n%s", std::string(a).c_str(), v.empty() ? "" : " ",
                   std::string(v).c_str(), kUsage);
      return 2;
    }
  }
  if (out.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (request.rest) {
    request.rest->time = rest_time;
    request.rest->language = rest_language;
  }
  if (!config.empty()) {
    const std::optional<std::string> text = read_config_text_at(config);
    if (!text) {
      std::fprintf(stderr, "snapshot: cannot read %s\n", config.c_str());
      return 1;
    }
    const LoadedConfig loaded = load_config(*text);
    for (const ConfigWarning& w : loaded.warnings) std::fprintf(stderr, "snapshot: %s: %s\n", config.c_str(), w.message.c_str());
    request.settings = loaded.values;
  }
  if (!animal.empty()) sets.insert(sets.begin(), "animais.tipo=\"" + animal + "\"");
  for (const std::string& s : sets) {
    std::string error;
    if (!apply_setting(request.settings, s, error)) {
      std::fprintf(stderr, "snapshot: %s\n", error.c_str());
      return 2;
    }
  }

  Result<Snapshot> shot = render_snapshot(request);
  if (!shot) {
    std::fprintf(stderr, "snapshot: %s failed (%u)\n", shot.error().what.c_str(), shot.error().code);
    return 1;
  }
  Surface picture = std::move(shot->pixels);
  if (!over.empty() || has_over_colour) {
    Surface backdrop(picture.width(), picture.height());
    SoftwareCanvas canvas(backdrop.pixels());
    canvas.clear(straight_colour(has_over_colour ? over_colour : 0xFF000000u));
    if (!over.empty()) {
      const Result<std::string> bytes = real_fs().read_file(over);
      NativePictureDecoder decoder;
      Result<Surface> decoded = bytes ? decoder.decode({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()})
                                      : Result<Surface>(bytes.error());
      if (!decoded) {
        std::fprintf(stderr, "snapshot: cannot use %s as the backdrop\n", over.c_str());
        return 1;
      }
      Result<Image> image = canvas.create_image(decoded->pixels());
      if (!image) return 1;
      const float W = float(picture.width()), H = float(picture.height());
      canvas.draw_image(*image, {0, 0, W, H},
                        backdrop_source_rect(float(image->width()), float(image->height()), W, H), 1);
    }
    for (const WindowRect& w : request.windows)
      canvas.fill_rect({w.x, w.y, w.x + w.width, w.y + w.height}, Colour{0.78f, 0.8f, 0.84f, 1});
    composite_over(backdrop.pixels(), picture.pixels());
    picture = std::move(backdrop);
  }
  if (Status written = write_png(out, picture.pixels()); !written) {
    std::fprintf(stderr, "snapshot: %s failed\n", written.error().what.c_str());
    return 1;
  }
  std::printf("%s: %zu particles%s, %zu ledges, %zu drips", out.c_str(), shot->particles,
              shot->bolt ? ", a bolt" : "", shot->ledges, shot->drips);
  if (request.decorations) std::printf(", %zu bulbs, %zu wire pieces", shot->bulbs, shot->wire_segments);
  if (!animal.empty()) std::printf(", %zu creatures", shot->creatures);
  if (request.rest) std::printf(shot->backdrop_picture ? ", rest mode over its picture" : ", rest mode");
  std::printf("\n");
  return 0;
}

}  // namespace
}  // namespace velta

int main(int argc, char** argv) { return velta::run(argc, argv); }
