#pragma once

#include <atomic>
#include <string>

namespace lmx {

// Set while a widget is being dragged out of the window as a file; the
// drag-out monitor thread ends when it is cleared.
extern std::atomic<bool> DRAG_OUT_ACTIVE;

// True when `path` names an existing directory (a link to one counts).
bool is_directory(const std::string& path);

// Clears the drag-out flag; the monitor ends at its next round.
void stop_drag_out_monitor();

std::string greet(const std::string& name);

}  // namespace lmx
