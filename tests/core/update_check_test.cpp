// The update check's decisions: version texts and their order, the top-level string scanner of
// "version.json", cleaning release notes, the answer turned into what the slot keeps, and the slot.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/guide/links.h"
#include "core/guide/update.h"

namespace velta {
namespace {

TEST(UpdateVersion, Parse) {
  struct Case {
    const char* text;
    std::optional<Version> expected;
  };
  const Case cases[] = {
      {"1.0.0", Version{1, 0, 0}},
      {"v1.0.1", Version{1, 0, 1}},
      {"  Vv1.2.3 ", Version{1, 2, 3}},
      {"2", Version{2, 0, 0}},
      {"1.0", Version{1, 0, 0}},
      {"1.2.3-beta.1", Version{1, 2, 3}},
      {"1.2.3+build7", Version{1, 2, 3}},
      {"1.2.3.4", Version{1, 2, 3}},
      {"1.2.3.x", Version{1, 2, 3}},
      {"4294967295.0.1", Version{4294967295u, 0, 1}},
      {"007.08.09", Version{7, 8, 9}},
      {"1..3", std::nullopt},
      {"1.x", std::nullopt},
      {"1.", std::nullopt},
      {".1", std::nullopt},
      {"4294967296", std::nullopt},
      {"1.99999999999", std::nullopt},
      {"", std::nullopt},
      {"  v ", std::nullopt},
      {"-1.2", std::nullopt},
      {"+1.2", std::nullopt},
      {"1. 2", std::nullopt},
      {"1.2 beta", std::nullopt},
      {"１.２", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_version(c.text), c.expected) << c.text;
}

TEST(UpdateVersion, Order) {
  EXPECT_GT(Version({1, 0, 1}), Version({1, 0, 0}));
  EXPECT_GT(Version({1, 1, 0}), Version({1, 0, 9}));
  EXPECT_GT(Version({2, 0, 0}), Version({1, 9, 9}));
  EXPECT_FALSE(Version({1, 0, 0}) > Version({1, 0, 0}));
  EXPECT_FALSE(Version({0, 9, 9}) > Version({1, 0, 0}));
}

TEST(UpdateJson, StringField) {
  struct Case {
    const char* what;
    const char* json;
    const char* key;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"plain", R"({"version":"1.2.3"})", "version", "1.2.3"},
      {"spaces around", "{ \"version\" \t:\n \"1.2.3\" }", "version", "1.2.3"},
      {"later key", R"({"a":1,"version":"2"})", "version", "2"},
      {"first of two", R"({"version":"1","version":"2"})", "version", "1"},
      {"nested is not top level", R"({"x":{"version":"9"}})", "version", std::nullopt},
      {"nested first, top level after", R"({"x":{"version":"9"},"version":"3"})", "version", "3"},
      {"as a value is no key", R"({"name":"version","other":"x"})", "version", std::nullopt},
      {"as a value, then as a key", R"({"name":"version","version":"4"})", "version", "4"},
      {"braces inside strings", R"({"a":"}}}{","version":"5"})", "version", "5"},
      {"escaped quote inside a string", R"({"a":"\"version\":\"6\"","version":"7"})", "version", "7"},
      {"top level of a document that is no object", R"("version":"1")", "version", std::nullopt},
      {"unbalanced closing braces stay at 0", R"(}}{"version":"8"})", "version", "8"},
      {"key raw, escapes not decoded", R"({"vers\u0069on":"1"})", "version", std::nullopt},
      {"number is not a string", R"({"version":1.2})", "version", std::nullopt},
      {"null", R"({"version":null})", "version", std::nullopt},
      {"first key not a string stops", R"({"version":1,"version":"2"})", "version", std::nullopt},
      {"missing", R"({"versio":"1"})", "version", std::nullopt},
      {"unclosed value", R"({"version":"1.2)", "version", std::nullopt},
      {"unclosed key", R"({"version)", "version", std::nullopt},
      {"escapes", R"({"n":"a\"b\\c\/d\be\ff\ng\rh\ti"})", "n", "a\"b\\c/d\be\ff\ng\rh\ti"},
      {"unicode escape", R"({"n":"\u00e9\u20AC"})", "n", "\xC3\xA9\xE2\x82\xAC"},
      {"surrogates dropped", R"({"n":"a\ud83d\ude00b"})", "n", "ab"},
      {"unicode escape NUL kept", R"({"n":"\u0000"})", "n", std::string(1, '\0')},
      {"short unicode escape gives the letter", R"({"n":"\u12"})", "n", "u12"},
      {"other escaped character", R"({"n":"\q"})", "n", "q"},
      {"backslash at the end", "{\"n\":\"abc\\", "n", std::nullopt},
      {"UTF-8 kept", "{\"n\":\"Olá 日本\"}", "n", "Olá 日本"},
      {"empty key", R"({"":"e"})", "", "e"},
  };
  for (const Case& c : cases) EXPECT_EQ(json_string_field(c.json, c.key), c.expected) << c.what;
  EXPECT_EQ(json_value_after_key(R"({"version" : 12})", "version"), std::optional<std::string_view>(" 12}"));
}

TEST(UpdateNotes, Sanitize) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t max;
    std::string expected;
  };
  const std::string long_text(250, 'a');
  const Case cases[] = {
      {"line breaks and tabs", "Fixes:\r\n\t- snow\n- rain  ", 200, "Fixes: - snow - rain"},
      {"leading white space dropped", " \n\t hello", 200, "hello"},
      {"controls and NUL count as space", std::string("a\0b\x01" "c\x7F" "d\xC2\x9F" "e", 10), 200, "a b c d e"},
      {"Unicode white space", "a\xC2\xA0\xE3\x80\x80" "b", 200, "a b"},
      {"cut to the limit", long_text, 200, std::string(200, 'a')},
      {"cut then trimmed", std::string(199, 'a') + " bcd", 200, std::string(199, 'a')},
      {"counted in characters", "ééééé", 3, "ééé"},
      {"only white space", " \t\r\n ", 200, ""},
      {"empty", "", 200, ""},
      {"invalid UTF-8 replaced", "a\xFF" "b", 200, "a\xEF\xBF\xBD" "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize_text(c.text, c.max), c.expected) << c.what;
}

constexpr std::string_view kSite = kBuiltInSiteAddress;
constexpr std::string_view kDownloads = kBuiltInDownloadsAddress;
const std::string kFallback = std::string(kBuiltInSiteAddress) + "/instalar/";

std::optional<UpdateInfo> decide(std::string_view body, std::uint16_t status = 200,
                                 std::string_view site = kSite) {
  return update_from_response(status, body, site, kDownloads);
}

TEST(UpdateDecision, NewerVersionsOnly) {
  struct Case {
    const char* version;
    std::optional<std::string> kept;
  };
  const Case cases[] = {
      {"v1.0.1", "1.0.1"}, {"1.0.0", std::nullopt}, {"1.0", std::nullopt},   {"0.9.9", std::nullopt},
      {"2", "2"},          {" V1.1 ", "1.1"},       {"1.2.3-beta.1", "1.2.3-beta.1"},
      {"1..3", std::nullopt}, {"1.x", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string body = std::string(R"({"version":")") + c.version + "\"}";
    const std::optional<UpdateInfo> info = decide(body);
    EXPECT_EQ(info.has_value(), c.kept.has_value()) << c.version;
    if (info && c.kept) {
      EXPECT_EQ(info->version, *c.kept) << c.version;
    }
  }
}

// The version text reaches the System page as published: only short texts of ASCII letters, digits, ".",
// "-" and "+" are announced. The JSON escapes below are decoded before the check.
TEST(UpdateDecision, ShownVersionText) {
  struct Case {
    const char* what;
    std::string published;  // as written inside the JSON string
    std::optional<std::string> shown;
  };
  const std::string tail26(26, 'a');
  const Case cases[] = {
      {"pre-release", "1.2.3-beta.1", "1.2.3-beta.1"},
      {"build part", "1.2.3+build.7", "1.2.3+build.7"},
      {"both, upper case", "2.0.0-RC1+exp.sha.5114f85", "2.0.0-RC1+exp.sha.5114f85"},
      {"more than three parts, shown whole", "2.0.0.0.1", "2.0.0.0.1"},
      {"32 characters", "1.2.3-" + tail26, "1.2.3-" + tail26},
      {"33 characters", "1.2.3-" + tail26 + "a", std::nullopt},
      {"leading v and white space are not shown", " \\tvV1.2.3-" + tail26 + "\\n", "1.2.3-" + tail26},
      {"line break inside", "2.0.0-be\\nta", std::nullopt},
      {"carriage return inside", "2.0.0-a\\rb", std::nullopt},
      {"right-to-left override", "2.0.0-\\u202Eexe.gnp", std::nullopt},
      {"space inside the pre-release part", "2.0.0-beta 1", std::nullopt},
      {"tab inside", "2.0.0+a\\tb", std::nullopt},
      {"NUL inside", "2.0.0-\\u0000", std::nullopt},
      {"accented letter", "2.0.0-b\\u00e9ta", std::nullopt},
      {"underscore", "2.0.0-beta_1", std::nullopt},
      {"markup", "2.0.0-<b>", std::nullopt},
      {"long and newer", "9.0.0." + std::string(30, '0'), std::nullopt},
      {"fit but not newer", "1.0.0-rc.9", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<UpdateInfo> info = decide(R"({"version":")" + c.published + "\"}");
    EXPECT_EQ(info ? std::optional<std::string>(info->version) : std::nullopt, c.shown) << c.what;
  }
}

TEST(UpdateDecision, StatusAndVersionMustBeThere) {
  const std::string body = R"({"version":"9.0.0"})";
  EXPECT_TRUE(decide(body, 200));
  EXPECT_TRUE(decide(body, 299));
  EXPECT_FALSE(decide(body, 199));
  EXPECT_FALSE(decide(body, 300));
  EXPECT_FALSE(decide(body, 404));
  EXPECT_FALSE(decide(R"({"x":{"version":"9.0.0"}})"));
  EXPECT_FALSE(decide(R"({"version":9})"));
  EXPECT_FALSE(decide("not json"));
}

TEST(UpdateDecision, Links) {
  struct Case {
    const char* what;
    std::string body_rest;  // after "version"
    std::string site;
    std::string link;
  };
  const Case cases[] = {
      {"download link of a service host", R"(,"download_url":" https://downloads.velta.example/v2.exe "})", "",
       "https://downloads.velta.example/v2.exe"},
      {"install link when no download link", R"(,"install_url":"https://velta.example/get"})", "",
       "https://velta.example/get"},
      {"download link that is a number: install link", R"(,"download_url":5,"install_url":"https://velta.example/i"})",
       "", "https://velta.example/i"},
      {"download link preferred", R"(,"install_url":"https://velta.example/i","download_url":"https://velta.example/d"})",
       "", "https://velta.example/d"},
      {"other host: the install page", R"(,"download_url":"https://evil.example/v2.exe"})", "", kFallback},
      {"bad download link is not replaced by the install link",
       R"(,"download_url":"https://evil.example/","install_url":"https://velta.example/i"})", "", kFallback},
      {"space inside: the install page", R"(,"download_url":"https://velta.example/a b"})", "", kFallback},
      {"plain http: the install page", R"(,"download_url":"http://velta.example/x"})", "", kFallback},
      {"no link at all", "}", "", kFallback},
      {"configured site's install page", R"j(,"download_url":"javascript:alert(1)"})j", "https://mirror.example",
       "https://mirror.example/instalar/"},
      {"configured site's link", R"(,"download_url":"https://mirror.example/v2"})", "https://mirror.example",
       "https://mirror.example/v2"},
      {"http site: the built-in install page", "}", "http://mirror.example", kFallback},
  };
  for (const Case& c : cases) {
    const std::string body = R"({"version":"2.0")" + c.body_rest;
    const std::optional<UpdateInfo> info = decide(body, 200, c.site.empty() ? kSite : std::string_view(c.site));
    ASSERT_TRUE(info) << c.what;
    EXPECT_EQ(info->link, c.link) << c.what;
  }
}

TEST(UpdateDecision, Notes) {
  EXPECT_EQ(decide(R"({"version":"2"})")->notes, std::nullopt);
  EXPECT_EQ(decide(R"({"version":"2","notes":"  Neve nova\n\tno telhado "})")->notes, "Neve nova no telhado");
  EXPECT_EQ(decide(R"({"version":"2","notes":" \n "})")->notes, std::nullopt);
  EXPECT_EQ(decide(R"({"version":"2","notes":7})")->notes, std::nullopt);
  const std::string long_notes(300, 'n');
  EXPECT_EQ(decide(R"({"version":"2","notes":")" + long_notes + "\"}")->notes, std::string(200, 'n'));
}

TEST(UpdateSlotTest, EmptyUntilStoredThenReplaced) {
  UpdateSlot slot;
  EXPECT_FALSE(slot.holds_value());
  EXPECT_EQ(slot.read(), std::nullopt);
  slot.store({"1.1.0", "https://velta.example/a", std::nullopt});
  slot.store({"1.2.0", "https://velta.example/b", "notes"});
  EXPECT_TRUE(slot.holds_value());
  EXPECT_EQ(slot.read(), (UpdateInfo{"1.2.0", "https://velta.example/b", "notes"}));
}

TEST(UpdateSlotTest, ReadersAndAWriterAtOnce) {
  UpdateSlot slot;
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&slot] {
      for (int i = 0; i < 2000; ++i) {
        const std::optional<UpdateInfo> v = slot.read();
        if (v) {
          ASSERT_EQ(v->link, "https://velta.example/" + v->version);
        }
      }
    });
  for (int i = 0; i < 2000; ++i) {
    const std::string version = std::to_string(i);
    slot.store({version, "https://velta.example/" + version, std::nullopt});
  }
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(update_slot().read().has_value(), update_slot().holds_value());
}

}  // namespace
}  // namespace velta
