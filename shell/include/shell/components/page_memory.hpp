#pragma once

#include <memory>
#include <string>

#include "shell/app.hpp"

namespace shell {

// Decides when the pages' web engine is asked to give memory back
// (NativeWindow::release_page_memory): a while after a page has loaded (its
// first render is the largest change it makes) and a while after a window
// was hidden, when nobody is looking and the cost of building things again
// falls on the next show. A window shown again before its release cancels
// it. All windows share one web process, so one release at a time serves
// them all: a later reason moves the pending release, never doubles it.
class PageMemoryComponent final : public Component {
 public:
  static constexpr unsigned kAfterLoadMs = 5000;
  static constexpr unsigned kAfterHideMs = 5000;

  PageMemoryComponent() = default;
  ~PageMemoryComponent() override;
  PageMemoryComponent(const PageMemoryComponent&) = delete;
  PageMemoryComponent& operator=(const PageMemoryComponent&) = delete;

  [[nodiscard]] std::string_view name() const override { return "page-memory"; }
  void on_window_event(App& app, NativeWindow& window, WindowEvent event) override;

 private:
  enum class Reason { Loaded, Hidden };
  void schedule(App& app, const std::string& label, Reason reason, unsigned delay_ms);

  // Whether this component still exists when a delayed release comes due.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  unsigned long long generation_ = 0;  // of the pending release; a new one moves it
  bool pending_ = false;
  Reason reason_ = Reason::Loaded;
};

}  // namespace shell
