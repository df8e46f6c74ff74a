#include "core/app/wallpaper.h"

#include <algorithm>
#include <vector>

#include "core/platform/path.h"
#include "core/settings/config_file.h"
#include "core/text/white_space.h"
#include "core/util/embedded.h"

namespace velta {
namespace {

// Pictures by the scene they match.
constexpr std::uint8_t kNeonRain = 0, kStorm = 1, kGoldenWinter = 2, kIceBlue = 3, kSakura = 4, kClassicAutumn = 5,
                       kJellyfishPicture = 7, kSongbirdsPicture = 8, kGarden = 9, kNeonSchoolPicture = 11;
constexpr std::uint8_t kCreaturePictures[] = {kNoWallpaper, 6, 7, 8, 9, 10, 11};  // by animais.tipo

// Weather off: the fireflies' garden, the lo-fi fish school while lo-fi plays, else the songbirds' window.
std::uint8_t quiet_picture(const OptionValues& s) {
  if (s.fireflies) return kGarden;
  if (s.sound_on && s.sound_mode >= SoundMode::Lofi) return kNeonSchoolPicture;
  return kSongbirdsPicture;
}

std::uint8_t weather_picture(const OptionValues& s) {
  switch (s.weather) {
    case WeatherKind::Off: return quiet_picture(s);
    case WeatherKind::LightRain: return s.rain_palette == RainPalette::Neon ? kNeonRain : quiet_picture(s);
    case WeatherKind::HeavyRain: return kNeonRain;
    case WeatherKind::Storm: return kStorm;
    case WeatherKind::Snow: return s.snow_palette == SnowPalette::Bluish ? kIceBlue : kGoldenWinter;
    case WeatherKind::Autumn:
      switch (s.leaf_palette) {
        case LeafPalette::Autumn: return kClassicAutumn;
        case LeafPalette::Sakura: return kSakura;
        case LeafPalette::Green: return kGarden;
      }
      return kClassicAutumn;
    case WeatherKind::Starfall:
      switch (s.star_palette) {
        case StarPalette::Classic: return kGarden;
        case StarPalette::Aurora: return kIceBlue;
        case StarPalette::Rose: return kJellyfishPicture;
      }
      return kGarden;
  }
  return quiet_picture(s);
}

bool is_file(FileSystem& fs, const std::string& path) {
  const Result<PathKind> kind = fs.stat(path);
  return kind && *kind == PathKind::File;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The path's components: the parts between separators, without empty ones and ".".
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !is_path_separator(path[i])) continue;
    const std::string_view part = path.substr(start, i - start);
    if (!part.empty() && part != ".") out.push_back(part);
    start = i + 1;
  }
  return out;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (ascii_lower(text[i]) != ascii_lower(prefix[i])) return false;
  return true;
}

// The desktop follows the picture (or goes back to the user's own).
void apply_desktop(WallpaperState& state, std::uint8_t wanted, const std::string& folder, WallpaperHost& host,
                   FileSystem& fs) {
  const std::string backup = settings_file(kWallpaperBackupFile);
  if (wanted == kNoWallpaper) {
    if (state.desktop != kWallpaperUndetermined || is_file(fs, backup)) {
      if (const Result<std::string> text = fs.read_file(backup)) {
        (void)fs.remove_file(backup);
        const std::string saved(trim_white_space(*text));
        if (!saved.empty() && !is_inside_folder(saved, folder) && is_file(fs, saved)) host.set_desktop_wallpaper(saved);
      }
    }
    state.desktop = kNoWallpaper;
    return;
  }
  const Result<std::string> file = wallpaper_file(wanted, folder, host.exe_folder(), fs);
  if (!file) return;
  const std::string current(trim_white_space(host.desktop_wallpaper()));
  // The user's own wallpaper is kept once; a built-in one from our folder never is.
  if (!current.empty() && !is_file(fs, backup) && !is_inside_folder(current, folder)) {
    if (const std::string parent = parent_path(backup); !parent.empty()) (void)fs.create_directories(parent);
    (void)fs.write_file(backup, current, false);
  }
  if (!same_wallpaper_path(current, *file)) host.set_desktop_wallpaper(*file);
  state.desktop = wanted;
}

}  // namespace

std::uint8_t wallpaper_index_for_scene(const OptionValues& s) {
  const auto w = static_cast<std::size_t>(s.wallpaper);
  if (s.wallpaper == WallpaperChoice::System) return kNoWallpaper;
  if (s.wallpaper != WallpaperChoice::Automatic) return w - 2 < kWallpaperCount ? std::uint8_t(w - 2) : kNoWallpaper;
  const auto animal = static_cast<std::size_t>(s.animals);
  if (animal > 0 && animal < std::size(kCreaturePictures)) return kCreaturePictures[animal];
  return weather_picture(s);
}

std::span<const std::uint8_t> wallpaper_bytes(std::uint8_t index) {
  if (index >= kWallpaperCount) return {};
  return embedded_file(std::string(kWallpapersFolderName) + "/" + std::string(kWallpaperFiles[index]));
}

std::string wallpapers_folder() { return settings_file(kWallpapersFolderName); }

Result<std::string> wallpaper_file(std::uint8_t index, const std::string& folder,
                                   const std::optional<std::string>& exe_folder, FileSystem& fs) {
  if (index >= kWallpaperCount) return SysError{22, "no such wallpaper"};
  const std::string_view name = kWallpaperFiles[index];
  if (exe_folder) {
    const std::string beside = path_join(path_join(*exe_folder, kWallpapersFolderName), name);
    if (is_file(fs, beside)) return beside;
    const std::string supporter =
        path_join(path_join(path_join(path_join(*exe_folder, "assets"), "supporter"), kWallpapersFolderName), name);
    if (is_file(fs, supporter)) return supporter;
  }
  if (Status made = fs.create_directories(folder); !made) return made.error();
  const std::span<const std::uint8_t> bytes = wallpaper_bytes(index);
  if (bytes.empty()) return SysError{2, "wallpaper not embedded"};
  const std::string target = path_join(folder, name);
  if (const Result<std::uint64_t> size = fs.file_size(target); size && *size == bytes.size() && is_file(fs, target))
    return target;
  const std::string temp = target + ".tmp";
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (Status written = fs.write_file(temp, content, false); !written) {
    (void)fs.remove_file(temp);
    return written.error();
  }
  (void)fs.remove_file(target);
  if (Status moved = fs.replace_file(temp, target); !moved) {
    (void)fs.remove_file(temp);
    return moved.error();
  }
  return target;
}

bool is_inside_folder(std::string_view path, std::string_view folder) {
  if (folder.empty()) return false;
  const std::vector<std::string_view> in_path = components(path), in_folder = components(folder);
  if (!in_folder.empty() && in_folder.size() <= in_path.size() &&
      std::equal(in_folder.begin(), in_folder.end(), in_path.begin()))
    return true;
  return starts_with_ignoring_case(path, folder);
}

bool same_wallpaper_path(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto norm = [](char c) { return c == '/' ? '\\' : ascii_lower(c); };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (norm(a[i]) != norm(b[i])) return false;
  return true;
}

void apply_wallpapers(WallpaperState& state, const OptionValues& settings, WallpaperHost& host, FileSystem& fs) {
  const std::uint8_t wanted = wallpaper_index_for_scene(settings);
  const std::string folder = wallpapers_folder();
  if (wanted != state.desktop) apply_desktop(state, wanted, folder, host, fs);

  if (!settings.lock_screen_wallpaper || wanted == kNoWallpaper) {
    state.lock_screen = kNoWallpaper;  // the system's own lock-screen image is not brought back
    return;
  }
  if (wanted == state.lock_screen) return;
  const Result<std::string> file = wallpaper_file(wanted, folder, host.exe_folder(), fs);
  if (!file) return;
  host.set_lock_screen_image(*file);
  state.lock_screen = wanted;
}

}  // namespace velta
