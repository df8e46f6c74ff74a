#pragma once
// The animation process's main loop: decides whether frames are needed, waits on the frame timer, the
// settings-folder watch and the window messages, runs a frame, then works off what the control window
// collected. Returns the exit code: WM_QUIT's value, 0 on a requested quit, 1 when the wait fails.
#include "core/app/app_host.h"
#include "core/app/event_dispatch.h"
#include "core/app/loop.h"
#include "win/app/animation_process.h"

namespace velta {

int run_main_loop(AnimationProcess& process, AppHost& host, EventHost& events);
// The same with the given steps for the requests (tests look at what the loop asks for).
int run_main_loop(AnimationProcess& process, AppHost& host, EventHost& events, RequestSteps& steps);

}  // namespace velta
