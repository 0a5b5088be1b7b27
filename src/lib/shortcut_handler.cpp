/*
 * Turns presses and releases of the global shortcut into showing or hiding the main window. The
 * handler gathers facts from the window, the desktop and the settings, hands them to a state step
 * that touches neither desktop nor window, and then carries out the action returned. One flag,
 * kept by the caller and guarded by its mutex, links a press to the release that follows it.
 */
#include "lib/shortcut_handler.hpp"

#include <unistd.h>

#include "lib/host_settings.hpp"
#include "lib/placement.hpp"
#include "lib/show_window.hpp"
#include "process_info/processes.hpp"
#include "shell/app.hpp"

namespace lmx {

ProcessIdentity ProcessIdentity::system() {
  ProcessIdentity id;
  const ProcFs fs;
  id.own_pid = static_cast<int32_t>(::getpid());
  id.own_name = own_executable_name(fs);
  // The lambda holds its own copy of the /proc reader, so it stays usable after this function
  // returns.
  id.name_of = [fs](int32_t pid) { return process_executable_name(fs, pid); };
  return id;
}

namespace {

std::optional<std::string> name_of(const ProcessIdentity& identity, std::optional<int32_t> pid) {
  // A missing or non-positive process id, an unset lookup and an empty name all end as "no name",
  // so callers have one case to handle.
  if (!pid || *pid <= 0 || !identity.name_of) return std::nullopt;
  auto name = identity.name_of(*pid);
  if (!name || name->empty()) return std::nullopt;
  return name;
}

}  // namespace

std::optional<std::string> get_active_process_name(shell::App& app,
                                                   const ProcessIdentity& identity) {
  return name_of(identity, app.platform().foreground_process_id());
}

bool counts_as_in_front(bool always_on_top, const std::string& display_target,
                        const std::optional<shell::Monitor>& cursor_monitor,
                        const std::optional<shell::Monitor>& window_monitor) {
  if (!always_on_top) return false;
  if (display_target == "previous") return true;
  // An unknown monitor counts as the same one, so the press leaves the window alone and the
  // release can hide it.
  if (!cursor_monitor || !window_monitor) return true;
  return cursor_monitor->rect == window_monitor->rect;
}

// From a hidden window, the first press gives Show and sets the flag, and its release clears the
// flag and gives None. With the window now in front, the next press gives None and its release
// gives Hide. A shown window behind others is brought forward by the press instead, and that
// release keeps it.
ShortcutAction shortcut_step(bool window_shown, bool in_front, shell::HotkeyState event,
                             bool& shown_by_press) {
  const bool press = event == shell::HotkeyState::Pressed;
  if (press) {
    if (window_shown && in_front) {
      shown_by_press = false;
      return ShortcutAction::None;
    }
    shown_by_press = true;
    return ShortcutAction::Show;
  }
  // The window went away between press and release. The flag is cleared so that it cannot swallow
  // a later release.
  if (!window_shown) {
    shown_by_press = false;
    return ShortcutAction::None;
  }
  if (shown_by_press) {
    shown_by_press = false;
    return ShortcutAction::None;
  }
  return ShortcutAction::Hide;
}

void handle_global_shortcut(shell::App& app, shell::HotkeyState event, ShownByPress& shown_by_press,
                            const ProcessIdentity& identity) {
  shell::NativeWindow* window = app.get_window("main");
  if (window == nullptr) return;

  const bool shown = window->is_visible() && !window->is_minimized();

  // This program is in front when the window in front is its own (by
  // process id, then by executable name); without names, when the main
  // window has the focus. Only a press needs to know: a release hides or
  // keeps the window whoever is in front, and asking the display then
  // would wait for the window manager, which holds the display while it
  // maps the window that the press has just shown.
  std::optional<std::string> foreground;
  bool own_in_front = false;
  if (event == shell::HotkeyState::Pressed) {
    const auto pid = app.platform().foreground_process_id();
    foreground = name_of(identity, pid);
    if (pid && *pid == identity.own_pid) {
      own_in_front = true;
    } else if (foreground && identity.own_name) {
      // Comparing names lets a window of another process with the same executable name count as
      // this program's own.
      own_in_front = *foreground == *identity.own_name;
    } else {
      own_in_front = window->is_focused();
    }
  }

  // Held through the step and its action, so the handler must not be entered again on the same
  // thread from within them.
  const std::lock_guard lock(shown_by_press.mutex);

  bool in_front = own_in_front;
  if (shown && !own_in_front && event == shell::HotkeyState::Pressed) {
    const auto settings = read_settings(app);
    const bool on_top = setting_is_true(settings, "alwaysOnTop");
    const std::string target = setting_text(settings, "displayTarget", "mouse");
    std::optional<shell::Monitor> cursor_monitor;
    std::optional<shell::Monitor> window_monitor;
    // Monitors are looked up only when they can change the answer: without always-on-top it is
    // false, and with the target "previous" it is true.
    if (on_top && target != "previous") {
      if (auto cursor = app.platform().cursor_position()) {
        cursor_monitor = monitor_at(app.platform().monitors(), *cursor);
      }
      window_monitor = window->current_monitor();
    }
    in_front = counts_as_in_front(on_top, target, cursor_monitor, window_monitor);
  }

  switch (shortcut_step(shown, in_front, event, shown_by_press.value)) {
    case ShortcutAction::None:
      break;
    case ShortcutAction::Show:
      // Sent before the window is shown, and only when another program was in front and its name
      // is known.
      if (!own_in_front && foreground) app.emit("shortcut-activated", shell::Json(*foreground));
      show_main_window(app, *window);
      break;
    case ShortcutAction::Hide:
      app.emit("window-hidden", nullptr);
      window->hide();
      break;
  }
}

void handle_global_shortcut(shell::App& app, shell::HotkeyState event,
                            ShownByPress& shown_by_press) {
  handle_global_shortcut(app, event, shown_by_press, ProcessIdentity::system());
}

}  // namespace lmx
