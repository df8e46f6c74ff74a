#pragma once
#include <cairo.h>

#include <string>
#include <vector>

namespace wp {

struct Scene {
  std::string file;  // the name the program looks the picture up by
  void (*paint)(cairo_t*, cairo_surface_t* tobbo_sheet);
  double grain;
};

// The twelve pictures in the order of the wallpaper choices.
const std::vector<Scene>& scenes();

}  // namespace wp
