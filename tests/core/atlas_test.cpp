#include <gtest/gtest.h>

#include <string>

#include "core/sim/mascot/atlas.h"

namespace velta {
namespace {

using Cells = std::vector<std::uint16_t>;

Cells range(std::uint16_t first, std::uint16_t last) {
  Cells c;
  for (std::uint16_t i = first; i <= last; ++i) c.push_back(i);
  return c;
}

AtlasDescription parsed(const AtlasParseResult& r) {
  if (const std::string* e = std::get_if<std::string>(&r)) ADD_FAILURE() << *e;
  const AtlasDescription* d = std::get_if<AtlasDescription>(&r);
  return d ? *d : AtlasDescription{};
}

std::string error_of(const AtlasParseResult& r) {
  const std::string* e = std::get_if<std::string>(&r);
  return e ? *e : "(parsed)";
}

TEST(Atlas, EmbeddedDescriptionHoldsTheSheetLayout) {
  const AtlasDescription a = parsed(parse_atlas_description());
  EXPECT_EQ(a.cell_width, 112);
  EXPECT_EQ(a.cell_height, 96);
  EXPECT_EQ(a.colunas, 10);
  EXPECT_EQ(a.celulas, 75);

  struct Row {
    AnimationKind kind;
    Cells entrada, ciclo, saida;
    float velocidade, pes;
    bool limpa;
  };
  const Row rows[] = {
      {AnimationKind::Umbrella, {}, {1, 2, 3}, {}, 70, 4, false},
      {AnimationKind::UmbrellaInsideOut, {3, 4}, {5, 6, 7}, {}, 70, 4, false},
      {AnimationKind::Squeegee, {}, range(12, 17), {}, 110, 4, true},
      {AnimationKind::FloatRing, {}, range(18, 23), {}, 80, 14, false},
      {AnimationKind::Shovel, {24}, range(25, 29), range(30, 34), 90, 4, true},
      {AnimationKind::Cold, {}, range(35, 45), {}, 60, 4, false},
      {AnimationKind::Sled, {47, 48, 50, 51}, range(52, 55), {56, 57}, 220, 4, true},
      {AnimationKind::RakingLeaves, {}, range(58, 63), {}, 115, 4, true},
      {AnimationKind::AutumnStroll, {}, range(64, 68), {}, 72, 4, false},
      {AnimationKind::Wand, {}, range(69, 74), {}, 78, 4, false},
  };
  for (const Row& row : rows) {
    const AtlasAnimation& anim = atlas_animation(a.animations, row.kind);
    const std::string name(animation_name(row.kind));
    EXPECT_EQ(anim.entrada, row.entrada) << name;
    EXPECT_EQ(anim.ciclo, row.ciclo) << name;
    EXPECT_EQ(anim.saida, row.saida) << name;
    EXPECT_EQ(anim.velocidade, row.velocidade) << name;
    EXPECT_EQ(anim.pes, row.pes) << name;
    EXPECT_EQ(anim.limpa, row.limpa) << name;
  }
}

TEST(Atlas, NamesAndLookups) {
  const char* names[] = {"pa", "treno", "rodo", "boia", "guarda_chuva", "guarda_chuva_avesso",
                         "frio", "varrer_folhas", "passeio_outono", "varinha"};
  for (std::size_t i = 0; i < kAnimationCount; ++i) {
    EXPECT_EQ(animation_name(static_cast<AnimationKind>(i)), names[i]);
    EXPECT_EQ(animation_kind_from_name(names[i]), static_cast<AnimationKind>(i));
  }
  EXPECT_EQ(animation_kind_from_name("Pa"), AnimationKind::None);
  EXPECT_EQ(animation_name(AnimationKind::None), "");

  const AtlasDescription a = parsed(parse_atlas_description());
  EXPECT_EQ(&atlas_animation(a.animations, AnimationKind::None), &a.animations[0]);
  EXPECT_EQ(&atlas_animation(a.animations, static_cast<AnimationKind>(10)), &a.animations[0]);

  EXPECT_EQ(atlas_cell_rect(112, 96, 10, 0), (CellRect{0, 0, 112, 96}));
  EXPECT_EQ(atlas_cell_rect(112, 96, 10, 9), (CellRect{1008, 0, 112, 96}));
  EXPECT_EQ(atlas_cell_rect(112, 96, 10, 74), (CellRect{448, 672, 112, 96}));
  EXPECT_EQ(atlas_cell_rect(112, 96, 0, 2), (CellRect{0, 192, 112, 96}));
}

// A small valid description; each case below changes one piece of it.
const std::string kBase = R"(celula = [112, 96]
colunas = 10
celulas = 75
[animacoes.pa]
entrada = [24]
ciclo = [25, 26]
saida = [30, 34]
velocidade = 90
pes = 4
limpa = true
[animacoes.treno]
ciclo = [52]
velocidade = 220.5
[animacoes.rodo]
ciclo = [12]
velocidade = 110
[animacoes.boia]
ciclo = [18]
velocidade = 80
pes = 14
[animacoes.guarda_chuva]
ciclo = [1]
velocidade = 70
[animacoes.guarda_chuva_avesso]
ciclo = [5]
velocidade = 70
[animacoes.frio]
ciclo = [35]
velocidade = 60
[animacoes.varrer_folhas]
ciclo = [58]
velocidade = 115
[animacoes.passeio_outono]
ciclo = [64]
velocidade = 72
[animacoes.varinha]
ciclo = [69, 74]
velocidade = 78
)";

std::string with(std::string_view from, std::string_view to, std::string s = kBase) {
  std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(Atlas, ParsesOptionalKeysAndDefaults) {
  const AtlasDescription a = parsed(parse_atlas_description(kBase));
  const AtlasAnimation& pa = a.animations[0];
  EXPECT_EQ(pa.entrada, (Cells{24}));
  EXPECT_EQ(pa.saida, (Cells{30, 34}));
  EXPECT_TRUE(pa.limpa);
  const AtlasAnimation& treno = a.animations[1];
  EXPECT_TRUE(treno.entrada.empty() && treno.saida.empty());
  EXPECT_FLOAT_EQ(treno.velocidade, 220.5f);
  EXPECT_EQ(treno.pes, 0);
  EXPECT_FALSE(treno.limpa);

  // limpa counts only as a boolean true; pes may be a float up to the cell height.
  EXPECT_FALSE(parsed(parse_atlas_description(with("limpa = true", "limpa = 1"))).animations[0].limpa);
  EXPECT_FALSE(parsed(parse_atlas_description(with("limpa = true", "limpa = \"true\""))).animations[0].limpa);
  EXPECT_FLOAT_EQ(parsed(parse_atlas_description(with("pes = 4", "pes = 2.5"))).animations[0].pes, 2.5f);
  EXPECT_EQ(parsed(parse_atlas_description(with("pes = 4", "pes = 96"))).animations[0].pes, 96);
  EXPECT_EQ(parsed(parse_atlas_description(with("pes = 4", "pes = 0"))).animations[0].pes, 0);
  // Unknown keys and animations are left alone.
  EXPECT_EQ(error_of(parse_atlas_description(kBase + "[animacoes.extra]\nciclo = []\n")), "(parsed)");
}

TEST(Atlas, ErrorsNameTheirCause) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"celula = [112, 96", nullptr},  // syntax: only the prefix is checked
      {with("celula = [112, 96]", "celula = [112]"), "celula: esperado [largura, altura]"},
      {with("celula = [112, 96]", "celula = [112, 96, 1]"), "celula: esperado [largura, altura]"},
      {with("celula = [112, 96]", "celula = 112"), "celula: esperado [largura, altura]"},
      {with("celula = [112, 96]\n", ""), "celula: esperado [largura, altura]"},
      {with("celula = [112, 96]", "celula = [0, 96]"), "celula: esperado um inteiro maior que zero"},
      {with("celula = [112, 96]", "celula = [112, 65536]"), "celula: esperado um inteiro maior que zero"},
      {with("celula = [112, 96]", "celula = [112.0, 96]"), "celula: esperado um inteiro maior que zero"},
      {with("colunas = 10", "colunas = -1"), "colunas: esperado um inteiro maior que zero"},
      {with("colunas = 10\n", ""), "colunas: esperado um inteiro maior que zero"},
      {with("celulas = 75", "celulas = \"75\""), "celulas: esperado um inteiro maior que zero"},
      {with("celulas = 75", "celulas = 0"), "celulas: esperado um inteiro maior que zero"},
      {"celula = [112, 96]\ncolunas = 10\ncelulas = 75\n", "falta a seção [animacoes]"},
      {"celula = [112, 96]\ncolunas = 10\ncelulas = 75\nanimacoes = 1\n", "falta a seção [animacoes]"},
      {with("[animacoes.pa]", "[animacoes.pa_]"), "falta a animação pa"},
      {with("[animacoes.varinha]\nciclo = [69, 74]\nvelocidade = 78\n", "[animacoes]\nvarinha = 3\n"),
       "falta a animação varinha"},
      {with("ciclo = [25, 26]", "ciclo = []"), "animação pa: `ciclo` não pode ficar vazio"},
      {with("ciclo = [52]\n", ""), "animação treno: `ciclo` não pode ficar vazio"},
      {with("ciclo = [25, 26]", "ciclo = 25"), "animação pa: `ciclo` deve ser uma lista de células"},
      {with("ciclo = [25, 26]", "ciclo = [25, \"26\"]"), "animação pa: `ciclo` deve ser uma lista de células"},
      {with("ciclo = [25, 26]", "ciclo = [25, 26.0]"), "animação pa: `ciclo` deve ser uma lista de células"},
      {with("ciclo = [25, 26]", "ciclo = [25, 75]"), "animação pa: a célula 75 de `ciclo` não existe (o atlas tem 75)"},
      {with("ciclo = [25, 26]", "ciclo = [-1]"), "animação pa: a célula -1 de `ciclo` não existe (o atlas tem 75)"},
      {with("ciclo = [69, 74]", "ciclo = [69, 75]"),
       "animação varinha: a célula 75 de `ciclo` não existe (o atlas tem 75)"},
      {with("entrada = [24]", "entrada = [75]"), "animação pa: a célula 75 de `entrada` não existe (o atlas tem 75)"},
      {with("saida = [30, 34]", "saida = [30, 1000]"),
       "animação pa: a célula 1000 de `saida` não existe (o atlas tem 75)"},
      {with("saida = [30, 34]", "saida = \"30\""), "animação pa: `saida` deve ser uma lista de células"},
      {with("entrada = [24]", "entrada = {a = 1}"), "animação pa: `entrada` deve ser uma lista de células"},
      {with("velocidade = 90", "velocidade = 0"), "animação pa: `velocidade` deve ser maior que zero"},
      {with("velocidade = 90", "velocidade = -3.5"), "animação pa: `velocidade` deve ser maior que zero"},
      {with("velocidade = 90", "velocidade = nan"), "animação pa: `velocidade` deve ser maior que zero"},
      {with("velocidade = 90", "velocidade = \"90\""), "animação pa: `velocidade` deve ser maior que zero"},
      {with("velocidade = 220.5\n", ""), "animação treno: `velocidade` deve ser maior que zero"},
      {with("pes = 4", "pes = 97"), "animação pa: `pes` deve ficar entre 0 e a altura da célula"},
      {with("pes = 4", "pes = -0.5"), "animação pa: `pes` deve ficar entre 0 e a altura da célula"},
      {with("pes = 4", "pes = \"4\""), "animação pa: `pes` deve ficar entre 0 e a altura da célula"},
      {with("pes = 4", "pes = nan"), "animação pa: `pes` deve ficar entre 0 e a altura da célula"},
      // The first failure wins: the cell list before the speed, the speed before the foot line.
      {with("ciclo = [25, 26]\nsaida = [30, 34]\nvelocidade = 90", "ciclo = []\nvelocidade = 0"),
       "animação pa: `ciclo` não pode ficar vazio"},
      {with("velocidade = 90\npes = 4", "velocidade = 0\npes = 100"),
       "animação pa: `velocidade` deve ser maior que zero"},
      {with("entrada = [24]", "entrada = [99]", with("pes = 4", "pes = 100")),
       "animação pa: `pes` deve ficar entre 0 e a altura da célula"},
      // Animations are checked in their fixed order, not in the order of the text.
      {with("ciclo = [52]", "ciclo = []") + "[animacoes.pa.x]\n", "animação treno: `ciclo` não pode ficar vazio"},
  };
  for (const auto& c : cases) {
    const std::string got = error_of(parse_atlas_description(c.text));
    if (c.message) {
      EXPECT_EQ(got, c.message) << c.text;
    } else {
      EXPECT_EQ(got.rfind("atlas.toml: erro de sintaxe: ", 0), 0u) << got;
      EXPECT_GT(got.size(), std::string_view("atlas.toml: erro de sintaxe: ").size()) << got;
    }
  }
}

}  // namespace
}  // namespace velta
