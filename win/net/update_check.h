#pragma once
// The update check: one GET of "version.json" at the downloads address on a thread of its own; a newer
// version goes into update_slot() (core/guide/update.h), which the settings window reads. Nothing it
// downloads is ever run or opened.
namespace velta {

// Starts a check unless VELTA_DISABLE_UPDATE_CHECK is set (to anything, empty included) or the slot
// already holds a result. Returns at once; every failure is silent.
void start_update_check();

// The check itself, on the calling thread: the request, then update_from_response.
void check_for_update();

}  // namespace velta
