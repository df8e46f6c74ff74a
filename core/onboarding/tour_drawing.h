#pragma once
// The welcome tour's pages drawn on a canvas in DIPs of the 820 x 620 page, and the list of clickable
// buttons built while drawing. The window scales the canvas to its DPI; snapshots draw at scale 1.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/canvas/canvas.h"
#include "core/canvas/picture_decoder.h"
#include "core/onboarding/tour.h"
#include "core/render/overlay_rules.h"
#include "core/sim/mascot/atlas.h"

namespace velta {

inline constexpr std::size_t kTourBackdropCount = 12;

// Texts the tour draws in every language.
inline constexpr std::string_view kTourWindowName = "Velta & Tobbo";
inline constexpr std::string_view kTourLiveLabel = "\u25CF LIVE";
// Glyphs drawn as text where the font has them, and as shapes where it does not.
inline constexpr std::string_view kTourMinimiseGlyph = "\u2014";
inline constexpr std::string_view kTourCloseGlyph = "\u2715";
inline constexpr std::string_view kTourCheckGlyph = "\u2713";

// The embedded picture of backdrop 0..11 (the built-in wallpapers in `wallpaper` order 2..13).
std::string_view tour_backdrop_file(std::size_t index);
// The backdrops page `page` shows.
std::vector<std::uint8_t> tour_page_backdrops(std::uint64_t page);

// The pictures of the tour, decoded at most once each and only when a page first needs them, kept at
// their full size (the canvas shrinks them to the cards and thumbnails).
struct TourPictures {
  Image icon;
  Image atlas;
  std::array<Image, kTourBackdropCount> backdrops;
  std::array<bool, kTourBackdropCount> tried{};
  bool tried_icons = false;

  // Decodes what the page needs and does not have yet; a picture that fails stays absent (the
  // placeholder fill is drawn instead) and is not tried again.
  void load_for_page(std::uint64_t page, Canvas& canvas, PictureDecoder& decoder);
};

struct TourPaintInput {
  OnboardingChoices choices;
  OnboardingAction hovered;
  std::uint32_t tick = 0;
  const AtlasDescription* atlas = nullptr;  // the mascot's cells; without it he is not drawn
};

// Draws the current page under `base` (DIPs to target pixels) and rebuilds `buttons`: the title bar's
// first, then the page body's, then the footer's.
void paint_onboarding_page(Canvas& canvas, const Transform& base, const TourPaintInput& input,
                           const TourPictures& pictures, std::vector<OnboardingButton>& buttons);

// How the tour window is painted: with the Direct2D back end into a swap chain for the window where the
// renderer's composition path is available in the process, with the software canvas into a bitmap the
// window shows where it is not (Wine, whose Direct2D is far too slow per primitive for a page).
enum class TourBackEnd : std::uint8_t { Direct2D, Software };
TourBackEnd choose_tour_back_end(PresentPath renderer_path);
const char* tour_back_end_name(TourBackEnd back_end);

// The mascot cell the page animations show for an animation at this tick.
std::uint16_t tour_mascot_cell(const AtlasDescription& atlas, AnimationKind kind, std::uint32_t tick);

}  // namespace velta
