#include "shell/components/page_memory.hpp"

namespace shell {

PageMemoryComponent::~PageMemoryComponent() { *alive_ = false; }

void PageMemoryComponent::on_window_event(App& app, NativeWindow& window, WindowEvent event) {
  switch (event) {
    case WindowEvent::PageLoaded:
      schedule(app, window.label(), Reason::Loaded, kAfterLoadMs);
      break;
    case WindowEvent::Hidden:
      schedule(app, window.label(), Reason::Hidden, kAfterHideMs);
      break;
    case WindowEvent::Shown:
      // Released while shown, the memory would be built again at once.
      if (pending_ && reason_ == Reason::Hidden) {
        pending_ = false;
        ++generation_;
      }
      break;
    default:
      break;
  }
}

void PageMemoryComponent::schedule(App& app, const std::string& label, Reason reason,
                                   unsigned delay_ms) {
  pending_ = true;
  reason_ = reason;
  const auto generation = ++generation_;
  app.platform().post_delayed(delay_ms, [this, &app, label, generation, alive = alive_] {
    if (!*alive || !pending_ || generation != generation_) return;
    pending_ = false;
    if (NativeWindow* window = app.get_window(label)) window->release_page_memory();
  });
}

}  // namespace shell
