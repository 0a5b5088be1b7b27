#include "lib/page_loss.hpp"

namespace lmx {

std::string page_lost_message(const shell::PageLoss& loss) {
  const char* why = loss.reason == shell::PageLossReason::MemoryLimit ? "went over its memory limit"
                                                                      : "stopped unexpectedly";
  return std::string("The Lumarix window stopped working: its content ") + why + " " +
         std::to_string(shell::PageRecovery::kMostSilentLosses) +
         " times in a row, each time before it could start, and it is not loaded again.\n\n"
         "Show the window again (from the tray icon or with the shortcut) to restart Lumarix. "
         "Changes that were saved are kept.";
}

void PageLossComponent::on_page_lost(shell::App& app, shell::NativeWindow& window,
                                     const shell::PageLoss& loss) {
  // The colour picker's bubble shares the main window's web process and
  // comes back with it; the user hears of the main window alone.
  if (window.label() != kMainWindow) return;
  if (loss.reloading) {
    // Told once the page loaded again listens: what was typed in an open
    // dialog went with the page.
    app.emit_when_listened(
        window.label(), kPageReloadedEvent,
        shell::Json{
            {"reason", loss.reason == shell::PageLossReason::MemoryLimit ? "memory" : "crashed"},
            {"inARow", loss.in_a_row}});
    return;
  }
  // An empty window is of no use: it goes, and the message says why.
  window.hide();
  shell::MessageDialogOptions o;
  o.title = kPageLostTitle;
  o.message = page_lost_message(loss);
  o.kind = shell::MessageDialogOptions::Kind::Error;
  app.platform().dialogs().message(nullptr, o, [](bool /*ok*/) {});
}

void PageLossComponent::offer_restart(shell::App& app) {
  if (asking_) return;
  asking_ = true;
  shell::MessageDialogOptions o;
  o.title = kRestartTitle;
  o.message =
      "The Lumarix window stopped working and could not be loaded again.\n\n"
      "Restart Lumarix now? Changes that were saved are kept.";
  o.kind = shell::MessageDialogOptions::Kind::Question;
  o.buttons = shell::MessageDialogOptions::Buttons::YesNo;
  app.platform().dialogs().message(nullptr, o, [this, &app](bool yes) {
    asking_ = false;
    if (yes) app.restart();
  });
}

bool offer_restart_if_page_lost(shell::App& app, const shell::NativeWindow& window) {
  if (!app.page_given_up(window.label())) return false;
  if (auto* c = app.component<PageLossComponent>()) c->offer_restart(app);
  return true;
}

}  // namespace lmx
