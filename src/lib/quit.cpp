#include "lib/quit.hpp"

#include "shell/components/store.hpp"
#include "shell/log.hpp"

namespace lmx {

shell::Result<void> QuitComponent::init(shell::App& app) {
  app_ = &app;
  return {};
}

void QuitComponent::request() {
  if (busy_ || app_ == nullptr) return;
  auto* stores = app_->component<shell::StoreComponent>();
  if (stores == nullptr) return app_->exit(0);
  busy_ = true;
  waiting_ = true;
  const uint64_t round = ++round_;
  app_->platform().post_delayed(kNoticeAfterMs, [this, round] {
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
  if (!error) return app_->exit(0);
  ask(*error);
}

void QuitComponent::ask(const std::string& error) {
  shell::log_err("Quit: changes are not saved: " + error);
  const shell::MessageDialogOptions question{"Lumarix", "Changes are not saved: " + error,
                                             shell::MessageDialogOptions::Kind::Warning,
                                             shell::MessageDialogOptions::Buttons::Ok};
  app_->platform().dialogs().choose(nullptr, question, {"Try Again", "Quit Anyway", "Cancel"},
                                    [this](size_t chosen) {
                                      busy_ = false;
                                      if (chosen == 0) {
                                        request();
                                      } else if (chosen == 1) {
                                        shell::log_err("Quit: ending without saving the changes");
                                        app_->exit(0);
                                      }
                                    });
}

}  // namespace lmx
