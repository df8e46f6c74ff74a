#pragma once
// Whether this process runs under Wine, where the system lacks parts that Windows has (Explorer's desktop
// windows, foreground events, the taskbar's real state) and Velta uses stand-ins of its own. Asked of
// ntdll once, at the first call (start-up makes it), and the same answer for the rest of the run.

namespace velta {

bool running_under_wine();

}  // namespace velta
