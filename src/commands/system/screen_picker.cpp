#include "commands/system/screen_picker.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "shell/app.hpp"

namespace lmx {

namespace {

int32_t offset_coord(int32_t v) {
  const int64_t moved = static_cast<int64_t>(v) + kBubbleOffset;
  return static_cast<int32_t>(std::min<int64_t>(moved, std::numeric_limits<int32_t>::max()));
}

// The colour under `at`; a pixel that cannot be read counts as white.
std::string sample(shell::ScreenSampler& sampler, shell::Point at) {
  return hex_color(sampler.pixel(at).value_or(shell::Rgb{255, 255, 255}));
}

// The end of a pick, on the main loop: the bubble goes away and the main
// window comes back to the front. Windows are looked up again, since either
// may have been closed during the pick.
void finish_pick(shell::App& app) {
  if (auto* bubble = app.get_window(kBubbleLabel)) bubble->hide();
  if (auto* main = app.get_window("main")) {
    main->show();
    main->unminimize();
    main->set_focus();
  }
}

}  // namespace

std::string hex_color(shell::Rgb color) {
  static constexpr std::array<char, 16> kDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                   '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string out = "#";
  for (const uint8_t v : {color.r, color.g, color.b}) {
    out += kDigits.at(v >> 4);
    out += kDigits.at(v & 0xF);
  }
  return out;
}

shell::Result<std::string> run_eyedropper_loop(shell::ScreenSampler& sampler,
                                               const PickLoopHooks& hooks) {
  // A left button already held (the click that started the pick) must be
  // released first: only a press that begins afterwards picks.
  while (sampler.left_button_down()) hooks.sleep(kReleasePoll);

  std::string last_color;
  if (auto at = sampler.cursor_position()) {
    last_color = sample(sampler, *at);
    hooks.emit_color(last_color);
  }
  // Far from any real position, so the first pass always places the bubble.
  shell::Point last_position{-9999, -9999};

  for (bool first = true;; first = false) {
    if (!first) hooks.sleep(kPassInterval);
    // Checked before the left button, so a cancel in the same pass wins.
    if (sampler.escape_down() || sampler.right_button_down()) {
      return shell::err(kPickCancelled);
    }
    auto at = sampler.cursor_position();
    if (!at) continue;
    std::string color = sample(sampler, *at);
    if (*at != last_position) {
      hooks.move_bubble({offset_coord(at->x), offset_coord(at->y)});
      last_position = *at;
    }
    if (color != last_color) {
      last_color = color;
      hooks.emit_color(color);
    }
    if (sampler.left_button_down()) return color;
  }
}

PickRuntime thread_pick_runtime() {
  PickRuntime rt;
  rt.spawn = [](std::function<void()> work) { std::thread(std::move(work)).detach(); };
  rt.sleep = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
  return rt;
}

void pick_screen_color(shell::App& app, const shell::Responder& reply, const PickRuntime& runtime) {
  // Opened before anything is shown: without a sampler there is no pick,
  // and the page falls back to its own picker.
  auto opened = app.platform().open_screen_sampler();
  if (!opened) {
    reply.reject(opened.error());
    return;
  }
  std::shared_ptr<shell::ScreenSampler> sampler = std::move(*opened);

  if (auto* bubble = app.get_window(kBubbleLabel)) {
    // Clicks pass through the bubble; every failure here only costs looks.
    (void)bubble->set_ignore_cursor_events(true);
    (void)bubble->set_always_on_top(true);
    bubble->show();
  }

  // The worker touches no window: everything visible is posted to the
  // main loop, where windows are looked up by label each time.
  shell::Platform& platform = app.platform();
  auto work = [&app, &platform, reply, sampler, sleep = runtime.sleep] {
    PickLoopHooks hooks;
    hooks.sleep = sleep;
    hooks.move_bubble = [&app, &platform](shell::Point at) {
      platform.post([&app, at] {
        if (auto* bubble = app.get_window(kBubbleLabel)) {
          (void)bubble->set_position(at);
          bubble->show();
        }
      });
    };
    hooks.emit_color = [&app, &platform](const std::string& color) {
      platform.post([&app, color] { app.emit(kEyedropperColorEvent, color); });
    };
    std::optional<shell::Result<std::string>> result;
    std::string failure;
    try {
      result = run_eyedropper_loop(*sampler, hooks);
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "the screen picker stopped unexpectedly";
    }
    if (!result) {
      // The sampling itself broke down: answer with why, and leave the
      // windows as they are.
      platform.post([reply, failure] { reply.reject(failure); });
      return;
    }
    platform.post([&app, reply, r = std::move(*result)] {
      finish_pick(app);
      if (r) {
        reply.resolve(*r);
      } else {
        reply.reject(r.error());
      }
    });
  };

  try {
    runtime.spawn(std::move(work));
  } catch (const std::exception& e) {
    // No thread for the loop: nothing will sample, so take the bubble away.
    if (auto* bubble = app.get_window(kBubbleLabel)) bubble->hide();
    reply.reject(e.what());
  }
}

}  // namespace lmx
