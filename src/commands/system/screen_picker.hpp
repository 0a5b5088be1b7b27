#pragma once

// The screen colour picker: a sampling loop on a worker thread that follows
// the cursor with the "eyedropper" bubble until the user clicks (pick) or
// presses Escape or the right button (cancel).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "shell/app.hpp"
#include "shell/desktop.hpp"
#include "shell/invoke.hpp"
#include "shell/result.hpp"

namespace lmx {

inline constexpr const char* kEyedropperColorEvent = "eyedropper-color";
inline constexpr const char* kPickCancelled = "Cancelled";
inline constexpr const char* kBubbleLabel = "eyedropper";
// The bubble sits this far right of and below the cursor, screen pixels.
inline constexpr int32_t kBubbleOffset = 18;
inline constexpr std::chrono::milliseconds kReleasePoll{10};
inline constexpr std::chrono::milliseconds kPassInterval{16};
inline constexpr unsigned kLeftButton = 1;
inline constexpr unsigned kRightButton = 3;

// "#" and two upper-case hex digits for each of red, green and blue.
std::string hex_color(shell::Rgb color);
// The same for channels from 0 to 1 (rounded, out-of-range values clamped).
std::string hex_from_unit(double red, double green, double blue);

// What the loop does besides reading the sampler; every hook is called on
// the loop's own thread.
struct PickLoopHooks {
  std::function<void(shell::Point)> move_bubble;  // the bubble's new top-left corner
  std::function<void(const std::string&)> emit_color;
  std::function<void(std::chrono::milliseconds)> sleep;
  // True once the program is ending: the loop then stops without a result.
  std::function<bool()> stopping;
};

inline constexpr const char* kPickStopped = "the program is ending";

// Samples until the pick ends: the colour under a left click that began
// after the loop started, or the error "Cancelled" for Escape or the right
// button (or kPickStopped when the program ends first). Emits the colour
// when it changes and moves the bubble when the cursor moves. Holds the
// pointer from the release of a button held at the start to the end, so
// a click of any length is taken and reaches no other window.
shell::Result<std::string> run_eyedropper_loop(shell::ScreenSampler& sampler,
                                               const PickLoopHooks& hooks);

// Where and how a pick's loop runs: `spawn` starts the work off the main
// loop, `sleep` waits between passes, `stopping` tells the loop to end,
// `post` hands work to the main loop (the platform's own when empty).
struct PickRuntime {
  std::function<void(std::function<void()>)> spawn;
  std::function<void(std::chrono::milliseconds)> sleep;
  std::function<bool()> stopping;
  std::function<void(std::function<void()>)> post;
};

// Owns the threads of the picks for the life of the program. When the
// program ends (the component goes with the application, while the
// platform is still there) it stops a running loop and waits for its
// thread, and work the loop posted to the main loop is dropped from then
// on, so a pick never reaches into windows, components or a main loop that
// are gone.
class ScreenPickerComponent final : public shell::Component {
 public:
  ScreenPickerComponent() = default;
  ~ScreenPickerComponent() override;
  ScreenPickerComponent(const ScreenPickerComponent&) = delete;
  ScreenPickerComponent& operator=(const ScreenPickerComponent&) = delete;
  [[nodiscard]] std::string_view name() const override { return "screen-picker"; }
  shell::Result<void> init(shell::App& app) override;

  // Threads of this component, interruptible sleeps, and the main loop
  // while the program runs.
  PickRuntime runtime();
  // Runs `fn` on the main loop unless the program has ended by then.
  void post(std::function<void()> fn);
  // Stops every loop and waits for its thread; idempotent.
  void stop();

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
  };
  shell::App* app_ = nullptr;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::vector<std::thread> threads_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // reset by stop()
};

// The `pick_screen_color` command, on the main thread: shows the bubble,
// runs the loop through `runtime` and, on the main loop once it ended,
// hides the bubble, brings the main window back to the front and replies
// with the colour or "Cancelled". Where the desktop has its own picker
// (Wayland), that one picks instead, with the same answers; a desktop
// without one gets the loop. Returns at once.
void pick_screen_color(shell::App& app, const shell::Responder& reply, const PickRuntime& runtime);

// The command as the program runs it: on the screen picker component's
// threads.
void pick_screen_color(shell::App& app, const shell::Responder& reply);

}  // namespace lmx
