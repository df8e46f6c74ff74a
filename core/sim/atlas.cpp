#include "core/sim/atlas.h"

namespace velta {
namespace {

constexpr std::string_view kAnimationNames[kAnimationCount] = {
    "pa", "treno", "rodo", "boia", "guarda_chuva", "guarda_chuva_avesso",
    "frio", "varrer_folhas", "passeio_outono", "varinha",
};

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

}  // namespace velta
