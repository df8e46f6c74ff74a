#pragma once
// What each cell of the sheet shows, and the animations that the atlas description lists.
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace art {

constexpr int kCellW = 112, kCellH = 96, kColumns = 10, kCells = 75;

struct Cell {
  std::function<void(cairo_t*)> draw;  // empty: the cell stays transparent
  double feet_line = 92;              // cell y of the ground
  bool swims = false;                 // below the feet line he is under water
};

struct Animation {
  std::string name;
  std::vector<int> entrada, ciclo, saida;
  double velocidade = 0;
  double pes = 4;
  bool limpa = false;
  std::string what;  // one line for the description's comment, in Portuguese
};

// The ten animations in the order the program numbers them.
std::vector<Animation> animations();
std::vector<Cell> cells();

}  // namespace art
