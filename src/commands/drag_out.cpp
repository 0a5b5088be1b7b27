/*
 * Hides a window once the pointer leaves its frame during a drag. The start command reads the
 * frame, opens a session and spawns a worker, which polls the pointer and, when it is outside,
 * posts the hide to the main loop. Worker, posted hide and the restore and stop commands meet in
 * the session number: worker and hide test it before acting, so closing the session is enough to
 * cancel them.
 */
#include "commands/drag_out.hpp"

#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "shell/app.hpp"

namespace lmx {

uint64_t DragOutState::begin() {
  // fetch_add gives the old value, so the first session is 1 and 0 stays free to mean none open.
  const uint64_t session = last_.fetch_add(1) + 1;
  current_.exchange(session);
  return session;
}

void DragOutState::end() { current_.exchange(0); }

void DragOutState::end(uint64_t session) {
  uint64_t expected = session;
  current_.compare_exchange_strong(expected, 0);
}

bool DragOutState::is_current(uint64_t session) const {
  return session != 0 && current_.load() == session;
}

bool DragOutState::active() const { return current_.load() != 0; }

bool frame_contains(const shell::Rect& frame, shell::Point p) {
  // 64-bit sums keep the far edges from overflowing: x 100 with width 800 covers 100 to 900.
  const int64_t left = frame.position.x;
  const int64_t top = frame.position.y;
  const int64_t right = left + frame.size.width;
  const int64_t bottom = top + frame.size.height;
  return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

void run_drag_out_monitor(DragOutState& state, uint64_t session, shell::ScreenSampler& pointer,
                          const shell::Rect& frame, const DragOutMonitorHooks& hooks,
                          int max_polls) {
  for (int poll = 0; poll < max_polls && state.is_current(session); ++poll) {
    hooks.sleep(kDragOutPoll);
    // The session may have closed during the sleep; without this test the pointer would be read
    // for a drag that is over.
    if (!state.is_current(session)) break;
    const auto at = pointer.cursor_position();
    if (!at || frame_contains(frame, *at)) continue;
    // The hide closes the session once it has run on the main loop; closing
    // it here first would make the hide find it closed.
    hooks.hide(session);
    return;
  }
  // Reached after 1000 polls by default, about 16 seconds, or once the session was closed, where
  // this changes nothing.
  state.end(session);
}

DragOutRuntime thread_drag_out_runtime() {
  DragOutRuntime rt;
  rt.spawn = [](std::function<void()> work) { std::thread(std::move(work)).detach(); };
  rt.sleep = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
  return rt;
}

shell::Result<shell::Json> start_drag_out_monitor(shell::App& app, shell::NativeWindow& window,
                                                  const std::shared_ptr<DragOutState>& state,
                                                  const DragOutRuntime& runtime) {
  auto position = window.outer_position();
  if (!position) return shell::err("Failed to get hwnd: " + position.error());
  auto size = window.outer_size();
  if (!size) return shell::err("Failed to get hwnd: " + size.error());
  const shell::Rect frame{*position, *size};

  auto opened = app.platform().open_screen_sampler();
  if (!opened) return shell::err("Failed to start the drag-out monitor: " + opened.error());
  std::shared_ptr<shell::ScreenSampler> pointer = std::move(*opened);

  const uint64_t session = state->begin();
  shell::Platform& platform = app.platform();
  // The worker outlives this call: state and pointer are shared with it, and the window is kept by
  // label. app and platform are references and must still exist when it runs.
  auto work = [&app, &platform, state, session, pointer, frame, label = window.label(),
               sleep = runtime.sleep] {
    DragOutMonitorHooks hooks;
    hooks.sleep = sleep;
    hooks.hide = [&app, &platform, state, label](uint64_t s) {
      platform.post([&app, state, label, s] {
        // Restored (or taken over by a newer drag) since the tick: keep it.
        if (!state->is_current(s)) return;
        // Looked up again: the window may have been closed meanwhile.
        if (auto* w = app.get_window(label)) w->hide();
        state->end(s);
      });
    };
    // An exception leaving a thread's function would end the program, so it closes the session
    // instead.
    try {
      run_drag_out_monitor(*state, session, *pointer, frame, hooks);
    } catch (const std::exception&) {
      state->end(session);
    }
  };
  try {
    runtime.spawn(std::move(work));
  } catch (const std::exception& e) {
    state->end(session);
    return shell::err(std::string("Failed to start the drag-out monitor: ") + e.what());
  }
  return shell::Json(nullptr);
}

shell::Json restore_drag_out_window(shell::NativeWindow& window, DragOutState& state) {
  state.end();
  window.unminimize();
  window.show();
  window.set_focus();
  return shell::Json(nullptr);
}

shell::Json stop_drag_out_monitor(DragOutState& state) {
  state.end();
  return shell::Json(nullptr);
}

}  // namespace lmx
