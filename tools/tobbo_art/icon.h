#pragma once
#include "output.h"

namespace art {

// The program icon at a given size (square), Tobbo's face under a little rain cloud.
Image draw_icon(int size);

}  // namespace art
