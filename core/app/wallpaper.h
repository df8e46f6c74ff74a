#pragma once
// The twelve built-in pictures as desktop wallpaper, lock-screen image and rest-mode backdrop: which one the
// settings choose, where its file comes from (beside the executable, else written from the program's own
// data into the settings folder), and the steps that bring the desktop and the lock screen in line with the
// settings, keeping the user's own wallpaper in "wallpaper_anterior.txt" until it is restored. The system
// calls go through WallpaperHost (win/wallpaper/wallpaper_win.cpp).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/platform/fs.h"
#include "core/settings/options.h"
#include "core/util/result.h"

namespace velta {

inline constexpr std::size_t kWallpaperCount = 12;
// Index values of WallpaperState and of wallpaper_index_for_scene.
inline constexpr std::uint8_t kNoWallpaper = 255;
inline constexpr std::uint8_t kWallpaperUndetermined = 254;  // the desktop at start-up

// The pictures' file names, index 0..11; the embedded copy is "wallpapers/" and the name.
inline constexpr std::array<std::string_view, kWallpaperCount> kWallpaperFiles = {
    "01_chuva_neon.jpg",      "02_tempestade_eletrica.jpg", "03_inverno_dourado.jpg", "04_neve_azul_gelo.jpg",
    "05_outono_sakura.jpg",   "06_outono_classico.jpg",     "07_lago_carpas.jpg",     "08_aguas_vivas.jpg",
    "09_passaros_janela.jpg", "10_borboletas_jardim.jpg",   "11_gatinho_sapo.jpg",    "12_cardume_lofi.jpg",
};
inline constexpr std::string_view kWallpapersFolderName = "wallpapers";
inline constexpr std::string_view kWallpaperBackupFile = "wallpaper_anterior.txt";

// The pictures last given to the lock screen and to the desktop.
struct WallpaperState {
  std::uint8_t lock_screen = kNoWallpaper;
  std::uint8_t desktop = kWallpaperUndetermined;

  friend bool operator==(const WallpaperState&, const WallpaperState&) = default;
};

// The picture for the settings: a named one, or with "automatico" the one that matches the creature scene
// or else the weather and its palette; kNoWallpaper for "sistema".
std::uint8_t wallpaper_index_for_scene(const OptionValues& settings);

// The picture's bytes from the program's own data; empty for an index out of range.
std::span<const std::uint8_t> wallpaper_bytes(std::uint8_t index);

// The folder "wallpapers" of the settings folder.
std::string wallpapers_folder();

// The picture's file: the copy beside the executable ("wallpapers", then "assets/supporter/wallpapers")
// as it is; else the copy in the wallpapers folder when it has the picture's size; else the picture
// written there (through "<name>.tmp" and one move). A failure to make the folder or to write is returned.
Result<std::string> wallpaper_file(std::uint8_t index, const std::string& wallpapers_folder,
                                   const std::optional<std::string>& exe_folder, FileSystem& fs = real_fs());

// Whether the path lies in the folder: the folder's components begin the path's, or (ignoring ASCII case)
// the path's text begins with the folder's.
bool is_inside_folder(std::string_view path, std::string_view folder);

// Whether two wallpaper paths name the same file as the system compares them: ASCII case ignored, "/" read
// as "\".
bool same_wallpaper_path(std::string_view a, std::string_view b);

// What applying the wallpapers asks of the system.
class WallpaperHost {
 public:
  virtual ~WallpaperHost() = default;
  // The folder of the running executable, when it can be found.
  virtual std::optional<std::string> exe_folder() = 0;
  // The current desktop wallpaper's path; empty when it cannot be read.
  virtual std::string desktop_wallpaper() = 0;
  // Sets the desktop wallpaper and tells the system; a failure is ignored.
  virtual void set_desktop_wallpaper(const std::string& path) = 0;
  // Hands the picture to the lock screen, on a thread of its own; a failure ends it silently.
  virtual void set_lock_screen_image(const std::string& path) = 0;
};

// Brings the desktop and the lock screen in line with the settings. A picture that cannot be found or
// written leaves its index unchanged, so that the next call tries again. Every failure is silent.
void apply_wallpapers(WallpaperState& state, const OptionValues& settings, WallpaperHost& host,
                      FileSystem& fs = real_fs());

}  // namespace velta
