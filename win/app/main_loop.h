#pragma once
// The animation process's main loop: decides whether frames are needed, waits on the frame timer, the
// settings-folder watch and the window messages, runs a frame, then works off what the control window
// collected. Returns the exit code: WM_QUIT's value, 0 on a requested quit, 1 when the wait fails.
#include "win/app/animation_process.h"

namespace velta {

int run_main_loop(AnimationProcess& app);
// The same with the given steps for the requests (tests look at what the loop asks for).
int run_main_loop(AnimationProcess& app, RequestSteps& steps);

// Arms the frame timer for app.next_deadline; three failures in a row pause the program.
void arm_frame_timer(AnimationProcess& app);

}  // namespace velta
