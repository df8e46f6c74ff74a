// The guide page: base64 data addresses of the embedded pictures, the embedded page's places to fill,
// filling them, the two exported files and the "file:///" address of the exported page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/guide/base64.h"
#include "core/guide/guide_page.h"
#include "core/guide/guide_state.h"
#include "core/platform/path.h"
#include "core/settings/config.h"
#include "core/util/embedded.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

using testing::FaultyFs;
using testing::ScratchDir;

std::size_t count_of(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

std::string base64_of(std::string_view text) {
  return base64_encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// A plain decoder, to check the encoder against the bytes it was given.
std::vector<std::uint8_t> base64_decode(std::string_view text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    acc = (acc << 6) | static_cast<std::uint32_t>(alphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
    }
  }
  return out;
}

TEST(GuideBase64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFF\xFE\xFD", "//79"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(base64_of(in), out) << in;
}

TEST(GuidePage, DataAddressesHoldTheEmbeddedPictures) {
  const struct {
    const std::string& url;
    const char* asset;
  } cases[] = {{guide_icon_data_url(), "icon/velta.png"}, {guide_atlas_data_url(), "tobbo/atlas.png"}};
  for (const auto& c : cases) {
    const auto bytes = embedded_file(c.asset);
    ASSERT_FALSE(bytes.empty()) << c.asset;
    const std::string prefix = "data:image/png;base64,";
    ASSERT_TRUE(c.url.starts_with(prefix)) << c.asset;
    const std::string_view b64 = std::string_view(c.url).substr(prefix.size());
    EXPECT_EQ(b64.size(), (bytes.size() + 2) / 3 * 4) << c.asset;
    EXPECT_EQ(base64_decode(b64), std::vector<std::uint8_t>(bytes.begin(), bytes.end())) << c.asset;
    EXPECT_EQ(b64.find_first_of("\r\n"), std::string_view::npos) << c.asset;
  }
  // Built once: the same text every time.
  EXPECT_EQ(&guide_atlas_data_url(), &guide_atlas_data_url());
}

TEST(GuidePage, EmbeddedPageHoldsItsPlaces) {
  const auto bytes = embedded_file(kGuidePageAsset);
  const std::string_view page(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(count_of(page, kGuideInitMarker), 1u);
  EXPECT_EQ(count_of(page, kGuideIconPlaceholder), 4u);
  EXPECT_EQ(count_of(page, kGuideAtlasPlaceholder), 1u);
  EXPECT_NE(page.find("<script id=\"velta-bootstrap\">" + std::string(kGuideInitMarker) + "</script>"),
            std::string_view::npos);
  EXPECT_NE(page.find("id=\"velta-icon-img\""), std::string_view::npos);
  EXPECT_NE(page.find("id=\"velta-atlas-img\""), std::string_view::npos);
}

// What the program and the page rely on in each other: the element ids, the sections, the feature cards,
// the polling addresses, the theme key and the fourteen languages.
TEST(GuidePage, EmbeddedPageKeepsItsContract) {
  const auto bytes = embedded_file(kGuidePageAsset);
  const std::string_view page(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const char* ids[] = {"velta-bootstrap", "velta-icon-img", "velta-atlas-img", "search-input", "lang-select",
                       "theme-dark", "theme-light", "playground", "sec-clima", "sec-visual", "sec-tobbo",
                       "sec-animais", "sec-som", "sec-setups", "sec-sistema", "sim-clima", "sim-paleta",
                       "sim-tamanho", "sim-fps", "sim-estilo", "sim-modo", "sim-pisca", "sim-pisca-pos",
                       "sim-animal", "sim-animal-qtd", "sim-animal-qtd-val", "sim-guirlanda", "sim-vagalumes",
                       "sim-gotas", "sim-tobbo", "btn-draw-wire", "btn-clear-wire", "btn-toggle-descanso",
                       "sim-canvas", "fps-meter", "btn-audio-play", "audio-status", "mix-weather", "mix-lofi",
                       "mix-weather-val", "mix-lofi-val", "meter-w", "meter-l", "tobbo-hero-badge",
                       "hero-tobbo-canvas"};
  for (const char* id : ids) EXPECT_EQ(count_of(page, "id=\"" + std::string(id) + "\""), 1u) << id;
  EXPECT_EQ(count_of(page, "class=\"guide-card\" data-keywords=\""), 13u);
  EXPECT_EQ(count_of(page, "class=\"guide-card\""), 13u);
  for (const char* scene : {"chuva", "tempestade", "inverno", "sakura", "estrelas", "carpas"})
    EXPECT_EQ(count_of(page, "data-scene=\"" + std::string(scene) + "\""), 1u) << scene;
  const char* texts[] = {"\"velta-tutorial-theme\"", "\"/api/estado?t=\"", "\"velta-state.js?t=\"",
                         "\"velta-dyn-script\"", "window.__veltaApplyExternalState = function",
                         "cache: \"no-store\"", "id=\"mix-weather\" type=\"range\" min=\"0\" max=\"100\" step=\"5\" value=\"75\"",
                         "id=\"mix-lofi\" type=\"range\" min=\"0\" max=\"100\" step=\"5\" value=\"60\"",
                         "id=\"sim-animal-qtd\" type=\"range\" min=\"2\" max=\"15\" step=\"1\""};
  for (const char* text : texts) EXPECT_NE(page.find(text), std::string_view::npos) << text;
  // Each language has its table of texts and its place in the selector's list.
  for (std::uint8_t i = 0; i < 14; ++i) {
    const std::string code(guide_language_code(i));
    EXPECT_NE(page.find("\n" + code + ": {\n"), std::string_view::npos) << code;
    EXPECT_NE(page.find("\"" + code + "\""), std::string_view::npos) << code;
  }
  // Nothing is loaded from elsewhere.
  EXPECT_EQ(page.find("src=\"http"), std::string_view::npos);
  EXPECT_EQ(page.find("href=\"http"), std::string_view::npos);
}

TEST(GuidePage, FillReplacesTheFirstMarkerAndEveryPicture) {
  const std::string marker(kGuideInitMarker);
  struct Case {
    const char* what;
    std::string page;
    std::string expected;
  };
  const Case cases[] = {
      {"all places", "<s>" + marker + "</s><a {{VELTA_ICON_URI}}><b {{VELTA_ICON_URI}}><c {{TOBBO_ATLAS_URI}}>",
       "<s>window.__VELTA_INIT__ = {\"lang\":\"en\"};</s><a ICON><b ICON><c ATLAS>"},
      {"only the first marker", marker + marker, "window.__VELTA_INIT__ = {\"lang\":\"en\"};" + marker},
      {"no marker: pictures still filled", "<a {{VELTA_ICON_URI}}{{TOBBO_ATLAS_URI}}>", "<a ICONATLAS>"},
      {"nothing to fill", "<p>plain</p>", "<p>plain</p>"},
      {"placeholders side by side", "{{VELTA_ICON_URI}}{{VELTA_ICON_URI}}", "ICONICON"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fill_guide_page(c.page, "{\"lang\":\"en\"}", "ICON", "ATLAS"), c.expected) << c.what;
}

TEST(GuidePage, GuideHtmlHasTheStateAndNoPlaceholders) {
  OptionValues o = default_options();
  o.weather = WeatherKind::Storm;
  const std::string html = guide_html(o, 1);
  EXPECT_NE(html.find("window.__VELTA_INIT__ = " + guide_state_json(o, 1) + ";"), std::string::npos);
  EXPECT_EQ(html.find(kGuideInitMarker), std::string::npos);
  EXPECT_EQ(html.find("{{"), std::string::npos);
  EXPECT_EQ(count_of(html, guide_icon_data_url()), 4u);
  EXPECT_EQ(count_of(html, guide_atlas_data_url()), 1u);
}

TEST(GuidePage, StateScript) {
  EXPECT_EQ(guide_state_script("{\"lang\":\"en\"}"),
            "window.__veltaApplyExternalState && window.__veltaApplyExternalState({\"lang\":\"en\"});\n");
}

TEST(GuideExport, WritesThePageAndTheStateScript) {
  ScratchDir scratch;
  const std::string folder = path_join(scratch.path(), "Velta");
  OptionValues o = default_options();
  o.weather = WeatherKind::Snow;
  ASSERT_TRUE(export_guide_page_to(folder, o, 5));
  const std::string dir = path_join(folder, "tutorial");
  EXPECT_EQ(testing::read_file_or_fail(path_join(dir, "tutorial.html")), guide_html(o, 5));
  const std::string script = testing::read_file_or_fail(path_join(dir, "velta-state.js"));
  EXPECT_EQ(script, guide_state_script(guide_state_json(o, 5)));
  EXPECT_TRUE(script.ends_with(");\n"));
  EXPECT_NE(script.find("\"lang\":\"fr\",\"clima\":\"snow\""), std::string::npos);

  // Overwritten by the next export.
  o.weather = WeatherKind::Autumn;
  ASSERT_TRUE(export_guide_page_to(folder, o, 5));
  EXPECT_NE(testing::read_file_or_fail(path_join(dir, "velta-state.js")).find("\"clima\":\"autumn\""),
            std::string::npos);
}

TEST(GuideExport, WithoutSettingsFolderWritesNothing) {
  FaultyFs fs;
  EXPECT_TRUE(export_guide_page_to("", default_options(), 0, fs));
  EXPECT_TRUE(fs.calls.empty());
}

TEST(GuideExport, FirstFailingStepIsReported) {
  struct Case {
    const char* what;
    const char* failing_op;
    const char* failing_name;  // a part of the path
    bool page_written;
    bool state_written;
  };
  const Case cases[] = {
      {"folder", "mkdir", "tutorial", false, false},
      {"page", "write", "tutorial.html", false, false},
      {"state", "write", "velta-state.js", true, false},
  };
  for (const Case& c : cases) {
    ScratchDir scratch;
    const std::string folder = path_join(scratch.path(), "Velta");
    FaultyFs fs;
    fs.fail = [&c](const std::string& op, const std::string& path) -> std::uint32_t {
      return op == c.failing_op && path.find(c.failing_name) != std::string::npos ? 5 : 0;
    };
    const Status s = export_guide_page_to(folder, default_options(), 0, fs);
    ASSERT_FALSE(s) << c.what;
    EXPECT_EQ(s.error().code, 5u) << c.what;
    const std::string dir = path_join(folder, "tutorial");
    EXPECT_EQ(real_fs().stat(path_join(dir, "tutorial.html")).value() == PathKind::File, c.page_written) << c.what;
    EXPECT_EQ(real_fs().stat(path_join(dir, "velta-state.js")).value() == PathKind::File, c.state_written)
        << c.what;
  }
}

TEST(GuideFileAddress, ForwardSlashesAndNoControls) {
  struct Case {
    std::string folder;
    std::optional<std::string> address;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"C:\\Users\\Ana\\AppData\\Roaming\\Velta",
       "file:///C:/Users/Ana/AppData/Roaming/Velta/tutorial/tutorial.html"},
      {"C:\\Users\\Zoë Sá\\Velta", "file:///C:/Users/Zoë Sá/Velta/tutorial/tutorial.html"},
      {"C:\\a#b\\50%\\why?", "file:///C:/a%23b/50%25/why%3F/tutorial/tutorial.html"},
      {"C:\\bad\tname", std::nullopt},
      {"C:\\bad\x7Fname", std::nullopt},
      {"C:\\bad\xC2\x9Bname", std::nullopt},
  };
  // The separators the platform puts between the folder, "tutorial" and the file become "/" too.
  for (const Case& c : cases) EXPECT_EQ(guide_file_address(c.folder), c.address) << c.folder;
}

}  // namespace
}  // namespace velta
