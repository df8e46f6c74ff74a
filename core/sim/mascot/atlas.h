#pragma once
// The mascot's sprite sheet as the embedded atlas description "tobbo/atlas.toml" lays it out: the cell
// size, the number of columns and cells, and for each of the ten animations its entry, cycle and exit
// cells, its walking speed, its foot line and whether a crossing clears the pile.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velta {

// The ten animations; the order is that of the names below and of AtlasDescription::animations.
enum class AnimationKind : std::uint8_t {
  Shovel = 0,            // "pa"
  Sled = 1,              // "treno"
  Squeegee = 2,          // "rodo"
  FloatRing = 3,         // "boia"
  Umbrella = 4,          // "guarda_chuva"
  UmbrellaInsideOut = 5, // "guarda_chuva_avesso"
  Cold = 6,              // "frio"
  RakingLeaves = 7,      // "varrer_folhas"
  AutumnStroll = 8,      // "passeio_outono"
  Wand = 9,              // "varinha"
  None = 255,
};

inline constexpr std::size_t kAnimationCount = 10;

// The animation's name in the atlas description and on the command line ("--tobbo").
std::string_view animation_name(AnimationKind kind);
// The kind with exactly that name, or None.
AnimationKind animation_kind_from_name(std::string_view name);

struct AtlasAnimation {
  std::vector<std::uint16_t> entrada;  // entry cells, played once
  std::vector<std::uint16_t> ciclo;    // walking cycle, never empty
  std::vector<std::uint16_t> saida;    // exit cells, played once at the far edge
  float velocidade = 0;                // pixels per second at scale 1
  float pes = 0;                       // cell pixels from the cell's bottom up to the feet line
  bool limpa = false;                  // the crossing clears the pile it passes

  bool operator==(const AtlasAnimation&) const = default;
};

struct AtlasDescription {
  std::uint16_t cell_width = 0;
  std::uint16_t cell_height = 0;
  std::uint16_t colunas = 0;
  std::uint16_t celulas = 0;
  std::array<AtlasAnimation, kAnimationCount> animations;

  bool operator==(const AtlasDescription&) const = default;
};

// The parse's outcome: the description, or the message of the first problem found.
using AtlasParseResult = std::variant<AtlasDescription, std::string>;

// Parses the embedded "tobbo/atlas.toml".
AtlasParseResult parse_atlas_description();
// Parses the given text as an atlas description.
AtlasParseResult parse_atlas_description(std::string_view text);

// Where a cell lies in the sheet, in pixels.
struct CellRect {
  std::uint16_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const CellRect&) const = default;
};
// x = (index mod colunas) x cell width, y = (index div colunas) x cell height (colunas 0 counts as 1).
CellRect atlas_cell_rect(std::uint16_t cell_width, std::uint16_t cell_height, std::uint16_t colunas,
                         std::uint16_t index);

// That animation, or animation 0 for a kind outside 0..9.
const AtlasAnimation& atlas_animation(const std::array<AtlasAnimation, kAnimationCount>& animations,
                                      AnimationKind kind);

}  // namespace velta
