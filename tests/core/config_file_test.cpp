// The settings folder rules, the atomic writer, text decoding and the fresh settings-file text.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <optional>
#include <thread>
#include <vector>

#include "core/platform/path.h"
#include "core/settings/config_file.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::FaultyFs;
using testing::ScratchDir;

const std::string kSep(1, path_separator());

// The error code that this platform's file system reports for an exclusive create of an existing file.
std::uint32_t exists_code() {
  for (std::uint32_t code : {17u /* EEXIST */, 80u /* ERROR_FILE_EXISTS */})
    if (real_fs().already_exists(SysError{code, ""})) return code;
  return 0;
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

OptionValues all_changed() {
  OptionValues v;
  v.weather = WeatherKind::Starfall;
  v.intensity = 200;
  v.wind = Wind::Strong;
  v.style = VisualStyle::Realistic;
  v.opacity = 100;
  v.lightning = false;
  v.fps_limit = 60;
  v.rain_palette = RainPalette::Silver;
  v.leaf_palette = LeafPalette::Green;
  v.snow_palette = SnowPalette::Golden;
  v.star_palette = StarPalette::Rose;
  v.particle_size = ParticleSize::Bold;
  v.fairy_lights = FairyLights::Colorful;
  v.fairy_lights_position = FairyLightsPosition::Custom;
  v.garland = v.fireflies = v.glass_drops = true;
  v.wallpaper = WallpaperChoice::NeonSchool;
  v.layer = ScreenLayer::AboveAll;
  v.monitors = MonitorChoice::PrimaryOnly;
  v.pause_fullscreen = v.pause_games = v.pause_meetings = false;
  v.pause_action = PauseAction::MuteOnly;
  v.reduce_on_battery = false;
  v.start_with_system = v.diagnostics = true;
  v.language = LanguageChoice::Id;
  v.rest_auto = true;
  v.rest_minutes = 60;
  v.lock_on_wake = true;
  v.rest_clock = false;
  v.rest_dimming = 100;
  v.lock_screen_wallpaper = true;
  v.pile_taskbar = v.pile_windows = v.pile_icons = v.shake_windows = v.pile_decorations = false;
  v.mascot_animations = v.mascot_interactive = false;
  v.mascot_pace = MascotPace::Lively;
  v.animals = AnimalKind::NeonSchool;
  v.animal_count = 15;
  v.lily_pads = v.animals_interactive = false;
  v.sound_on = true;
  v.sound_mode = SoundMode::SnowLofi;
  v.lofi_track = LofiTrack::Lofi3;
  v.volume = 100;
  v.volume_weather = 0;
  v.volume_lofi = 0;
  return v;
}

// ---- folder rules

TEST(SettingsFolder, PathRules) {
  struct Case {
    const char* what;
    std::optional<std::string> override_path;
    std::optional<std::string> appdata;
    std::string file;
    std::string folder;
  };
  const std::string a = path_separator() == '\\' ? "C:\\Users\\u\\AppData\\Roaming" : "/home/u/.config";
  const Case cases[] = {
      {"APPDATA", std::nullopt, a, a + kSep + "Velta" + kSep + "config.toml", a + kSep + "Velta"},
      {"APPDATA with separator", std::nullopt, a + kSep, a + kSep + "Velta" + kSep + "config.toml",
       a + kSep + "Velta"},
      {"no APPDATA", std::nullopt, std::nullopt, "Velta" + kSep + "config.toml", "Velta"},
      {"empty APPDATA", std::nullopt, std::string(), "Velta" + kSep + "config.toml", "Velta"},
      {"--config wins", "x" + kSep + "meu.toml", a, "x" + kSep + "meu.toml", "x"},
      {"--config bare name", std::string("meu.toml"), a, "meu.toml", ""},
      {"--config as written", "." + kSep + ".." + kSep + "m.toml", std::nullopt, "." + kSep + ".." + kSep + "m.toml",
       "." + kSep + ".."},
  };
  for (const auto& c : cases) {
    const std::string file = config_path_for(c.override_path, c.appdata);
    EXPECT_EQ(file, c.file) << c.what;
    EXPECT_EQ(parent_path(file), c.folder) << c.what;
  }
}

TEST(SettingsFolder, WindowsConfigPathMovesEverySideFile) {
  if (path_separator() != '\\') GTEST_SKIP() << "Windows paths";
  const std::string file = config_path_for(std::string("D:\\x\\meu.toml"), std::string("C:\\A"));
  EXPECT_EQ(file, "D:\\x\\meu.toml");
  EXPECT_EQ(parent_path(file), "D:\\x");
  EXPECT_EQ(path_join(parent_path(file), "setups.toml"), "D:\\x\\setups.toml");
  EXPECT_EQ(config_path_for(std::nullopt, std::string("C:\\A")), "C:\\A\\Velta\\config.toml");
}

TEST(SettingsFolderDeathTest, ProcessWideValues) {
  // The process-wide values are set once, so each look runs in a child process of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string a = path_separator() == '\\' ? "C:\\A" : "/tmp/a";
  EXPECT_EXIT(
      {
        testing::set_env("APPDATA", a.c_str());
        bool ok = !config_override_path() && config_path() == a + kSep + "Velta" + kSep + "config.toml" &&
                  settings_dir() == a + kSep + "Velta" &&
                  settings_file("fios.toml") == a + kSep + "Velta" + kSep + "fios.toml";
        testing::set_env("APPDATA", nullptr);
        ok = ok && config_path() == "Velta" + kSep + "config.toml" && settings_dir() == "Velta";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        testing::set_env("APPDATA", a.c_str());
        const std::string given = "d" + kSep + "meu.toml";
        bool ok = set_config_override_path(given);
        ok = ok && !set_config_override_path("outro.toml");  // the first one stays
        ok = ok && config_override_path() == given && config_path() == given && settings_dir() == "d" &&
             settings_file("setups.toml") == "d" + kSep + "setups.toml";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        bool ok = set_config_override_path("meu.toml") && settings_dir().empty() &&
                  settings_file("pausa_apps.txt") == "pausa_apps.txt";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// ---- atomic writer

TEST(WriteAtomic, CreatesMissingFoldersAndLeavesNoTemporary) {
  ScratchDir dir;
  const std::string folder = path_join(path_join(dir.path(), "A"), "Velta");
  const std::string target = path_join(folder, "config.toml");
  ASSERT_TRUE(write_atomic(target, "one\n"));
  EXPECT_EQ(testing::read_file_or_fail(target), "one\n");
  ASSERT_TRUE(write_atomic(target, "two"));
  EXPECT_EQ(testing::read_file_or_fail(target), "two");
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"config.toml"});
}

TEST(WriteAtomic, FolderFailureStopsBeforeWriting) {
  FaultyFs fs;
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t { return op == "mkdir" ? 5 : 0; };
  ScratchDir dir;
  const std::string target = path_join(dir.file("Velta"), "config.toml");
  Status s = write_atomic(target, "x", fs);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().code, 5u);
  EXPECT_EQ(fs.calls["write"], 0);
  EXPECT_EQ(*real_fs().stat(target), PathKind::Missing);
}

TEST(WriteAtomic, BareFileNameNeedsNoFolder) {
  // A bare name lives in the current folder; the write is failed on purpose so nothing lands there.
  FaultyFs fs;
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t { return op == "write" ? 5 : 0; };
  EXPECT_FALSE(write_atomic("velta-bare-name-test.toml", "x", fs));
  EXPECT_EQ(fs.calls["mkdir"], 0);
  EXPECT_EQ(fs.calls["write"], 1);
}

TEST(WriteAtomic, MoveRetries) {
  struct Case {
    int failing_moves;
    bool ok;
    int sleeps;
  };
  const Case cases[] = {{0, true, 0}, {1, true, 1}, {4, true, 4}, {5, false, 4}, {9, false, 4}};
  for (const auto& c : cases) {
    ScratchDir dir;
    const std::string target = dir.file("config.toml");
    ASSERT_TRUE(real_fs().write_file(target, "old", false));
    FaultyFs fs;
    int moves = 0;
    fs.fail = [&](const std::string& op, const std::string&) -> std::uint32_t {
      if (op != "replace") return 0;
      return ++moves <= c.failing_moves ? 32u : 0u;
    };
    Status s = write_atomic(target, "new", fs);
    EXPECT_EQ(bool(s), c.ok) << c.failing_moves;
    EXPECT_EQ(fs.sleeps, c.sleeps) << c.failing_moves;
    EXPECT_EQ(fs.slept_ms, 50u * c.sleeps) << c.failing_moves;
    EXPECT_EQ(fs.calls["replace"], std::min(c.failing_moves + 1, 5)) << c.failing_moves;
    EXPECT_EQ(testing::read_file_or_fail(target), c.ok ? "new" : "old") << c.failing_moves;
    if (!c.ok) {
      EXPECT_EQ(s.error().code, 32u);
      EXPECT_EQ(fs.calls["remove"], 1);
    }
    // Either way the temporary file is gone.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"config.toml"}) << c.failing_moves;
  }
}

TEST(WriteAtomic, FailedTemporaryWriteIsReportedAndCleanedUp) {
  ScratchDir dir;
  const std::string target = dir.file("fios.toml");
  ASSERT_TRUE(real_fs().write_file(target, "old", false));
  FaultyFs fs;
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t { return op == "write" ? 28 : 0; };
  Status s = write_atomic(target, "new", fs);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().code, 28u);
  EXPECT_EQ(fs.calls["replace"], 0);
  EXPECT_EQ(testing::read_file_or_fail(target), "old");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"fios.toml"});
}

TEST(WriteAtomic, StaleTemporaryDoesNotBlockWrites) {
  // A crash between writing and moving leaves "<target>.tmp"; later writes go through another name and
  // leave the leftover alone (it may belong to a writer that is still running).
  ScratchDir dir;
  const std::string target = dir.file("config.toml");
  ASSERT_TRUE(real_fs().write_file(target + ".tmp", "stale", false));
  for (const char* content : {"first", "second"}) {
    ASSERT_TRUE(write_atomic(target, content));
    EXPECT_EQ(testing::read_file_or_fail(target), content);
  }
  EXPECT_EQ(testing::read_file_or_fail(target + ".tmp"), "stale");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"config.toml", "config.toml.tmp"}));
}

TEST(WriteAtomic, RemovesTemporariesThatCrashedWritersLeft) {
  // Only the writer's own temporary names for the target, and only when untouched for more than ten
  // minutes: a writer busy right now keeps its file.
  struct Case {
    const char* name;
    std::uint64_t age;  // seconds since it was last written
    bool removed;
  };
  const Case cases[] = {
      {"config.toml.tmp", 601, true},
      {"config.toml.4242.17.tmp", 3600, true},
      {"config.toml.tmp", 600, false},
      {"config.toml.4242.17.tmp", 30, false},
      {"config.toml.bak", 3600, false},
      {"config.toml.4242.tmp", 3600, false},
      {"config.toml.x.17.tmp", 3600, false},
      {"config.toml.4242.17.tmp.tmp", 3600, false},
      {"config.tomlx.tmp", 3600, false},
      {"setups.toml.tmp", 3600, false},
      {"notes.tmp", 3600, false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string target = dir.file("config.toml"), leftover = dir.file(c.name);
    ASSERT_TRUE(real_fs().write_file(leftover, "stale", false));
    FaultyFs fs;
    fs.age = [&](const std::string& path) -> std::optional<std::uint64_t> {
      if (file_name(path) == c.name) return c.age;
      return std::nullopt;
    };
    ASSERT_TRUE(write_atomic(target, "new", fs)) << c.name;
    EXPECT_EQ(testing::read_file_or_fail(target), "new") << c.name;
    EXPECT_EQ(*real_fs().stat(leftover) == PathKind::Missing, c.removed) << c.name << " " << c.age;
  }
}

TEST(WriteAtomic, LeftoversStayWhenTheWriteFailsAndFailedRemovalsAreIgnored) {
  const auto old = [](const std::string&) -> std::optional<std::uint64_t> { return 3600; };
  struct Case {
    const char* what;
    const char* failing_op;
    bool written;
  };
  const Case cases[] = {
      {"the move fails five times", "replace", false},
      {"the leftover cannot be removed", "remove", true},
      {"the folder cannot be listed", "list", true},
      {"the leftover's time cannot be read", "modified", true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string target = dir.file("config.toml"), leftover = target + ".tmp";
    ASSERT_TRUE(real_fs().write_file(leftover, "stale", false));
    FaultyFs fs;
    fs.age = old;
    fs.fail = [&](const std::string& op, const std::string&) -> std::uint32_t { return op == c.failing_op ? 5 : 0; };
    EXPECT_EQ(bool(write_atomic(target, "new", fs)), c.written) << c.what;
    EXPECT_EQ(testing::read_file_or_fail(leftover), "stale") << c.what;
  }
}

TEST(WriteAtomic, TheRealFileSystemTellsALeftoversAge) {
  ScratchDir dir;
  const std::string target = dir.file("fios.toml");
  const std::string stale = target + ".77.3.tmp", fresh = target + ".tmp";
  ASSERT_TRUE(real_fs().write_file(stale, "stale", false));
  ASSERT_TRUE(real_fs().write_file(fresh, "fresh", false));
  std::filesystem::last_write_time(std::filesystem::path(stale),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::minutes(11));
  const Result<std::uint64_t> age = real_fs().seconds_since_modified(stale);
  ASSERT_TRUE(age);
  EXPECT_GE(*age, 650u);
  EXPECT_LE(*age, 700u);
  ASSERT_TRUE(write_atomic(target, "new"));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"fios.toml", "fios.toml.tmp"}));
}

TEST(WriteAtomic, TakenTemporaryNamesFallBackToUniqueOnes) {
  const std::uint32_t exists = exists_code();
  ASSERT_NE(exists, 0u);
  ScratchDir dir;
  const std::string target = dir.file("setups.toml");
  FaultyFs fs;
  std::vector<std::string> tried;
  fs.fail = [&](const std::string& op, const std::string& path) -> std::uint32_t {
    if (op != "write") return 0;
    tried.push_back(path);
    return tried.size() <= 3 ? exists : 0;  // the plain name and two unique names are taken
  };
  ASSERT_TRUE(write_atomic(target, "data", fs));
  EXPECT_EQ(testing::read_file_or_fail(target), "data");
  ASSERT_EQ(tried.size(), 4u);
  EXPECT_EQ(tried[0], target + ".tmp");
  const std::string pid = std::to_string(process_id());
  for (std::size_t i = 1; i < tried.size(); ++i) {
    EXPECT_EQ(tried[i].rfind(target + "." + pid + ".", 0), 0u) << tried[i];
    EXPECT_TRUE(tried[i].ends_with(".tmp")) << tried[i];
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(tried[i], tried[j]);
  }
  EXPECT_EQ(fs.calls["remove"], 0);  // none of the taken files is ours to delete
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"setups.toml"});
}

TEST(WriteAtomic, GivesUpWhenNoTemporaryNameIsFree) {
  const std::uint32_t exists = exists_code();
  ScratchDir dir;
  const std::string target = dir.file("config.toml");
  FaultyFs fs;
  fs.fail = [&](const std::string& op, const std::string&) -> std::uint32_t { return op == "write" ? exists : 0; };
  Status s = write_atomic(target, "data", fs);
  ASSERT_FALSE(s);
  EXPECT_TRUE(real_fs().already_exists(s.error()));
  EXPECT_GT(fs.calls["write"], 2);
  EXPECT_LT(fs.calls["write"], 1000);
  EXPECT_EQ(fs.calls["remove"], 0);
  EXPECT_EQ(fs.calls["replace"], 0);
}

TEST(WriteAtomic, ConcurrentWritersNeverShowAMixture) {
  // Two writers replace the same file over and over while a reader checks that every read is one
  // writer's content, whole.
  ScratchDir dir;
  const std::string target = dir.file("config.toml");
  constexpr std::size_t kSize = 200 * 1024;
  const std::string a(kSize, 'a'), b(kSize, 'b');
  ASSERT_TRUE(write_atomic(target, a));
  std::atomic<int> writers_left{2};
  std::atomic<int> failed_writes{0};
  auto writer = [&](const std::string& content) {
    for (int i = 0; i < 25; ++i)
      if (!write_atomic(target, content)) ++failed_writes;
    --writers_left;
  };
  int reads = 0, bad_reads = 0;
  std::thread wa(writer, std::cref(a)), wb(writer, std::cref(b));
  while (writers_left > 0) {
    Result<std::string> r = real_fs().read_file(target);
    if (!r) continue;  // on Windows a read can meet the file between two moves
    ++reads;
    if (*r != a && *r != b) ++bad_reads;
  }
  wa.join();
  wb.join();
  EXPECT_EQ(bad_reads, 0) << "of " << reads << " reads";
#ifdef _WIN32
  // Windows refuses to move over a file that is open, so a reader that never lets go can outlast the
  // retries; such a write reports its error and changes nothing.
  EXPECT_LT(failed_writes, 50);
#else
  EXPECT_EQ(failed_writes, 0);
#endif
  const std::string last = testing::read_file_or_fail(target);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"config.toml"});
}

// ---- reading the text

TEST(Utf8Lossy, ReplacesEveryIllFormedSubpart) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"plain", "plain"},
      {"inv\xC3\xA1lido \xE2\x80\x94 \xF0\x9F\x8C\xA7", "inv\xC3\xA1lido \xE2\x80\x94 \xF0\x9F\x8C\xA7"},
      {"\xEF\xBB\xBF[x]", "\xEF\xBB\xBF[x]"},  // a byte-order mark is text like any other here
      {"a\xC3", "a" + r},
      {"a\xC3z", "a" + r + "z"},
      {"\xE2\x82z", r + "z"},             // truncated three-byte form: one replacement
      {"\xC0\xAF", r + r},                // overlong
      {"\xE0\x80\x80", r + r + r},        // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},        // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
      {"\xF0\x9F\x8C", r},
      {"\xFF\xFE", r + r},
      {"\x80", r},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_lossy(c.in), c.out) << c.in;
}

TEST(ReadConfigText, MissingUnreadableAndDecoded) {
  ScratchDir dir;
  const std::string path = dir.file("config.toml");
  EXPECT_EQ(read_config_text_at(path), std::nullopt);
  ASSERT_TRUE(real_fs().write_file(path, "[clima]\ntipo = \"n\xE9ve\"\n", false));
  EXPECT_EQ(read_config_text_at(path), "[clima]\ntipo = \"n\xEF\xBF\xBDve\"\n");
  FaultyFs fs;
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t { return op == "read" ? 13 : 0; };
  EXPECT_EQ(read_config_text_at(path, fs), std::nullopt);
  EXPECT_EQ(read_config_text_at(dir.path()), std::nullopt);  // a folder
}

// ---- fresh text

TEST(ConfigTomlText, DefaultsMatchTheCommittedFile) {
  const std::string expected =
      testing::read_file_or_fail(path_join(path_join(testing::data_dir(), "settings"), "default_config.toml"));
  const std::string text = config_toml_text(default_options());
  EXPECT_EQ(text, expected);
  EXPECT_TRUE(text.starts_with("[clima]\ntipo = \"chuva-leve\"\nintensidade = 100\nvento = \"brisa\"\n\n[visual]\n"));
  EXPECT_TRUE(text.ends_with("volume_lofi = 100\n"));
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find("fps"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '='), 51);
  EXPECT_EQ(std::count(text.begin(), text.end(), '['), 7);
  EXPECT_EQ(text.find("\n\n\n"), std::string::npos);
}

TEST(ConfigTomlText, EveryKeyChanged) {
  const std::string expected =
      testing::read_file_or_fail(path_join(path_join(testing::data_dir(), "settings"), "all_changed.toml"));
  EXPECT_EQ(config_toml_text(all_changed()), expected);
}

TEST(ConfigTomlText, FrameRateLine) {
  OptionValues v = default_options();
  v.fps_limit = 15;
  const std::string text = config_toml_text(v);
  EXPECT_NE(text.find("\nraios = true\nfps = 15\npaleta_chuva = \"azul\"\n"), std::string::npos);
  v.fps_limit.reset();
  EXPECT_NE(config_toml_text(v).find("\nraios = true\npaleta_chuva = \"azul\"\n"), std::string::npos);
}

TEST(ConfigTomlText, IndependentOfTheLocale) {
  // A user locale with "," decimals and "." grouping must not reach the file's numbers.
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "pt_BR.UTF-8", "German_Germany.1252", "German", "deu"};
  const char* chosen = nullptr;
  for (const char* n : names) {
    if (std::setlocale(LC_ALL, n)) {
      chosen = n;
      break;
    }
  }
  if (!chosen) GTEST_SKIP() << "no locale with comma decimals on this machine";
  std::locale previous;
  try {
    std::locale::global(std::locale(chosen));
  } catch (const std::exception&) {
    // The C library took it; the C++ one did not. The C setting alone still matters.
  }
  OptionValues v = all_changed();
  v.intensity = 1234;  // outside the range, but shows any grouping
  const std::string text = config_toml_text(v);
  const LoadedConfig back = load_config(config_toml_text(all_changed()));
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
  EXPECT_NE(text.find("\nintensidade = 1234\n"), std::string::npos) << chosen;
  EXPECT_EQ(back.values, all_changed()) << chosen;
  EXPECT_TRUE(back.warnings.empty()) << chosen;
}

}  // namespace
}  // namespace velta
