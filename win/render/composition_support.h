#pragma once
// What this process knows of DirectComposition, which decides how new overlay windows are made and how
// their frames are shown. Asked once (a composition device without a rendering device is cheap to make);
// a composition build that fails for want of composition later tells it too. Main thread only.
#include "core/render/overlay_rules.h"

namespace velta {

// The path a new overlay window is made for; the first call asks the system.
PresentPath present_path_for_new_window();

// Records that composition cannot be used here: every later window takes the layered-window path.
void note_composition_missing();

// The current knowledge, and a way for tests to set it.
CompositionSupport composition_support();
void set_composition_support(CompositionSupport support);

}  // namespace velta
