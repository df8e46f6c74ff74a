#include "win/app/app.h"

#include <windows.h>

namespace velta {

int run_velta() { return 0; }

}  // namespace velta
