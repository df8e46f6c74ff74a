// The fairy-light wire line format.
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "core/settings/light_wires.h"

namespace velta {
namespace {

const std::string kHeader = "# Fios personalizados do pisca-pisca (x,y normalizados de 0 a 1)\n";

TEST(LightWires, FileText) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    WireList wires;
    std::string body;
  };
  const Case cases[] = {
      {"limited to 0..1, empty wire dropped", {{{0.25f, 0.7f}, {1.3f, -0.1f}}, {}}, "0.2500,0.7000; 1.0000,0.0000\n"},
      {"no wires", {}, ""},
      {"only empty wires", {{}, {}}, ""},
      {"not a number becomes 0", {{{nan, 0.5f}, {0.5f, nan}}}, "0.0000,0.5000; 0.5000,0.0000\n"},
      {"infinities are limited", {{{inf, -inf}}}, "1.0000,0.0000\n"},
      {"negative zero prints as zero", {{{-0.0f, 0.5f}}}, "0.0000,0.5000\n"},
      {"rounded to four decimals", {{{0.12345f, 0.99996f}, {0.00006f, 0.33333f}}}, "0.1235,1.0000; 0.0001,0.3333\n"},
      {"one line per wire, in order", {{{0, 0}}, {{1, 1}, {0.5f, 0.5f}, {0.1f, 0.9f}}},
       "0.0000,0.0000\n1.0000,1.0000; 0.5000,0.5000; 0.1000,0.9000\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(fios_toml_text(c.wires), kHeader + c.body) << c.what;
}

TEST(LightWires, FileTextIgnoresTheLocale) {
  // A locale with a decimal comma must not reach the file.
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  bool switched = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "pt_BR.UTF-8", "German_Germany.1252", "German"})
    if (std::setlocale(LC_ALL, name)) {
      switched = true;
      break;
    }
  const std::string text = fios_toml_text({{{0.25f, 0.5f}}});
  const WireList back = parse_light_wires("0.25,0.5");
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(text, kHeader + "0.2500,0.5000\n") << (switched ? "under a decimal-comma locale" : "C locale only");
  EXPECT_EQ(back, (WireList{{{0.25f, 0.5f}}}));
}

TEST(LightWires, ReadingSkipsWhatIsNoPoint) {
  struct Case {
    const char* what;
    std::string text;
    WireList wires;
  };
  const Case cases[] = {
      {"pieces without a pair", "0.1,0.2; x,0.3; 0.4 ;0.5,0.6,0.7; 0.8 , 0.9", {{{0.1f, 0.2f}, {0.8f, 0.9f}}}},
      {"values limited to 0..1", "1.5,-2; 0.5,1", {{{1, 0}, {0.5f, 1}}}},
      {"not finite or out of float range", "nan,0.5; inf,0.5; 0.5,-inf; 1e400,0.5", {}},
      {"hexadecimal and trailing text", "0x1p-1,0.5; 0.5,0.5px; 0.5 0.5,0.5", {}},
      {"signs and exponents", "+0.5,1e-1; -0,.25", {{{0.5f, 0.1f}, {0, 0.25f}}}},
      {"doubled sign", "+-0.5,0.5; --0.5,0.5", {}},
      {"empty halves", ",0.5; 0.5,; ,", {}},
      {"comments and blank lines", "# a\n\n   # b\n0.1,0.1\n  \n", {{{0.1f, 0.1f}}}},
      {"a line without points is dropped", "0.1,0.1\nnada\n0.2,0.2", {{{0.1f, 0.1f}}, {{0.2f, 0.2f}}}},
      {"Unicode white space is trimmed", "\xC2\xA0" "0.5,0.5\xE3\x80\x80", {{{0.5f, 0.5f}}}},
      {"nothing", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_light_wires(c.text), c.wires) << c.what;
}

TEST(LightWires, CrlfReadsLikeLf) {
  const std::string lf = kHeader + "\n0.1000,0.2000; 0.3000,0.4000\n# nota\n\n0.5000,0.6000\n";
  std::string crlf;
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const WireList expected = {{{0.1f, 0.2f}, {0.3f, 0.4f}}, {{0.5f, 0.6f}}};
  EXPECT_EQ(parse_light_wires(lf), expected);
  EXPECT_EQ(parse_light_wires(crlf), expected);
}

TEST(LightWires, WrittenTextReadsBack) {
  const WireList wires = {{{0.25f, 0.7f}, {0.5f, 0.125f}}, {{1, 0}}, {{0.3333f, 0.6667f}}};
  EXPECT_EQ(parse_light_wires(fios_toml_text(wires)), wires);
}

}  // namespace
}  // namespace velta
