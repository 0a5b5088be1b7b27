/*
 * Takes the program from launch to a usable state and answers a later launch of a second copy. The
 * settings are read once at start and settle two things: whether the autostart entry is renewed
 * and whether the main window appears at once. The tray is built after the window step. A renewal
 * that fails is only logged, and the hook still reports success.
 */
#include "lib/setup.hpp"

#include <algorithm>

#include "lib/host_settings.hpp"
#include "lib/show_window.hpp"
#include "lib/unsaved_copies.hpp"
#include "shell/components/global_shortcut.hpp"
#include "shell/log.hpp"

namespace lmx {

namespace {

bool has_hidden_arg(const std::vector<std::string>& args) {
  for (const auto& a : args) {
    if (a == "-m" || a == "--hidden" || a == "--minimized") return true;
  }
  return false;
}

}  // namespace

bool starts_hidden(const std::optional<shell::Json>& settings,
                   const std::vector<std::string>& args) {
  // The restart argument is checked first because it outranks both the setting and the hidden
  // arguments: "--hidden" together with "--restarted" gives false, so the window is shown.
  if (std::find(args.begin(), args.end(), kRestartedArg) != args.end()) return false;
  return setting_is_false(settings, "showWindowOnStartup") || has_hidden_arg(args);
}

shell::Result<void> setup_app_with(shell::App& app, const TrayDeps& tray) {
  const auto settings = read_settings(app);

  if (setting_is_true(settings, "autostart")) {
    auto* autostart = app.component<shell::AutostartComponent>();
    // A missing component is turned into an error result, so it takes the same logged path as a
    // failed renewal.
    auto r = autostart != nullptr
                 ? autostart->renew()
                 : shell::Result<bool>(shell::err("start at login is not available"));
    if (!r) {
      shell::log_err("Failed to sync autostart registry path: " + r.error());
    } else if (*r) {
      shell::log_out("Autostart registry path synced to current exe");
    } else {
      // The page reads the entry as off and stores the setting so.
      shell::log_out("Autostart entry switched off in the desktop's settings: left as it is");
    }
  }

  if (shell::NativeWindow* window = app.get_window("main")) {
    (void)window->set_decorations(false);
    if (!starts_hidden(settings, app.args())) {
      show_main_window(app, *window);
      shell::log_out("Main window shown on startup");
    } else {
      shell::log_out("Started in background/hidden mode");
    }
  }

  build_tray(app, tray);
  tell_unsaved_copies(app);
  return {};
}

// Takes the launch's arguments and folder over and releases them unused.
void on_second_instance(
    shell::App& app,
    std::vector<std::string> /*args*/,  // NOLINT(performance-unnecessary-value-param)
    std::string /*cwd*/) {              // NOLINT(performance-unnecessary-value-param)
  shell::NativeWindow* window = app.get_window("main");
  // Without a main window the launch is dropped: nothing is shown and the page gets no
  // "already-running" event.
  if (window == nullptr) return;
  show_main_window(app, *window);
  app.emit("already-running", nullptr);
}

}  // namespace lmx
