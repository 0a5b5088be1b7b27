#pragma once

// Dragging a widget's file out of the main window. While the system's drag
// runs, a worker watches the pointer and hides the window as soon as the
// pointer leaves it, so the window does not cover the drop target; the page
// restores the window once the drag has ended.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "shell/desktop.hpp"
#include "shell/geometry.hpp"
#include "shell/json.hpp"
#include "shell/result.hpp"

namespace shell {
class App;
class NativeWindow;
}  // namespace shell

namespace lmx {

inline constexpr int kDragOutMaxPolls = 1000;
inline constexpr std::chrono::milliseconds kDragOutPoll{16};

// The drag-out in progress, shared by the commands (main thread) and the
// monitor (its own thread). Every start of the monitor opens a numbered
// session; restoring the window, stopping the monitor or the monitor's own
// end closes it. A monitor or a posted hide that belongs to a closed
// session does nothing, so a late tick never hides a window that was
// restored meanwhile or that a newer drag watches.
class DragOutState {
 public:
  // Opens a new session, closing any earlier one; returns its number.
  uint64_t begin();
  // Closes whatever session is open.
  void end();
  // Closes `session` if it is still the open one; a newer one stays.
  void end(uint64_t session);
  [[nodiscard]] bool is_current(uint64_t session) const;
  [[nodiscard]] bool active() const;

 private:
  std::atomic<uint64_t> current_{0};  // the open session, 0 when none
  std::atomic<uint64_t> last_{0};
};

// True when `p` lies inside `frame`, its edges included.
bool frame_contains(const shell::Rect& frame, shell::Point p);

struct DragOutMonitorHooks {
  std::function<void(std::chrono::milliseconds)> sleep;
  // Hides the window for `session`; called at most once, on the monitor's
  // thread, and expected to carry the hide over to the main loop.
  std::function<void(uint64_t session)> hide;
};

// The monitor's loop: every 16 ms, at most `max_polls` times while
// `session` is open, compares the pointer with the window's `frame`
// (physical pixels). When the pointer is outside, asks for the hide and
// leaves closing the session to it; in every other case closes the
// session itself on its way out. A pointer that cannot be read skips the
// round.
void run_drag_out_monitor(DragOutState& state, uint64_t session, shell::ScreenSampler& pointer,
                          const shell::Rect& frame, const DragOutMonitorHooks& hooks,
                          int max_polls = kDragOutMaxPolls);

// Where the monitor runs: `spawn` starts it off the main loop, `sleep`
// waits between polls.
struct DragOutRuntime {
  std::function<void(std::function<void()>)> spawn;
  std::function<void(std::chrono::milliseconds)> sleep;
};

// A detached thread per drag and real sleeps.
DragOutRuntime thread_drag_out_runtime();

// The `start_drag_out_monitor` command, main thread: reads the window's
// frame, opens a session and starts the monitor. The hide it asks for runs
// on the main loop and sends no "window-hidden". Fails with "Failed to get
// hwnd: {}" when the window's frame cannot be read, and with "Failed to
// start the drag-out monitor: {}" when the pointer cannot be watched.
shell::Result<shell::Json> start_drag_out_monitor(
    shell::App& app, shell::NativeWindow& window, const std::shared_ptr<DragOutState>& state,
    const DragOutRuntime& runtime = thread_drag_out_runtime());

// The `restore_drag_out_window` command: closes the session, then
// unminimizes, shows and focuses the window. Never fails.
shell::Json restore_drag_out_window(shell::NativeWindow& window, DragOutState& state);

// The `stop_drag_out_monitor` command: closes the session; the monitor
// ends at its next poll.
shell::Json stop_drag_out_monitor(DragOutState& state);

}  // namespace lmx
