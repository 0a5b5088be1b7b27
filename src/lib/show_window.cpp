/*
 * Brings the main window up in a fixed order and turns a close request into a hide. Stored
 * settings decide size, stacking and position, all applied before the window is shown and focused.
 */
#include "lib/show_window.hpp"

#include "lib/host_settings.hpp"
#include "lib/page_loss.hpp"
#include "shell/app.hpp"

namespace lmx {

std::atomic<uint64_t> MAIN_WINDOW_SHOWS{0};

PlacementFacts placement_facts(shell::App& app, const shell::NativeWindow& window) {
  PlacementFacts f;
  f.cursor = app.platform().cursor_position();
  f.monitors = app.platform().monitors();
  f.window_monitor = window.current_monitor();
  // A size or position that cannot be read leaves the default in place.
  if (auto size = window.outer_size()) f.outer_size = *size;
  if (auto pos = window.outer_position()) f.outer_position = *pos;
  return f;
}

void show_main_window(shell::App& app, shell::NativeWindow& window) {
  // Counted before the page check, so even a call that ends in a restart offer cancels a pending
  // delayed hide.
  MAIN_WINDOW_SHOWS.fetch_add(1);
  if (offer_restart_if_page_lost(app, window)) return;
  if (window.is_minimized()) window.unminimize();

  const auto settings = placement_settings(read_settings(app));
  if (auto size = fixed_size(settings)) (void)window.set_size(size->width, size->height);
  (void)window.set_always_on_top(settings.always_on_top);
  if (auto pos = window_position(settings, placement_facts(app, window))) {
    (void)window.set_position(*pos);
  }

  window.show();
  app.emit("window-visible", nullptr);
  window.set_focus();
}

bool hide_on_close_request(shell::App& /*app*/, shell::NativeWindow& window) {
  window.hide();
  return true;
}

}  // namespace lmx
