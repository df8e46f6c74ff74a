#pragma once
// The program behind velta.exe's entry point.

namespace velta {

// Runs the process's role as its command line chooses and returns the exit code.
int run_velta();

}  // namespace velta
