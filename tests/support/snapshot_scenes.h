#pragma once
// The scenes the snapshot tests draw, each with its name (its reference picture's name without ".png"):
// one list for the snapshot tests on the software canvas and for the Windows test that draws them with
// Direct2D too and compares.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/onboarding/tour.h"
#include "core/onboarding/tour_drawing.h"
#include "core/snapshot/snapshot_scene.h"

namespace velta::testing {

struct NamedSnapshot {
  std::string name;
  SnapshotRequest request;
};

std::vector<NamedSnapshot> weather_snapshots();     // every weather in both styles, 1920 x 1080
std::vector<NamedSnapshot> pile_snapshots();        // each taskbar pile kind full; ledges on windows and an icon
std::vector<NamedSnapshot> mascot_snapshots();      // Tobbo in each animation, 384 x 160
std::vector<NamedSnapshot> creature_snapshots();    // each creature scene in both styles, 1280 x 720
std::vector<NamedSnapshot> decoration_snapshots();  // fairy lights, strands, the editor, the seasons' extras
std::vector<NamedSnapshot> rest_snapshots();        // rest mode and its lock-screen variant; over a picture
// All of them.
std::vector<NamedSnapshot> frame_snapshots();
// The request of that name; fails the test (and gives the defaults) when there is none.
SnapshotRequest frame_snapshot(std::string_view name);

// The welcome tour's pages as the snapshot tests draw them.
struct TourShot {
  std::uint64_t page;
  const char* name;
  OnboardingAction hovered;
  Language language = Language::En;
};
std::span<const TourShot> tour_snapshots();
// The paint input of a shot (the choices shown on its page).
TourPaintInput tour_snapshot_input(const TourShot& shot, const AtlasDescription* atlas);

}  // namespace velta::testing
