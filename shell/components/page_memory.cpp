#include "shell/components/page_memory.hpp"

#include <utility>

namespace shell {

PageMemoryComponent::PageMemoryComponent(TrimAfterHide trim_after_hide_ms)
    : trim_after_hide_ms_(std::move(trim_after_hide_ms)) {}

PageMemoryComponent::~PageMemoryComponent() { *alive_ = false; }

void PageMemoryComponent::on_window_event(App& app, NativeWindow& window, WindowEvent event) {
  switch (event) {
    case WindowEvent::PageLoaded:
      schedule(app, window.label(), Reason::Loaded, kAfterLoadMs);
      break;
    case WindowEvent::Hidden: {
      const auto trim = trim_after_hide_ms_ ? trim_after_hide_ms_(app) : std::nullopt;
      schedule(app, window.label(), Reason::Hidden, trim ? *trim + kTrimGraceMs : kAfterHideMs);
      break;
    }
    case WindowEvent::Shown:
      // Released while shown, the memory would be built again at once.
      if (pending_ && reason_ == Reason::Hidden) {
        pending_ = false;
        ++generation_;
      }
      break;
    case WindowEvent::Input:
      touched_ = true;
      break;
    default:
      break;
  }
}

bool PageMemoryComponent::handle(std::string_view op, Invoke& call) {
  if (op != "changed") return false;
  // A hidden window's release is under way or done; the page changed by a
  // hidden window's script is released at the next hide.
  if (call.window != nullptr && call.window->is_visible() &&
      !(pending_ && reason_ == Reason::Hidden)) {
    schedule(*call.app, call.window_label, Reason::Changed, kQuietMs);
  }
  call.reply.resolve(nullptr);
  return true;
}

void PageMemoryComponent::run_with_pending_release(App& app, std::function<void()> work) {
  NativeWindow* window = pending_ ? app.get_window(label_) : nullptr;
  if (pending_) {
    pending_ = false;
    ++generation_;
  }
  if (window == nullptr) {
    work();
    return;
  }
  window->release_page_memory(std::move(work));
}

void PageMemoryComponent::schedule(App& app, const std::string& label, Reason reason,
                                   unsigned delay_ms) {
  pending_ = true;
  touched_ = false;
  reason_ = reason;
  label_ = label;
  const auto generation = ++generation_;
  app.platform().post_delayed(delay_ms, [this, &app, generation, alive = alive_] {
    if (!*alive || !pending_ || generation != generation_) return;
    due(app);
  });
}

void PageMemoryComponent::due(App& app) {
  NativeWindow* window = app.get_window(label_);
  // Someone is working in the shown window: wait for a whole quiet period.
  if (touched_ && reason_ != Reason::Hidden && window != nullptr && window->is_visible()) {
    schedule(app, label_, reason_, kQuietMs);
    return;
  }
  pending_ = false;
  if (window != nullptr) window->release_page_memory({});
}

}  // namespace shell
