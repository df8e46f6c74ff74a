#pragma once
// The other roles of velta.exe started as child processes of this one. A "--config" path given to this
// process is passed on, so the child works on the same settings file. Failures are silent.

namespace velta {

// velta.exe "--boas-vindas" ["--config" path]; not waited for.
void launch_onboarding_process();

// velta.exe "--configurar" ["--config" path]; not waited for.
void launch_settings_window_process();

}  // namespace velta
