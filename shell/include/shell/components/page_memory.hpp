#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/app.hpp"

namespace shell {

// Decides when the pages' web engine is asked to give memory back
// (NativeWindow::release_page_memory):
// - a while after a page has loaded (its first render is the largest change
//   it makes);
// - a while after a window was hidden, when nobody is looking and the cost
//   of building things again falls on the next show; a window shown again
//   before its release cancels it;
// - a while after a page said it made a large change (operation "changed":
//   many widgets added or removed at once, another profile shown), which
//   leaves the old document's objects and caches behind while the window
//   stays shown.
// A release holds the page for up to a few hundred milliseconds, so one due
// while its window is shown waits until nobody has touched the window for a
// whole quiet period. All windows share one web process, so one release at
// a time serves them all: a later reason moves the pending release, never
// doubles it.
//
// Every wake-up of a hidden web process costs a burst of work in the engine
// and its allocators, so the release after a hide joins other work due
// then: when the program trims its working set some time after a hide, the
// release waits for that trim and runs just before it
// (run_with_pending_release); only if the trim does not come does the
// release run on its own a little later.
class PageMemoryComponent final : public Component {
 public:
  static constexpr unsigned kAfterLoadMs = 5000;
  static constexpr unsigned kAfterHideMs = 5000;
  static constexpr unsigned kQuietMs = 5000;
  // How long past the trim's time the release waits for the trim.
  static constexpr unsigned kTrimGraceMs = 5000;

  // `trim_after_hide_ms` answers, at a hide, how long after it the working
  // set will be trimmed, or nothing when no trim follows a hide.
  using TrimAfterHide = std::function<std::optional<unsigned>(App&)>;

  PageMemoryComponent() = default;
  explicit PageMemoryComponent(TrimAfterHide trim_after_hide_ms);
  ~PageMemoryComponent() override;
  PageMemoryComponent(const PageMemoryComponent&) = delete;
  PageMemoryComponent& operator=(const PageMemoryComponent&) = delete;

  [[nodiscard]] std::string_view name() const override { return "page-memory"; }
  void on_window_event(App& app, NativeWindow& window, WindowEvent event) override;
  bool handle(std::string_view op, Invoke& call) override;

  // Runs `work` after the pending release, which then runs at once (its
  // timer no longer does); runs `work` at once when no release is pending.
  void run_with_pending_release(App& app, std::function<void()> work);

 private:
  enum class Reason { Loaded, Hidden, Changed };
  void schedule(App& app, const std::string& label, Reason reason, unsigned delay_ms);
  void due(App& app);

  TrimAfterHide trim_after_hide_ms_;
  // Whether this component still exists when a delayed release comes due.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  unsigned long long generation_ = 0;  // of the pending release; a new one moves it
  bool pending_ = false;
  bool touched_ = false;  // input in a shown window since the pending release was timed
  Reason reason_ = Reason::Loaded;
  std::string label_;  // the window whose event the pending release follows
};

}  // namespace shell
