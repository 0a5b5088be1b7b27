/*
 * Ends the program through rounds of finishing the stores' writes. A user's request and a session
 * query both enter finish, whose result arrives in finished and leads to an exit, a released hold
 * or a question. session_ending and display_lost set ending_, which turns the asking path off for
 * good and lets unsaved data be written aside instead. The rounds share round_, so that delayed
 * callbacks, which are not cancelled here, can tell that they are out of date.
 */
#include "lib/quit.hpp"

#include "shell/components/store.hpp"
#include "shell/log.hpp"

namespace lmx {

namespace {

bool unsaved(shell::StoreComponent& stores) { return stores.writing() || stores.unsaved(); }

}  // namespace

shell::Result<void> QuitComponent::init(shell::App& app) {
  app_ = &app;
  shell::SessionEndHandlers handlers;
  // The handlers capture this component, so it has to outlive the platform's use of them.
  handlers.query_end = [this] { session_query(); };
  handlers.ending = [this] { session_ending(); };
  handlers.display_lost = [this] { display_lost(); };
  app.platform().watch_session_end(handlers);
  return {};
}

void QuitComponent::request() { finish(false); }

void QuitComponent::finish(bool at_session_end) {
  // busy_ covers the whole round including an open question, while waiting_ covers only the
  // writes.
  if (busy_ || ending_ || app_ == nullptr) return;
  auto* stores = app_->component<shell::StoreComponent>();
  if (stores == nullptr) return app_->exit(0);
  busy_ = true;
  waiting_ = true;
  at_session_end_ = at_session_end;
  const uint64_t round = ++round_;
  app_->platform().post_delayed(kNoticeAfterMs, [this, round] {
    // Without the round check an old timer could show the notice too early: round 1 fails at 200
    // ms, a retry starts round 2 at 600 ms, and round 1's timer fires at 1000 ms while waiting_ is
    // true again.
    if (!waiting_ || round != round_) return;
    shell::log_out("Quit: waiting for the stored data to reach the disk");
    close_notice_ =
        app_->platform().dialogs().notice(nullptr, {"Lumarix", "Saving changes before quitting...",
                                                    shell::MessageDialogOptions::Kind::Info,
                                                    shell::MessageDialogOptions::Buttons::Ok});
  });
  stores->finish_writes([this](const std::optional<std::string>& error) { finished(error); });
}

void QuitComponent::finished(const std::optional<std::string>& error) {
  waiting_ = false;
  if (close_notice_) {
    close_notice_();
    close_notice_ = nullptr;
  }
  // The notice is closed by now; from here the session's end decides when to exit.
  if (ending_) return;
  if (!error) {
    busy_ = false;
    // At a session's end the desktop ends the program once it may.
    if (at_session_end_) return release_hold();
    return app_->exit(0);
  }
  ask(*error);
}

void QuitComponent::ask(const std::string& error) {
  shell::log_err("Quit: changes are not saved: " + error);
  const shell::MessageDialogOptions question{"Lumarix", "Changes are not saved: " + error,
                                             shell::MessageDialogOptions::Kind::Warning,
                                             shell::MessageDialogOptions::Buttons::Ok};
  app_->platform().dialogs().choose(nullptr, question, {"Try Again", "Quit Anyway", "Cancel"},
                                    [this](size_t chosen) {
                                      // Cleared before the retry below, since finish returns at
                                      // once while busy_ is set.
                                      busy_ = false;
                                      if (ending_) return;
                                      if (chosen == 0) {
                                        finish(at_session_end_);
                                      } else if (chosen == 1) {
                                        shell::log_err("Quit: ending without saving the changes");
                                        release_hold();
                                        app_->exit(0);
                                      }
                                      // Cancel: a held logout stays held
                                      // until the changes are stored.
                                    });
}

void QuitComponent::session_query() {
  auto* stores = app_->component<shell::StoreComponent>();
  if (stores == nullptr || ending_ || !unsaved(*stores)) return;
  // Held before the desktop hears the answer, where it allows that.
  if (!holding_ && app_->platform().hold_session_end(kHoldReason)) {
    holding_ = true;
    // Catches changes that get stored outside a round, for instance after the user chose Cancel.
    app_->platform().post_delayed(kHoldCheckMs, [this] { check_hold(); });
  }
  finish(true);
}

void QuitComponent::release_hold() {
  if (!holding_) return;
  holding_ = false;
  app_->platform().release_session_end();
}

void QuitComponent::check_hold() {
  if (!holding_ || ending_) return;
  auto* stores = app_->component<shell::StoreComponent>();
  // While a round is busy its own outcome settles the hold, so this only looks again later.
  if (!busy_ && stores != nullptr && !unsaved(*stores)) return release_hold();
  app_->platform().post_delayed(kHoldCheckMs, [this] { check_hold(); });
}

void QuitComponent::session_ending() {
  if (ending_) return;
  // Set before anything else, so that an answer to a question still open has no effect.
  ending_ = true;
  auto* stores = app_->component<shell::StoreComponent>();
  if (stores == nullptr || !unsaved(*stores)) return app_->exit(0);
  // Writes under way may still reach their files in a moment.
  const uint64_t round = ++round_;
  // The timer and the writes' completion race; whichever comes first raises round_, which makes
  // the other return without a second copy or exit.
  app_->platform().post_delayed(kEndingWaitMs, [this, round] {
    if (round != round_) return;
    ++round_;
    write_aside();
    app_->exit(0);
  });
  stores->finish_writes([this, round](const std::optional<std::string>& error) {
    if (round != round_) return;
    ++round_;
    // Reached in time, so copies are needed only if the writes failed.
    if (error) write_aside();
    app_->exit(0);
  });
}

void QuitComponent::display_lost() {
  ending_ = true;
  // Written at once, as no later callback can be counted on.
  write_aside();
}

void QuitComponent::write_aside() {
  auto* stores = app_->component<shell::StoreComponent>();
  if (stores == nullptr) return;
  (void)stores->write_unsaved_copies(app_->paths().local_data);
}

}  // namespace lmx
