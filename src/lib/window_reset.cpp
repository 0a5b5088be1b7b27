#include "lib/window_reset.hpp"

#include "lib/host_settings.hpp"
#include "lib/page_loss.hpp"
#include "lib/show_window.hpp"
#include "shell/app.hpp"
#include "shell/components/store.hpp"

namespace lmx {

void reset_main_window(shell::App& app) {
  shell::MessageDialogOptions o;
  o.title = kResetTitle;
  o.message = kResetQuestion;
  o.kind = shell::MessageDialogOptions::Kind::Question;
  o.buttons = shell::MessageDialogOptions::Buttons::YesNo;
  app.platform().dialogs().message(nullptr, o, [&app](bool ok) {
    if (ok) apply_window_reset(app);
  });
}

void apply_window_reset(shell::App& app) {
  shell::NativeWindow* window = app.get_window("main");
  if (window == nullptr) return;
  MAIN_WINDOW_SHOWS.fetch_add(1);
  if (offer_restart_if_page_lost(app, *window)) return;
  (void)window->set_size(540, 960);
  window->center();
  window->unminimize();
  window->show();
  window->set_focus();

  // Read, change and write on the main loop, so a change the page made
  // while the question was open is kept.
  if (auto* stores = app.component<shell::StoreComponent>()) {
    if (auto store = stores->open(kStoreFile)) {
      auto settings = (*store)->get(kSettingsKey);
      if (settings && settings->is_object()) {
        (*settings)["displayPosition"] = "previous";
        (*settings)["displayOffsetX"] = 0.0;
        (*settings)["displayOffsetY"] = 0.0;
        (*settings)["displayTarget"] = "mouse";
        (*settings)["windowSize"] = "previous";
        // A store too full to take the record keeps its old one.
        if ((*store)->set(kSettingsKey, std::move(*settings))) stores->write(*store);
      }
    }
  }
  app.emit("window-reset", nullptr);
}

}  // namespace lmx
