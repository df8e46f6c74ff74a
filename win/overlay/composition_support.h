#pragma once
// What this process knows of DirectComposition, which decides how new overlay windows are made and how
// their frames are shown. Asked when nothing is known (a composition device without a rendering device is
// cheap to make); a composition build that fails for want of composition tells it too. The knowledge is
// dropped at every display change and surface build, so a failure does not last. Main thread only.
#include "core/render/overlay_rules.h"

namespace velta {

// The path a new overlay window is made for; the first call asks the system.
PresentPath present_path_for_new_window();

// Records that composition cannot be used for now: windows made until the knowledge is dropped take the
// layered-window path.
void note_composition_missing();

// Drops the knowledge: the next question probes again.
void forget_composition_support();

// The probe's answer, asked now.
CompositionSupport probe_composition_support();

// Tests replace the probe (null puts the system's back).
void set_composition_probe(bool (*probe)());

// The current knowledge, and a way for tests to set it.
CompositionSupport composition_support();
void set_composition_support(CompositionSupport support);

}  // namespace velta
