// The embedded artwork: Tobbo's sprite sheet against its atlas description, the program icon and the
// built-in wallpapers.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/embedded.h"
#include "tests/support/testing.h"

namespace velta {
namespace {

struct Rgba {
  int width = 0, height = 0;
  std::vector<std::uint8_t> px;
  std::uint8_t alpha(int x, int y) const { return px[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

bool decode_png(std::span<const std::uint8_t> bytes, Rgba& out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return false;
  img.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.px.resize(PNG_IMAGE_SIZE(img));
  const bool ok = png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr) != 0;
  png_image_free(&img);
  return ok;
}

constexpr int kCellW = 112, kCellH = 96, kColumns = 10, kCells = 75;

struct Anim {
  const char* name;
  std::vector<int> entrada, ciclo, saida;
  int pes;
};

std::vector<int> span_of(int a, int b) {
  std::vector<int> v;
  for (int i = a; i <= b; ++i) v.push_back(i);
  return v;
}

// The layout the sheet was drawn for.
const std::vector<Anim>& layout() {
  static const std::vector<Anim> a = {
      {"pa", {24}, span_of(25, 29), span_of(30, 34), 4},
      {"treno", {47, 48, 50, 51}, span_of(52, 55), {56, 57}, 4},
      {"rodo", {}, span_of(12, 17), {}, 4},
      {"boia", {}, span_of(18, 23), {}, 14},
      {"guarda_chuva", {}, {1, 2, 3}, {}, 4},
      {"guarda_chuva_avesso", {3, 4}, {5, 6, 7}, {}, 4},
      {"frio", {}, span_of(35, 45), {}, 4},
      {"varrer_folhas", {}, span_of(58, 63), {}, 4},
      {"passeio_outono", {}, span_of(64, 68), {}, 4},
      {"varinha", {}, span_of(69, 74), {}, 4},
  };
  return a;
}

std::string list_text(const std::vector<int>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  return s + "]";
}

class Sheet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ok_ = decode_png(embedded_file("tobbo/atlas.png"), sheet_);
  }
  // The lowest row of the cell holding a pixel at least half opaque; -1 when there is none.
  static int lowest_solid_row(int cell) {
    const int x0 = (cell % kColumns) * kCellW, y0 = (cell / kColumns) * kCellH;
    for (int y = kCellH - 1; y >= 0; --y)
      for (int x = 0; x < kCellW; ++x)
        if (sheet_.alpha(x0 + x, y0 + y) >= 128) return y;
    return -1;
  }
  static bool blank(int cell) {
    const int x0 = (cell % kColumns) * kCellW, y0 = (cell / kColumns) * kCellH;
    for (int y = 0; y < kCellH; ++y)
      for (int x = 0; x < kCellW; ++x)
        if (sheet_.alpha(x0 + x, y0 + y) != 0) return false;
    return true;
  }
  static inline Rgba sheet_;
  static inline bool ok_ = false;
};

TEST_F(Sheet, IsTenColumnsOfEightRowsOfCells) {
  ASSERT_TRUE(ok_);
  EXPECT_EQ(sheet_.width, kCellW * kColumns);
  EXPECT_EQ(sheet_.height, kCellH * 8);
}

TEST_F(Sheet, UnusedCellsAreTransparentAndUsedOnesAreNot) {
  ASSERT_TRUE(ok_);
  std::vector<bool> used(80, false);
  for (const Anim& a : layout())
    for (const auto* list : {&a.entrada, &a.ciclo, &a.saida})
      for (int c : *list) used[c] = true;
  for (int c = 0; c < 80; ++c) {
    if (used[c])
      EXPECT_FALSE(blank(c)) << "cell " << c << " is used but empty";
    else
      EXPECT_TRUE(blank(c)) << "cell " << c << " is unused but drawn on";
  }
  for (int c : {0, 8, 9, 10, 11, 46, 49}) EXPECT_FALSE(used[c]) << c;
}

TEST_F(Sheet, EveryPoseStandsOnItsAnimationsFeetLine) {
  ASSERT_TRUE(ok_);
  for (const Anim& a : layout())
    for (const auto* list : {&a.entrada, &a.ciclo, &a.saida})
      for (int c : *list) {
        const int feet = kCellH - a.pes;  // cell y of the ground
        const int bottom = lowest_solid_row(c) + 1;
        EXPECT_LE(std::abs(bottom - feet), 1) << a.name << " cell " << c << " ends at " << bottom;
      }
}

TEST(AtlasDescription, ListsTheCellsTheSheetWasDrawnFor) {
  const auto bytes = embedded_file("tobbo/atlas.toml");
  ASSERT_FALSE(bytes.empty());
  const std::string text(bytes.begin(), bytes.end());
  for (const char* line : {"celula = [112, 96]\n", "colunas = 10\n", "celulas = 75\n", "[animacoes]\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  for (const Anim& a : layout()) {
    const std::string header = std::string("[animacoes.") + a.name + "]\n";
    const size_t at = text.find(header);
    ASSERT_NE(at, std::string::npos) << header;
    const size_t end = std::min(text.find("\n[", at + header.size()), text.size());
    const std::string table = text.substr(at, end - at);
    EXPECT_NE(table.find("ciclo = " + list_text(a.ciclo) + "\n"), std::string::npos) << a.name;
    EXPECT_EQ(table.find("entrada = " + list_text(a.entrada) + "\n") != std::string::npos, !a.entrada.empty())
        << a.name;
    EXPECT_EQ(table.find("saida = " + list_text(a.saida) + "\n") != std::string::npos, !a.saida.empty())
        << a.name;
    EXPECT_NE(table.find("pes = " + std::to_string(a.pes) + "\n"), std::string::npos) << a.name;
  }
}

// Width and height from a JPEG's frame header; {0, 0} when there is none.
std::pair<int, int> jpeg_size(std::span<const std::uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return {0, 0};
  size_t i = 2;
  while (i + 9 < b.size()) {
    if (b[i] != 0xFF) return {0, 0};
    const std::uint8_t m = b[i + 1];
    const size_t len = (static_cast<size_t>(b[i + 2]) << 8) | b[i + 3];
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (frame) return {(b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6]};
    i += 2 + len;
  }
  return {0, 0};
}

TEST(Wallpapers, TwelveJpegsOfTheScreenSizeAndModestWeight) {
  const char* names[] = {"01_chuva_neon.jpg",        "02_tempestade_eletrica.jpg", "03_inverno_dourado.jpg",
                         "04_neve_azul_gelo.jpg",    "05_outono_sakura.jpg",       "06_outono_classico.jpg",
                         "07_lago_carpas.jpg",       "08_aguas_vivas.jpg",         "09_passaros_janela.jpg",
                         "10_borboletas_jardim.jpg", "11_gatinho_sapo.jpg",        "12_cardume_lofi.jpg"};
  for (const char* n : names) {
    const auto bytes = embedded_file(std::string("wallpapers/") + n);
    ASSERT_FALSE(bytes.empty()) << n;
    EXPECT_EQ(jpeg_size(bytes), std::make_pair(1376, 768)) << n;
    EXPECT_LT(bytes.size(), 300u * 1024) << n;  // all twelve live inside the executable
  }
}

TEST(ProgramIcon, IsA32PixelRgbaPngAndAMultiSizeIco) {
  Rgba icon;
  ASSERT_TRUE(decode_png(embedded_file("icon/velta.png"), icon));
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  EXPECT_EQ(icon.alpha(0, 31), 0);  // a shape on a transparent ground, not a filled square
  EXPECT_EQ(icon.alpha(16, 20), 255);

  // The .ico is not embedded: it goes into the executable's resources.
  EXPECT_TRUE(embedded_file("icon/velta.ico").empty());
  const std::string ico_file = testing::read_file_or_fail(testing::source_dir() + "/assets/icon/velta.ico");
  const std::span<const std::uint8_t> ico(reinterpret_cast<const std::uint8_t*>(ico_file.data()), ico_file.size());
  ASSERT_GE(ico.size(), 6u + 5 * 16);
  EXPECT_EQ(ico[2], 1);  // type: icon
  ASSERT_EQ(ico[4], 5);
  const int expected[5] = {16, 24, 32, 48, 0};  // 0 stands for 256
  for (int i = 0; i < 5; ++i) {
    const std::uint8_t* e = &ico[6 + 16 * i];
    EXPECT_EQ(e[0], expected[i]);
    EXPECT_EQ(e[1], expected[i]);
    const std::uint32_t size = e[8] | (e[9] << 8) | (e[10] << 16) | (static_cast<std::uint32_t>(e[11]) << 24);
    const std::uint32_t offset = e[12] | (e[13] << 8) | (e[14] << 16) | (static_cast<std::uint32_t>(e[15]) << 24);
    EXPECT_LE(static_cast<size_t>(offset) + size, ico.size()) << i;
  }
}

}  // namespace
}  // namespace velta
