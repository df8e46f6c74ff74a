// The options table: its shape against the key table, setting and reading back options by id, the labels
// and the disabled reasons.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/settings/config.h"
#include "core/settings/options_table.h"
#include "core/text/translate.h"

namespace velta {
namespace {

using Change = std::function<void(OptionValues&)>;

OptionValues with(Change change, OptionValues v = default_options()) {
  change(v);
  return v;
}

TEST(OptionsTable, EveryOptionOnceTabsContiguousAndKindsMatchTheKeyTable) {
  const auto rows = option_rows();
  ASSERT_EQ(rows.size(), 52u);
  std::set<int> ids;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const OptionRow& row = rows[i];
    ids.insert(row.option_id);
    if (i > 0) {
      EXPECT_GE(row.tab, rows[i - 1].tab) << "row " << i;
    }
    EXPECT_TRUE(catalogue_has_entry(row.label)) << "row " << i;
    // Rows and option ids differ only where the window shows an option out of id order.
    const bool moved = (i >= 9 && i <= 19) || (i >= 40 && i <= 45);
    EXPECT_EQ(row.option_id != i, moved) << "row " << i;

    const ConfigKey* key = config_key_for_option(row.option_id);
    ASSERT_NE(key, nullptr);
    switch (row.kind.tag) {
      case OptionKindTag::Choices:
        if (key->kind == KeyKind::FrameRate)
          EXPECT_EQ(row.kind.choices.size(), 1 + std::size(kFpsLimits));
        else
          EXPECT_EQ(row.kind.choices.size(), key->words.size()) << key->key;
        for (TextId t : row.kind.choices) EXPECT_TRUE(catalogue_has_entry(t)) << key->key;
        break;
      case OptionKindTag::Range:
        EXPECT_EQ(key->kind, KeyKind::Integer) << key->key;
        EXPECT_EQ(row.kind.min, key->min) << key->key;
        EXPECT_EQ(row.kind.max, key->max) << key->key;
        EXPECT_GT(row.kind.step, 0);
        break;
      case OptionKindTag::OnOff:
        EXPECT_EQ(key->kind, KeyKind::OnOff) << key->key;
        break;
    }
    EXPECT_EQ(option_row(row.option_id), &row);
    EXPECT_EQ(option_row_index(row.option_id), i);
  }
  EXPECT_EQ(ids.size(), 52u);
  EXPECT_EQ(option_row(52), nullptr);
  EXPECT_EQ(option_row_index(52), kOptionRowCount);
}

TEST(OptionsTable, EveryValidValueRoundTripsAndChangesOnlyItsOption) {
  for (const OptionRow& row : option_rows()) {
    const ConfigKey* key = config_key_for_option(row.option_id);
    std::int32_t lo = 0, hi = 1;
    if (row.kind.tag == OptionKindTag::Choices) hi = static_cast<std::int32_t>(row.kind.choices.size()) - 1;
    if (row.kind.tag == OptionKindTag::Range) lo = row.kind.min, hi = row.kind.max;
    for (std::int32_t v = lo; v <= hi; ++v) {
      const OptionValues base = default_options();
      const OptionValues out = apply_option_choice(base, row.option_id, v);
      EXPECT_EQ(current_choice_index(out, row.option_id), v) << key->key << " " << v;
      for (const ConfigKey& other : config_keys())
        if (&other != key) {
          EXPECT_EQ(other.get(out), other.get(base)) << key->key << " touched " << other.key;
        }
    }
  }
}

struct ApplyCase {
  const char* name;
  std::uint8_t option;
  std::int32_t value;
  Change expected;  // applied to the defaults; nullptr: unchanged
};

const ApplyCase kApplyCases[] = {
    {"intensity 205 is rejected", 1, 205, nullptr},
    {"intensity 9 is rejected", 1, 9, nullptr},
    {"intensity 15 ignores the step", 1, 15, [](OptionValues& v) { v.intensity = 15; }},
    {"on/off 2 is rejected", 3, 2, nullptr},
    {"on/off -1 is rejected", 3, -1, nullptr},
    {"on/off 0 sets off", 3, 0, [](OptionValues& v) { v.lightning = false; }},
    {"on/off 1 sets on", 32, 1, [](OptionValues& v) { v.sound_on = true; }},
    {"language 14 is Indonesian", 38, 14, [](OptionValues& v) { v.language = LanguageChoice::Id; }},
    {"language 15 is rejected", 38, 15, nullptr},
    {"fps 3 is the limit 60", 6, 3, [](OptionValues& v) { v.fps_limit = 60; }},
    {"fps 1 is the limit 15", 6, 1, [](OptionValues& v) { v.fps_limit = 15; }},
    {"fps 4 is rejected", 6, 4, nullptr},
    {"a combo without a selection (-1) changes nothing", 0, -1, nullptr},
    {"wallpaper 13 is the neon school", 19, 13, [](OptionValues& v) { v.wallpaper = WallpaperChoice::NeonSchool; }},
    {"pond population 16 is rejected", 29, 16, nullptr},
    {"idle wait 60 is accepted", 47, 60, [](OptionValues& v) { v.rest_minutes = 60; }},
};

TEST(OptionsTable, ApplyOptionChoice) {
  for (const ApplyCase& c : kApplyCases) {
    OptionValues expected = default_options();
    if (c.expected) c.expected(expected);
    EXPECT_TRUE(options_equal(apply_option_choice(default_options(), c.option, c.value), expected)) << c.name;
  }
}

TEST(OptionsTable, CurrentChoiceIndexOfTheFrameRate) {
  const struct {
    std::optional<std::uint8_t> limit;
    std::int32_t index;
  } cases[] = {{std::nullopt, 0}, {15, 1}, {30, 2}, {60, 3}, {45, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(current_choice_index(with([&](OptionValues& v) { v.fps_limit = c.limit; }), 6), c.index)
        << (c.limit ? *c.limit : 0);
  // A stored word without a choice reads as the first choice.
  EXPECT_EQ(current_choice_index(with([](OptionValues& v) { v.weather = static_cast<WeatherKind>(40); }), 0), 0);
  EXPECT_EQ(current_choice_index(default_options(), 60), 0);
}

TEST(OptionsTable, Labels) {
  const Language en = Language::En;
  EXPECT_TRUE(choice_labels(1, en).empty());
  EXPECT_TRUE(choice_labels(3, en).empty());
  EXPECT_TRUE(choice_labels(99, en).empty());
  const std::vector<std::string> weather = choice_labels(0, en);
  ASSERT_EQ(weather.size(), 7u);
  EXPECT_EQ(weather[0], "Off");
  EXPECT_EQ(weather[6], "Starfall");
  const std::vector<std::string> languages = choice_labels(38, Language::Ja);
  ASSERT_EQ(languages.size(), 15u);
  EXPECT_EQ(languages[2], "English");  // language names are the same in every language

  EXPECT_EQ(current_choice_label(with([](OptionValues& v) { v.weather = WeatherKind::Snow; }), 0, en), "Snow");
  EXPECT_EQ(current_choice_label(with([](OptionValues& v) { v.fps_limit = 30; }), 6, en), "30");
  EXPECT_EQ(current_choice_label(default_options(), 6, en), "Automatic");
  EXPECT_EQ(current_choice_label(default_options(), 3, en), "");  // on/off
  EXPECT_EQ(current_choice_label(default_options(), 1, en), "");  // range

  EXPECT_EQ(sound_choice_label(0, en), "Off");
  EXPECT_EQ(sound_choice_label(1, en), "Match weather (auto)");
  EXPECT_EQ(sound_choice_label(6, en), "Snow + Lo-fi");
  EXPECT_EQ(sound_choice_label(7, en), "");
  EXPECT_EQ(tobbo_mode_label(0, en), "Full Tobbo + pile up");
  EXPECT_EQ(tobbo_mode_label(3, en), "Off (no Tobbo/pile up)");
  EXPECT_EQ(tobbo_mode_label(4, en), "");
}

struct ReasonCase {
  const char* name;
  std::uint8_t option;
  Change values;
  TextId reason;
};

const ReasonCase kReasonCases[] = {
    {"intensity with the weather off", 1, [](OptionValues& v) { v.weather = WeatherKind::Off; }, 213},
    {"wind with the weather off", 2, [](OptionValues& v) { v.weather = WeatherKind::Off; }, 213},
    {"intensity with rain", 1, [](OptionValues&) {}, kNoDisabledReason},
    {"lightning in a realistic storm", 3,
     [](OptionValues& v) {
       v.weather = WeatherKind::Storm;
       v.style = VisualStyle::Realistic;
     },
     kNoDisabledReason},
    {"lightning in an economy storm", 3,
     [](OptionValues& v) {
       v.weather = WeatherKind::Storm;
       v.style = VisualStyle::Economy;
     },
     212},
    {"lightning in realistic snow", 3,
     [](OptionValues& v) {
       v.weather = WeatherKind::Snow;
       v.style = VisualStyle::Realistic;
     },
     212},
    {"shaking without window piles", 23, [](OptionValues& v) { v.pile_windows = false; }, 215},
    {"pace with pile and animations off", 27,
     [](OptionValues& v) {
       v.pile_taskbar = false;
       v.mascot_animations = false;
     },
     214},
    {"pace with only the pile on", 27, [](OptionValues& v) { v.mascot_animations = false; }, kNoDisabledReason},
    {"pace with only the animations on", 27, [](OptionValues& v) { v.pile_taskbar = false; }, kNoDisabledReason},
    {"pond population with the animals off", 29, [](OptionValues&) {}, 47},
    {"lily pads with koi", 30, [](OptionValues& v) { v.animals = AnimalKind::Koi; }, kNoDisabledReason},
    {"cursor interaction with the animals off", 31, [](OptionValues&) {}, 47},
    {"sound mode with the sound off", 33, [](OptionValues&) {}, 216},
    {"lo-fi volume with the sound off", 37, [](OptionValues&) {}, 216},
    {"volume with the sound on", 35, [](OptionValues& v) { v.sound_on = true; }, kNoDisabledReason},
    {"idle wait without the idle screensaver", 47, [](OptionValues&) {}, 203},
    {"idle wait with the idle screensaver", 47, [](OptionValues& v) { v.rest_auto = true; }, kNoDisabledReason},
    {"an option without a rule", 0, [](OptionValues& v) { v.weather = WeatherKind::Off; }, kNoDisabledReason},
};

TEST(OptionsTable, DisabledReasons) {
  for (const ReasonCase& c : kReasonCases) EXPECT_EQ(disabled_reason(with(c.values), c.option), c.reason) << c.name;
}

#ifndef _WIN32
TEST(OptionsTableDeathTest, AnIdTheTableLacksStopsTheProgram) {
  EXPECT_DEATH((void)apply_option_choice(default_options(), 52, 0), "toda opção está na tabela");
}
#endif

}  // namespace
}  // namespace velta
