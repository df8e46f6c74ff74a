// The side files of the settings folder: where they go, their exact bytes, and lenient reading.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/platform/path.h"
#include "core/settings/config.h"
#include "core/settings/config_file.h"
#include "core/settings/side_files.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::FaultyFs;
using testing::ScratchDir;

// Points APPDATA at a scratch folder, so the settings folder is <scratch>/Velta; restores it afterwards.
class SideFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(settings_dir(), folder()); }

  std::string folder() const { return path_join(scratch_.path(), "Velta"); }
  std::string file(std::string_view name) const { return path_join(folder(), name); }
  std::string bytes_of(std::string_view name) const { return testing::read_file_or_fail(file(name)); }
  bool exists(std::string_view name) const { return real_fs().stat(file(name)).value() == PathKind::File; }
  void put(std::string_view name, std::string_view bytes) const {
    ASSERT_TRUE(real_fs().create_directories(folder()));
    ASSERT_TRUE(real_fs().write_file(file(name), bytes, false));
  }

  ScratchDir scratch_;
  testing::ScopedEnv appdata_{"APPDATA", scratch_.path()};
};

TEST_F(SideFiles, FlagFilesHoldExactBytes) {
  request_rest_mode(true);
  EXPECT_EQ(bytes_of("descanso.flag"), "bloqueio");
  request_rest_mode(false);
  EXPECT_EQ(bytes_of("descanso.flag"), "descanso");
  request_light_editing();
  EXPECT_EQ(bytes_of("editar_fios.flag"), "1");
  EXPECT_EQ(tutorial_flag_path(), file("tutorial.flag"));
  EXPECT_EQ(onboarding_preview_path(), file("onboarding_preview.toml"));
}

TEST_F(SideFiles, FlagWriteFailuresAreIgnored) {
  FaultyFs fs;
  fs.fail = [](const std::string&, const std::string&) -> std::uint32_t { return 5; };
  request_rest_mode(true, fs);
  request_light_editing(fs);
  EXPECT_FALSE(exists("descanso.flag"));
  EXPECT_FALSE(exists("editar_fios.flag"));
}

TEST_F(SideFiles, WiresRoundTripThroughTheFile) {
  const WireList wires = {{{0.25f, 0.7f}, {1.3f, -0.1f}}, {}};
  ASSERT_TRUE(save_fairy_lights(wires));
  EXPECT_EQ(bytes_of("fios.toml"),
            "# Fios personalizados do pisca-pisca (x,y normalizados de 0 a 1)\n0.2500,0.7000; 1.0000,0.0000\n");
  EXPECT_EQ(load_fairy_lights(), (WireList{{{0.25f, 0.7f}, {1, 0}}}));
}

TEST_F(SideFiles, PauseListFile) {
  ASSERT_TRUE(save_pause_apps({}));
  EXPECT_TRUE(exists("pausa_apps.txt"));
  EXPECT_EQ(bytes_of("pausa_apps.txt"), "");
  EXPECT_TRUE(load_pause_apps().empty());
  ASSERT_TRUE(save_pause_apps({"Slack"}));
  EXPECT_EQ(bytes_of("pausa_apps.txt"), "slack\n");
  ASSERT_TRUE(save_pause_apps({"OBS64.exe", "obs64", "\"C:\\x\\Teams.exe\""}));
  EXPECT_EQ(bytes_of("pausa_apps.txt"), "obs64.exe, teams.exe\n");
  EXPECT_EQ(load_pause_apps(), (std::vector<std::string>{"obs64.exe", "teams.exe"}));
}

TEST_F(SideFiles, ReadersGiveTheEmptyFormForMissingUnreadableOrNonUtf8Files) {
  EXPECT_TRUE(load_fairy_lights().empty());
  EXPECT_TRUE(load_pause_apps().empty());
  EXPECT_FALSE(load_onboarding_preview());

  put("fios.toml", "0.5,0.5\n0.1,0.1 \xFF\n");
  put("pausa_apps.txt", "slack, caf\xE9\n");
  put("onboarding_preview.toml", "[clima]\ntipo = \"neve\" # \xC3\n");
  EXPECT_TRUE(load_fairy_lights().empty());
  EXPECT_TRUE(load_pause_apps().empty());
  EXPECT_FALSE(load_onboarding_preview());

  put("fios.toml", "0.5,0.5\n");
  put("pausa_apps.txt", "slack\n");
  FaultyFs fs;
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t { return op == "read" ? 5 : 0; };
  EXPECT_TRUE(load_fairy_lights(fs).empty());
  EXPECT_TRUE(load_pause_apps(fs).empty());
  EXPECT_EQ(load_pause_apps(), (std::vector<std::string>{"slack"}));
}

TEST_F(SideFiles, WriteFailuresAreReturned) {
  FaultyFs fs;
  fs.fail = [](const std::string& op, const std::string&) -> std::uint32_t { return op == "write" ? 112 : 0; };
  const Status wires = save_fairy_lights({{{0.5f, 0.5f}}}, fs);
  ASSERT_FALSE(wires);
  EXPECT_EQ(wires.error().code, 112u);
  EXPECT_FALSE(save_pause_apps({"slack"}, fs));
  EXPECT_FALSE(save_onboarding_preview(OptionValues{}, fs));
  EXPECT_FALSE(exists("fios.toml"));
}

TEST_F(SideFiles, OnboardingPreview) {
  OptionValues values;
  values.weather = WeatherKind::Snow;
  values.animals = AnimalKind::Koi;
  ASSERT_TRUE(save_onboarding_preview(values));
  EXPECT_EQ(bytes_of("onboarding_preview.toml"), config_toml_text(values));
  EXPECT_EQ(load_onboarding_preview(), values);

  // A bad value is defaulted and its warning dropped; a syntax error gives no preview at all.
  put("onboarding_preview.toml", "[clima]\ntipo = \"granizo\"\n[animais]\ntipo = \"carpas\"\n");
  const auto defaulted = load_onboarding_preview();
  ASSERT_TRUE(defaulted);
  EXPECT_EQ(defaulted->weather, default_options().weather);
  put("onboarding_preview.toml", "[clima]\ntipo = \"neve\n");
  EXPECT_FALSE(load_onboarding_preview());

  remove_onboarding_preview();
  EXPECT_FALSE(exists("onboarding_preview.toml"));
  remove_onboarding_preview();  // a missing file is no error
}

TEST(SideFilesDeathTest, ABareSettingsFileNameHasNoTutorialFlagOrPreview) {
  // The "--config" path is set once per process, so this runs in a child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool ok = set_config_override_path("meu.toml") && settings_dir().empty();
        ok = ok && !tutorial_flag_path() && !onboarding_preview_path();
        ok = ok && save_onboarding_preview(OptionValues{}) && !load_onboarding_preview();
        ok = ok && real_fs().stat("onboarding_preview.toml").value() == PathKind::Missing;
        ok = ok && settings_file(kRestFlagFile) == "descanso.flag" && settings_file(kLightWiresFile) == "fios.toml";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velta
