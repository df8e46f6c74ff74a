#include "core/sim/mascot/atlas.h"

#include <span>

#include "core/toml/toml.h"
#include "core/util/embedded.h"

namespace velta {
namespace {

constexpr std::string_view kAtlasFile = "tobbo/atlas.toml";

constexpr std::string_view kAnimationNames[kAnimationCount] = {
    "pa", "treno", "rodo", "boia", "guarda_chuva", "guarda_chuva_avesso",
    "frio", "varrer_folhas", "passeio_outono", "varinha",
};

// A positive 16-bit integer, or absent.
std::optional<std::uint16_t> positive_u16(const toml::Value* v) {
  if (!v || !v->is_integer()) return std::nullopt;
  const std::int64_t n = v->as_integer();
  if (n < 1 || n > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(n);
}

std::string not_positive(std::string_view key) {
  return std::string(key) + ": esperado um inteiro maior que zero";
}

std::string animation_error(std::string_view name, std::string_view what) {
  return "animação " + std::string(name) + ": " + std::string(what);
}

// A list of cell indices below celulas; a missing key is the empty list. Gives the message on failure.
std::optional<std::string> read_cells(const toml::Table& anim, std::string_view name, std::string_view key,
                                      std::uint16_t celulas, std::vector<std::uint16_t>& out) {
  out.clear();
  const toml::Value* v = anim.find(key);
  if (!v) return std::nullopt;
  const std::string quoted_key = "`" + std::string(key) + "`";
  if (!v->is_array()) return animation_error(name, quoted_key + " deve ser uma lista de células");
  const toml::Array& items = v->as_array();
  for (const toml::Value& item : items)
    if (!item.is_integer()) return animation_error(name, quoted_key + " deve ser uma lista de células");
  for (const toml::Value& item : items) {
    const std::int64_t cell = item.as_integer();
    if (cell < 0 || cell >= celulas) {
      return animation_error(name, "a célula " + std::to_string(cell) + " de " + quoted_key +
                                       " não existe (o atlas tem " + std::to_string(celulas) + ")");
    }
    out.push_back(static_cast<std::uint16_t>(cell));
  }
  return std::nullopt;
}

// An integer or a float as a number.
std::optional<double> number(const toml::Value* v) {
  if (!v) return std::nullopt;
  if (v->is_integer()) return static_cast<double>(v->as_integer());
  if (v->is_float()) return v->as_float();
  return std::nullopt;
}

}  // namespace

std::string_view animation_name(AnimationKind kind) {
  auto i = static_cast<std::size_t>(kind);
  return i < kAnimationCount ? kAnimationNames[i] : std::string_view{};
}

AnimationKind animation_kind_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kAnimationCount; ++i)
    if (kAnimationNames[i] == name) return static_cast<AnimationKind>(i);
  return AnimationKind::None;
}

const AtlasAnimation& atlas_animation(const std::array<AtlasAnimation, kAnimationCount>& animations,
                                      AnimationKind kind) {
  auto i = static_cast<std::size_t>(kind);
  return animations[i < kAnimationCount ? i : 0];
}

CellRect atlas_cell_rect(std::uint16_t cell_width, std::uint16_t cell_height, std::uint16_t colunas,
                         std::uint16_t index) {
  const unsigned columns = colunas ? colunas : 1u;
  return CellRect{static_cast<std::uint16_t>(index % columns * cell_width),
                  static_cast<std::uint16_t>(index / columns * cell_height), cell_width, cell_height};
}

AtlasParseResult parse_atlas_description() {
  std::span<const std::uint8_t> bytes = embedded_file(kAtlasFile);
  return parse_atlas_description(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

AtlasParseResult parse_atlas_description(std::string_view text) {
  toml::ParseResult doc = toml::parse(text);
  if (!doc) return "atlas.toml: erro de sintaxe: " + doc.error->message;
  const toml::Table& root = doc.root;

  AtlasDescription atlas;
  const toml::Value* cell = root.find("celula");
  if (!cell || !cell->is_array() || cell->as_array().size() != 2) return std::string("celula: esperado [largura, altura]");
  auto width = positive_u16(&cell->as_array()[0]);
  auto height = positive_u16(&cell->as_array()[1]);
  if (!width || !height) return not_positive("celula");
  auto colunas = positive_u16(root.find("colunas"));
  if (!colunas) return not_positive("colunas");
  auto celulas = positive_u16(root.find("celulas"));
  if (!celulas) return not_positive("celulas");
  atlas.cell_width = *width;
  atlas.cell_height = *height;
  atlas.colunas = *colunas;
  atlas.celulas = *celulas;

  const toml::Value* animations = root.find("animacoes");
  if (!animations || !animations->is_table()) return std::string("falta a seção [animacoes]");

  for (std::size_t i = 0; i < kAnimationCount; ++i) {
    const std::string_view name = kAnimationNames[i];
    const toml::Value* entry = animations->as_table().find(name);
    if (!entry || !entry->is_table()) return "falta a animação " + std::string(name);
    const toml::Table& anim = entry->as_table();
    AtlasAnimation& out = atlas.animations[i];

    if (auto e = read_cells(anim, name, "ciclo", atlas.celulas, out.ciclo)) return *e;
    if (out.ciclo.empty()) return animation_error(name, "`ciclo` não pode ficar vazio");

    auto speed = number(anim.find("velocidade"));
    if (!speed || !(*speed > 0)) return animation_error(name, "`velocidade` deve ser maior que zero");
    out.velocidade = static_cast<float>(*speed);

    if (const toml::Value* feet = anim.find("pes")) {
      auto p = number(feet);
      if (!p || !(*p >= 0 && *p <= atlas.cell_height))
        return animation_error(name, "`pes` deve ficar entre 0 e a altura da célula");
      out.pes = static_cast<float>(*p);
    }

    if (auto e = read_cells(anim, name, "entrada", atlas.celulas, out.entrada)) return *e;
    if (auto e = read_cells(anim, name, "saida", atlas.celulas, out.saida)) return *e;

    const toml::Value* clears = anim.find("limpa");
    out.limpa = clears && clears->is_bool() && clears->as_bool();
  }
  return atlas;
}

}  // namespace velta
