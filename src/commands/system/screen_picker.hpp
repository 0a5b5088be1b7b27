#pragma once

// The screen colour picker: a sampling loop on a worker thread that follows
// the cursor with the "eyedropper" bubble until the user clicks (pick) or
// presses Escape or the right button (cancel).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "shell/desktop.hpp"
#include "shell/invoke.hpp"
#include "shell/result.hpp"

namespace shell {
class App;
}

namespace lmx {

inline constexpr const char* kEyedropperColorEvent = "eyedropper-color";
inline constexpr const char* kPickCancelled = "Cancelled";
inline constexpr const char* kBubbleLabel = "eyedropper";
// The bubble sits this far right of and below the cursor, screen pixels.
inline constexpr int32_t kBubbleOffset = 18;
inline constexpr std::chrono::milliseconds kReleasePoll{10};
inline constexpr std::chrono::milliseconds kPassInterval{16};

// "#" and two upper-case hex digits for each of red, green and blue.
std::string hex_color(shell::Rgb color);

// What the loop does besides reading the sampler; every hook is called on
// the loop's own thread.
struct PickLoopHooks {
  std::function<void(shell::Point)> move_bubble;  // the bubble's new top-left corner
  std::function<void(const std::string&)> emit_color;
  std::function<void(std::chrono::milliseconds)> sleep;
};

// Samples until the pick ends: the colour under a left click that began
// after the loop started, or the error "Cancelled" for Escape or the right
// button. Emits the colour when it changes and moves the bubble when the
// cursor moves.
shell::Result<std::string> run_eyedropper_loop(shell::ScreenSampler& sampler,
                                               const PickLoopHooks& hooks);

// Where and how a pick's loop runs: `spawn` starts the work off the main
// loop, `sleep` waits between passes.
struct PickRuntime {
  std::function<void(std::function<void()>)> spawn;
  std::function<void(std::chrono::milliseconds)> sleep;
};

// A detached thread per pick and real sleeps.
PickRuntime thread_pick_runtime();

// The `pick_screen_color` command, on the main thread: shows the bubble,
// runs the loop through `runtime` and, on the main loop once it ended,
// hides the bubble, brings the main window back to the front and replies
// with the colour or "Cancelled". Returns at once.
void pick_screen_color(shell::App& app, const shell::Responder& reply,
                       const PickRuntime& runtime = thread_pick_runtime());

}  // namespace lmx
