#pragma once

// What the user is told when the window's page died with its web process:
// the page loaded again hears of it and shows a notice; a page that cannot
// be loaded again is told in a native message, and showing the window then
// offers to start the program again.

#include <string>

#include "shell/app.hpp"

namespace lmx {

// The event the page loaded again hears, with {reason: "crashed" or
// "memory", inARow: losses in a row}.
inline constexpr const char* kPageReloadedEvent = "page-reloaded";
inline constexpr const char* kMainWindow = "main";
inline constexpr const char* kPageLostTitle = "Lumarix - Error";
inline constexpr const char* kRestartTitle = "Lumarix - Restart";

// Tells of the losses of the main window's page.
class PageLossComponent final : public shell::Component {
 public:
  [[nodiscard]] std::string_view name() const override { return "page-loss"; }
  void on_page_lost(shell::App& app, shell::NativeWindow& window,
                    const shell::PageLoss& loss) override;

  // Asks whether to start the program again (once while the question is
  // open); yes restarts it.
  void offer_restart(shell::App& app);

 private:
  bool asking_ = false;
};

// Where the window's page is given up on: offers a restart instead of
// showing an empty window, and says so (true).
bool offer_restart_if_page_lost(shell::App& app, const shell::NativeWindow& window);

// The message that says the window's page is not loaded again.
std::string page_lost_message(const shell::PageLoss& loss);

}  // namespace lmx
