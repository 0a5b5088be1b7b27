#include "commands/system/screen_picker.hpp"

#include <algorithm>
#include <array>
#include <cmath>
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
  const auto stopping = [&hooks] { return hooks.stopping && hooks.stopping(); };
  // A left button already held (the click that started the pick) must be
  // released first: only a press that begins afterwards picks.
  while (sampler.left_button_down()) {
    if (stopping()) return shell::err(kPickStopped);
    hooks.sleep(kReleasePoll);
  }

  // From here on the pointer is the pick's: a click, however short, comes
  // to the loop as a press and never reaches the window under the pointer.
  // While another program holds the pointer the grab is tried again at
  // every pass, and a held left button still picks.
  struct PointerGuard {
    shell::ScreenSampler& sampler;
    ~PointerGuard() { sampler.release_pointer(); }
  } guard{sampler};
  bool grabbed = sampler.grab_pointer();

  std::string last_color;
  if (auto at = sampler.cursor_position()) {
    last_color = sample(sampler, *at);
    hooks.emit_color(last_color);
  }
  // Far from any real position, so the first pass always places the bubble.
  shell::Point last_position{-9999, -9999};

  for (bool first = true;; first = false) {
    if (!first) hooks.sleep(kPassInterval);
    if (stopping()) return shell::err(kPickStopped);
    // Checked before the left button, so a cancel in the same pass wins.
    if (sampler.escape_down() || sampler.right_button_down()) {
      return shell::err(kPickCancelled);
    }
    if (!grabbed) grabbed = sampler.grab_pointer();
    // The first press since the last pass decides, at the place it happened.
    for (const auto& press : sampler.take_presses()) {
      if (press.button == kRightButton) return shell::err(kPickCancelled);
      if (press.button == kLeftButton) return sample(sampler, press.at);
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

ScreenPickerComponent::~ScreenPickerComponent() { stop(); }

shell::Result<void> ScreenPickerComponent::init(shell::App& app) {
  app_ = &app;
  return {};
}

void ScreenPickerComponent::stop() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->wake.notify_all();
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
  threads_.clear();
  alive_.reset();
}

void ScreenPickerComponent::post(std::function<void()> fn) {
  if (app_ == nullptr || !alive_) return;
  app_->platform().post([alive = std::weak_ptr<int>(alive_), fn = std::move(fn)] {
    if (!alive.expired()) fn();
  });
}

PickRuntime ScreenPickerComponent::runtime() {
  PickRuntime rt;
  rt.spawn = [this](std::function<void()> work) {
    {
      const std::lock_guard lock(shared_->mutex);
      if (shared_->stopping) return;
    }
    threads_.emplace_back(std::move(work));
  };
  rt.sleep = [shared = shared_](std::chrono::milliseconds ms) {
    std::unique_lock lock(shared->mutex);
    shared->wake.wait_for(lock, ms, [&shared] { return shared->stopping; });
  };
  rt.stopping = [shared = shared_] {
    const std::lock_guard lock(shared->mutex);
    return shared->stopping;
  };
  // Called from the loop's thread: alive_ is only read here, and reset on
  // the main thread after that thread has been joined.
  rt.post = [this](std::function<void()> fn) { post(std::move(fn)); };
  return rt;
}

void pick_screen_color(shell::App& app, const shell::Responder& reply) {
  auto* picker = app.component<ScreenPickerComponent>();
  if (picker == nullptr) {
    reply.reject("the screen picker is not available");
    return;
  }
  pick_screen_color(app, reply, picker->runtime());
}

namespace {

// The pick of an X11 session: the loop reads the screen through a sampler.
void pick_with_sampler(shell::App& app, const shell::Responder& reply, const PickRuntime& runtime) {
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
  std::function<void(std::function<void()>)> post = runtime.post;
  if (!post)
    post = [&platform = app.platform()](std::function<void()> fn) { platform.post(std::move(fn)); };
  auto work = [&app, post, reply, sampler, sleep = runtime.sleep, stopping = runtime.stopping] {
    PickLoopHooks hooks;
    hooks.sleep = sleep;
    hooks.stopping = stopping;
    hooks.move_bubble = [&app, post](shell::Point at) {
      post([&app, at] {
        if (auto* bubble = app.get_window(kBubbleLabel)) {
          (void)bubble->set_position(at);
          bubble->show();
        }
      });
    };
    hooks.emit_color = [&app, post](const std::string& color) {
      post([&app, color] { app.emit(kEyedropperColorEvent, color); });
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
      post([reply, failure] { reply.reject(failure); });
      return;
    }
    post([&app, reply, r = std::move(*result)] {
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

}  // namespace

std::string hex_from_unit(double red, double green, double blue) {
  const auto byte = [](double v) {
    if (!(v > 0)) return uint8_t{0};  // also NaN
    if (v >= 1) return uint8_t{255};
    return static_cast<uint8_t>(std::lround(v * 255));
  };
  return hex_color({byte(red), byte(green), byte(blue)});
}

void pick_screen_color(shell::App& app, const shell::Responder& reply, const PickRuntime& runtime) {
  auto* desktop = app.platform().desktop_color_picker();
  if (desktop == nullptr) {
    pick_with_sampler(app, reply, runtime);
    return;
  }
  // The desktop shows its own picker; the answer comes on the main loop
  // and is handled there unless the program has ended meanwhile.
  std::function<void(std::function<void()>)> post = runtime.post;
  if (!post) {
    post = [&platform = app.platform()](std::function<void()> fn) { platform.post(std::move(fn)); };
  }
  desktop->pick([&app, reply, runtime, post](const shell::DesktopPick& p) {
    post([&app, reply, runtime, p] {
      using Kind = shell::DesktopPick::Kind;
      switch (p.kind) {
        case Kind::Picked:
          finish_pick(app);
          reply.resolve(hex_from_unit(p.red, p.green, p.blue));
          return;
        case Kind::Cancelled:
          finish_pick(app);
          reply.reject(kPickCancelled);
          return;
        case Kind::Unavailable:
          // No picker on this desktop: read what the X server shows.
          pick_with_sampler(app, reply, runtime);
          return;
        case Kind::Failed:
          reply.reject(p.error);
          return;
      }
    });
  });
}

}  // namespace lmx
