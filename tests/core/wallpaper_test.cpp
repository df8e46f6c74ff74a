// The built-in wallpapers: which picture the settings choose, where its file comes from, the backup of the
// user's own wallpaper in "wallpaper_anterior.txt", and the lock-screen image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/wallpaper.h"
#include "core/platform/path.h"
#include "core/settings/config_file.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::FaultyFs;
using testing::ScratchDir;

TEST(WallpaperChoice, PictureForTheSettings) {
  struct Case {
    const char* name;
    void (*set)(OptionValues&);
    std::uint8_t index;
  };
  const Case cases[] = {
      {"sistema", [](OptionValues& s) { s.wallpaper = WallpaperChoice::System; }, kNoWallpaper},
      {"chuva-neon", [](OptionValues& s) { s.wallpaper = WallpaperChoice::NeonRain; }, 0},
      {"inverno-dourado, whatever the weather",
       [](OptionValues& s) {
         s.wallpaper = WallpaperChoice::GoldenWinter;
         s.animals = AnimalKind::Koi;
       },
       2},
      {"cardume-lofi", [](OptionValues& s) { s.wallpaper = WallpaperChoice::NeonSchool; }, 11},
      // Automatic: the creature first.
      {"koi", [](OptionValues& s) { s.animals = AnimalKind::Koi; }, 6},
      {"jellyfish", [](OptionValues& s) { s.animals = AnimalKind::Jellyfish; }, 7},
      {"songbirds", [](OptionValues& s) { s.animals = AnimalKind::Songbirds; }, 8},
      {"butterflies", [](OptionValues& s) { s.animals = AnimalKind::Butterflies; }, 9},
      {"kitten", [](OptionValues& s) { s.animals = AnimalKind::Kitten; }, 10},
      {"fish school, even in a storm",
       [](OptionValues& s) {
         s.animals = AnimalKind::NeonSchool;
         s.weather = WeatherKind::Storm;
       },
       11},
      // Then the weather.
      {"off", [](OptionValues& s) { s.weather = WeatherKind::Off; }, 8},
      {"off with fireflies",
       [](OptionValues& s) {
         s.weather = WeatherKind::Off;
         s.fireflies = true;
       },
       9},
      {"off with lo-fi playing",
       [](OptionValues& s) {
         s.weather = WeatherKind::Off;
         s.sound_on = true;
         s.sound_mode = SoundMode::SnowLofi;
       },
       11},
      {"off with lo-fi chosen but the sound off",
       [](OptionValues& s) {
         s.weather = WeatherKind::Off;
         s.sound_mode = SoundMode::Lofi;
       },
       8},
      {"off with the rain sound",
       [](OptionValues& s) {
         s.weather = WeatherKind::Off;
         s.sound_on = true;
         s.sound_mode = SoundMode::Snow;
       },
       8},
      {"light rain, blue, sound off, no fireflies", [](OptionValues& s) { s.weather = WeatherKind::LightRain; }, 8},
      {"light rain, neon", [](OptionValues& s) { s.rain_palette = RainPalette::Neon; }, 0},
      {"light rain, silver, fireflies",
       [](OptionValues& s) {
         s.rain_palette = RainPalette::Silver;
         s.fireflies = true;
       },
       9},
      {"heavy rain", [](OptionValues& s) { s.weather = WeatherKind::HeavyRain; }, 0},
      {"storm", [](OptionValues& s) { s.weather = WeatherKind::Storm; }, 1},
      {"snow, white", [](OptionValues& s) { s.weather = WeatherKind::Snow; }, 2},
      {"snow, golden",
       [](OptionValues& s) {
         s.weather = WeatherKind::Snow;
         s.snow_palette = SnowPalette::Golden;
       },
       2},
      {"snow, bluish",
       [](OptionValues& s) {
         s.weather = WeatherKind::Snow;
         s.snow_palette = SnowPalette::Bluish;
       },
       3},
      {"autumn", [](OptionValues& s) { s.weather = WeatherKind::Autumn; }, 5},
      {"autumn, sakura",
       [](OptionValues& s) {
         s.weather = WeatherKind::Autumn;
         s.leaf_palette = LeafPalette::Sakura;
       },
       4},
      {"autumn, green",
       [](OptionValues& s) {
         s.weather = WeatherKind::Autumn;
         s.leaf_palette = LeafPalette::Green;
       },
       9},
      {"stars", [](OptionValues& s) { s.weather = WeatherKind::Starfall; }, 9},
      {"stars, aurora",
       [](OptionValues& s) {
         s.weather = WeatherKind::Starfall;
         s.star_palette = StarPalette::Aurora;
       },
       3},
      {"stars, rose",
       [](OptionValues& s) {
         s.weather = WeatherKind::Starfall;
         s.star_palette = StarPalette::Rose;
       },
       7},
  };
  for (const Case& c : cases) {
    OptionValues s;
    s.wallpaper = WallpaperChoice::Automatic;
    c.set(s);
    EXPECT_EQ(int(wallpaper_index_for_scene(s)), int(c.index)) << c.name;
  }
  // Every named word is its picture.
  for (int w = 2; w <= 13; ++w) {
    OptionValues s;
    s.wallpaper = static_cast<WallpaperChoice>(w);
    EXPECT_EQ(int(wallpaper_index_for_scene(s)), w - 2);
  }
}

TEST(WallpaperChoice, EveryPictureIsEmbedded) {
  for (std::uint8_t i = 0; i < kWallpaperCount; ++i) {
    const auto bytes = wallpaper_bytes(i);
    ASSERT_GT(bytes.size(), 1000u) << kWallpaperFiles[i];
    EXPECT_EQ(bytes[0], 0xFF);  // a JPEG's start-of-image marker
    EXPECT_EQ(bytes[1], 0xD8);
  }
  EXPECT_TRUE(wallpaper_bytes(12).empty());
  EXPECT_TRUE(wallpaper_bytes(kNoWallpaper).empty());
}

TEST(WallpaperPaths, InsideAFolder) {
  struct Case {
    const char* path;
    const char* folder;
    bool inside;
  };
  const Case cases[] = {
      {"/home/u/Velta/wallpapers/01.jpg", "/home/u/Velta/wallpapers", true},
      {"/home/u/Velta/wallpapers/01.jpg", "/home/u/Velta/wallpapers/", true},
      {"/home/u/Velta//wallpapers/./01.jpg", "/home/u/Velta/wallpapers", true},
      {"/home/u/Velta/wallpapers", "/home/u/Velta/wallpapers", true},
      {"/home/u/Pictures/beach.jpg", "/home/u/Velta/wallpapers", false},
      {"/home/u/Velta/01.jpg", "/home/u/Velta/wallpapers", false},
      // Components differ in case, but the text begins with the folder's ignoring ASCII case.
      {"/HOME/U/VELTA/WALLPAPERS/01.jpg", "/home/u/Velta/wallpapers", true},
      // The text test also takes a sibling folder whose name continues the folder's.
      {"/home/u/Velta/wallpapers2/01.jpg", "/home/u/Velta/wallpapers", true},
      {"", "/home/u/Velta/wallpapers", false},
      {"/home/u/x.jpg", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_inside_folder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
#ifdef _WIN32
  EXPECT_TRUE(is_inside_folder("C:/Users/u/AppData/Roaming/Velta/wallpapers/01.jpg",
                               "C:\\Users\\u\\AppData\\Roaming\\Velta\\wallpapers"));
  EXPECT_TRUE(is_inside_folder("c:\\users\\U\\appdata\\roaming\\velta\\wallpapers\\01.jpg",
                               "C:\\Users\\u\\AppData\\Roaming\\Velta\\wallpapers"));
  EXPECT_FALSE(is_inside_folder("C:\\Windows\\Web\\img0.jpg", "C:\\Users\\u\\AppData\\Roaming\\Velta\\wallpapers"));
#endif
}

TEST(WallpaperPaths, SamePathIgnoringCaseAndSlashes) {
  EXPECT_TRUE(same_wallpaper_path("C:\\Velta\\wallpapers\\01.jpg", "c:/velta/WALLPAPERS/01.JPG"));
  EXPECT_TRUE(same_wallpaper_path("", ""));
  EXPECT_FALSE(same_wallpaper_path("C:\\Velta\\01.jpg", "C:\\Velta\\02.jpg"));
  EXPECT_FALSE(same_wallpaper_path("C:\\Velta\\01.jpg", "C:\\Velta\\01.jpg "));
  EXPECT_FALSE(same_wallpaper_path("C:\\Velta\\Ä.jpg", "C:\\Velta\\ä.jpg")) << "only ASCII case is folded";
}

// A scratch folder as the settings folder (APPDATA), an executable folder beside it, and a host that
// records what the system is asked.
class WallpaperHostFake : public WallpaperHost {
 public:
  std::optional<std::string> exe;
  std::string current;
  std::vector<std::string> desktop_set;
  std::vector<std::string> lock_set;
  std::optional<std::string> exe_folder() override { return exe; }
  std::string desktop_wallpaper() override { return current; }
  void set_desktop_wallpaper(const std::string& path) override {
    desktop_set.push_back(path);
    current = path;
  }
  void set_lock_screen_image(const std::string& path) override { lock_set.push_back(path); }
};

void set_env(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}

class Wallpapers : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto old = env_var("APPDATA");
    had_appdata_ = old.has_value();
    old_appdata_ = old.value_or("");
    set_env("APPDATA", scratch_.path().c_str());
    ASSERT_EQ(wallpapers_folder(), path_join(path_join(scratch_.path(), "Velta"), "wallpapers"));
  }
  void TearDown() override { set_env("APPDATA", had_appdata_ ? old_appdata_.c_str() : nullptr); }

  std::string folder() const { return wallpapers_folder(); }
  std::string backup() const { return settings_file("wallpaper_anterior.txt"); }
  std::string in_folder(std::uint8_t i) const { return path_join(folder(), kWallpaperFiles[i]); }
  std::string exe_dir() const { return scratch_.file("program"); }
  static bool exists(const std::string& path) { return real_fs().stat(path).value() == PathKind::File; }
  static void put(const std::string& path, std::string_view bytes) {
    ASSERT_TRUE(real_fs().create_directories(parent_path(path)));
    ASSERT_TRUE(real_fs().write_file(path, bytes, false));
  }
  static std::string bytes_of(const std::string& path) { return testing::read_file_or_fail(path); }
  static std::string picture(std::uint8_t i) {
    const auto b = wallpaper_bytes(i);
    return {reinterpret_cast<const char*>(b.data()), b.size()};
  }
  // The user's own wallpaper, a file outside the settings folder.
  std::string user_wallpaper() {
    const std::string p = scratch_.file("beach.jpg");
    if (!exists(p)) put(p, "my beach");
    return p;
  }
  OptionValues with(WallpaperChoice w, bool lock = false) {
    OptionValues s;
    s.wallpaper = w;
    s.lock_screen_wallpaper = lock;
    return s;
  }

  ScratchDir scratch_;
  bool had_appdata_ = false;
  std::string old_appdata_;
  WallpaperHostFake host;
};

TEST_F(Wallpapers, PictureIsWrittenIntoTheSettingsFolderOnce) {
  FaultyFs fs;
  const Result<std::string> file = wallpaper_file(4, folder(), std::nullopt, fs);
  ASSERT_TRUE(file) << file.error().what;
  EXPECT_EQ(*file, in_folder(4));
  EXPECT_EQ(bytes_of(*file), picture(4));
  EXPECT_FALSE(exists(*file + ".tmp"));
  EXPECT_EQ(fs.calls["write"], 1);
  EXPECT_EQ(fs.calls["replace"], 1);
  // Asked again: used as it is.
  ASSERT_TRUE(wallpaper_file(4, folder(), std::nullopt, fs));
  EXPECT_EQ(fs.calls["write"], 1);
  // A copy of the right size is trusted, whatever its bytes.
  put(in_folder(5), std::string(picture(5).size(), 'x'));
  ASSERT_TRUE(wallpaper_file(5, folder(), std::nullopt, fs));
  EXPECT_EQ(bytes_of(in_folder(5)), std::string(picture(5).size(), 'x'));
  EXPECT_EQ(fs.calls["write"], 1);
}

TEST_F(Wallpapers, ATruncatedCopyIsWrittenAgain) {
  put(in_folder(0), picture(0).substr(0, 1000));
  const Result<std::string> file = wallpaper_file(0, folder(), std::nullopt);
  ASSERT_TRUE(file);
  EXPECT_EQ(bytes_of(*file), picture(0));
}

TEST_F(Wallpapers, APictureBesideTheExecutableIsUsedAndNothingWritten) {
  const std::string beside = path_join(path_join(exe_dir(), "wallpapers"), kWallpaperFiles[1]);
  const std::string supporter =
      path_join(path_join(path_join(path_join(exe_dir(), "assets"), "supporter"), "wallpapers"), kWallpaperFiles[2]);
  put(beside, "small copy");  // used as it is, whatever its size
  put(supporter, "supporter copy");
  FaultyFs fs;
  EXPECT_EQ(wallpaper_file(1, folder(), exe_dir(), fs).value(), beside);
  EXPECT_EQ(wallpaper_file(2, folder(), exe_dir(), fs).value(), supporter);
  EXPECT_EQ(fs.calls["write"], 0);
  EXPECT_EQ(fs.calls["mkdir"], 0);
  EXPECT_FALSE(exists(in_folder(1)));
  // "wallpapers" beside the executable comes before the supporter folder.
  put(path_join(path_join(exe_dir(), "wallpapers"), kWallpaperFiles[2]), "first");
  EXPECT_EQ(wallpaper_file(2, folder(), exe_dir(), fs).value(),
            path_join(path_join(exe_dir(), "wallpapers"), kWallpaperFiles[2]));
  // Not there: written into the settings folder.
  EXPECT_EQ(wallpaper_file(3, folder(), exe_dir(), fs).value(), in_folder(3));
}

TEST_F(Wallpapers, FailuresToWriteAreReturnedAndLeaveNoTemporaryFile) {
  struct Case {
    const char* op;
    bool on_temporary;  // the failing call is the one on "<name>.tmp"
  };
  const Case cases[] = {{"mkdir", false}, {"write", true}, {"replace", true}};
  for (const Case& c : cases) {
    FaultyFs fs;
    fs.fail = [&](const std::string& op, const std::string&) -> std::uint32_t { return op == c.op ? 5 : 0; };
    const Result<std::string> file = wallpaper_file(6, folder(), std::nullopt, fs);
    ASSERT_FALSE(file) << c.op;
    EXPECT_EQ(file.error().code, 5u) << c.op;
    EXPECT_FALSE(exists(in_folder(6) + ".tmp")) << c.op;
    EXPECT_FALSE(exists(in_folder(6))) << c.op;
  }
  EXPECT_FALSE(wallpaper_file(12, folder(), std::nullopt)) << "no such picture";
}

TEST_F(Wallpapers, SystemAtStartUpWithoutABackupLeavesTheDesktopAlone) {
  host.current = user_wallpaper();
  WallpaperState state;  // {255, 254}
  apply_wallpapers(state, with(WallpaperChoice::System), host);
  EXPECT_TRUE(host.desktop_set.empty());
  EXPECT_EQ(state, (WallpaperState{kNoWallpaper, kNoWallpaper}));
  EXPECT_FALSE(exists(backup()));
}

TEST_F(Wallpapers, SystemWithABackupRestoresItAndDeletesTheFile) {
  const std::string mine = user_wallpaper();
  put(backup(), "  " + mine + "\r\n");
  host.current = in_folder(0);
  WallpaperState state;
  apply_wallpapers(state, with(WallpaperChoice::System), host);
  EXPECT_EQ(host.desktop_set, (std::vector<std::string>{mine}));
  EXPECT_FALSE(exists(backup()));
  EXPECT_EQ(state.desktop, kNoWallpaper);

  // A backup naming a file that is gone, or one of our own pictures, is deleted but not set.
  for (const std::string& saved : {scratch_.file("gone.jpg"), in_folder(3)}) {
    put(in_folder(3), picture(3));
    put(backup(), saved);
    WallpaperHostFake h;
    WallpaperState s{kNoWallpaper, 0};
    apply_wallpapers(s, with(WallpaperChoice::System), h);
    EXPECT_TRUE(h.desktop_set.empty()) << saved;
    EXPECT_FALSE(exists(backup())) << saved;
  }
}

TEST_F(Wallpapers, ABuiltInPictureKeepsTheUsersOwnOnce) {
  const std::string mine = user_wallpaper();
  host.current = "  " + mine + " ";
  WallpaperState state;
  apply_wallpapers(state, with(WallpaperChoice::ElectricStorm), host);
  EXPECT_EQ(host.desktop_set, (std::vector<std::string>{in_folder(1)}));
  EXPECT_EQ(bytes_of(backup()), mine);
  EXPECT_EQ(state.desktop, 1);
  EXPECT_EQ(state.lock_screen, kNoWallpaper);
  EXPECT_TRUE(host.lock_set.empty());

  // The same settings again: nothing to do.
  apply_wallpapers(state, with(WallpaperChoice::ElectricStorm), host);
  EXPECT_EQ(host.desktop_set.size(), 1u);

  // Another picture: the backup still holds the user's own wallpaper, not our first picture.
  apply_wallpapers(state, with(WallpaperChoice::KoiPond), host);
  EXPECT_EQ(host.desktop_set.back(), in_folder(6));
  EXPECT_EQ(bytes_of(backup()), mine);

  // Back to the system's: the user's wallpaper returns.
  apply_wallpapers(state, with(WallpaperChoice::System), host);
  EXPECT_EQ(host.desktop_set.back(), mine);
  EXPECT_FALSE(exists(backup()));
}

TEST_F(Wallpapers, NoBackupOfOurOwnPictureOrOfNothing) {
  // The desktop already shows the picture (from an earlier run whose backup is gone): not set again, not
  // backed up.
  put(in_folder(2), picture(2));
  host.current = in_folder(2);
  for (char& ch : host.current)
    if (ch == '\\') ch = '/';
  WallpaperState state;
  apply_wallpapers(state, with(WallpaperChoice::GoldenWinter), host);
  EXPECT_TRUE(host.desktop_set.empty());
  EXPECT_FALSE(exists(backup()));
  EXPECT_EQ(state.desktop, 2);
  // An unreadable current wallpaper (empty) is not backed up either.
  WallpaperHostFake empty;
  WallpaperState s2;
  apply_wallpapers(s2, with(WallpaperChoice::NeonRain), empty);
  EXPECT_EQ(empty.desktop_set, (std::vector<std::string>{in_folder(0)}));
  EXPECT_FALSE(exists(backup()));
}

TEST_F(Wallpapers, APictureThatCannotBeWrittenIsTriedAgainNextTime) {
  FaultyFs fs;
  bool broken = true;
  fs.fail = [&](const std::string& op, const std::string&) -> std::uint32_t { return broken && op == "write" ? 28 : 0; };
  host.current = user_wallpaper();
  WallpaperState state;
  apply_wallpapers(state, with(WallpaperChoice::Jellyfish, true), host, fs);
  EXPECT_EQ(state, WallpaperState{});
  EXPECT_TRUE(host.desktop_set.empty());
  EXPECT_TRUE(host.lock_set.empty());
  broken = false;
  apply_wallpapers(state, with(WallpaperChoice::Jellyfish, true), host, fs);
  EXPECT_EQ(state, (WallpaperState{7, 7}));
  EXPECT_EQ(host.desktop_set, (std::vector<std::string>{in_folder(7)}));
  EXPECT_EQ(host.lock_set, (std::vector<std::string>{in_folder(7)}));
}

TEST_F(Wallpapers, LockScreenFollowsOnlyWhileAskedAndIsNotRestored) {
  host.current = user_wallpaper();
  WallpaperState state;
  apply_wallpapers(state, with(WallpaperChoice::Butterflies, true), host);
  EXPECT_EQ(host.lock_set, (std::vector<std::string>{in_folder(9)}));
  EXPECT_EQ(state.lock_screen, 9);
  apply_wallpapers(state, with(WallpaperChoice::Butterflies, true), host);
  EXPECT_EQ(host.lock_set.size(), 1u) << "the same picture is not handed over again";
  // Switched off: forgotten, nothing handed over; on again: the picture again.
  apply_wallpapers(state, with(WallpaperChoice::Butterflies, false), host);
  EXPECT_EQ(state.lock_screen, kNoWallpaper);
  apply_wallpapers(state, with(WallpaperChoice::Butterflies, true), host);
  EXPECT_EQ(host.lock_set.size(), 2u);
  // "sistema" leaves the lock screen as it is.
  apply_wallpapers(state, with(WallpaperChoice::System, true), host);
  EXPECT_EQ(host.lock_set.size(), 2u);
  EXPECT_EQ(state.lock_screen, kNoWallpaper);
}

}  // namespace
}  // namespace velta
