#pragma once

// The global shortcut's handler: a press brings the main window up (or
// forward), the release that ends a showing press keeps it, and the
// release of any other press while it is shown hides it.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "shell/desktop.hpp"
#include "shell/geometry.hpp"

namespace shell {
class App;
}

namespace lmx {

// True while the last press showed the window, so the release that
// follows must not hide it. Shared between start-up and the handler only.
struct ShownByPress {
  std::mutex mutex;
  bool value = false;
};

// Who this program is, and how a process's name is found.
struct ProcessIdentity {
  int32_t own_pid = 0;
  std::optional<std::string> own_name;  // the executable's file name
  std::function<std::optional<std::string>(int32_t pid)> name_of;

  // The live system, read from /proc.
  static ProcessIdentity system();
};

// The executable name of the process that owns the window in front; none
// when it cannot be told.
std::optional<std::string> get_active_process_name(shell::App& app,
                                                   const ProcessIdentity& identity);

// Whether a shown window that is not in front still counts as in front for
// a press: only with always-on-top, when the target is "previous" or the
// cursor's monitor and the window's are the same (or either is unknown).
bool counts_as_in_front(bool always_on_top, const std::string& display_target,
                        const std::optional<shell::Monitor>& cursor_monitor,
                        const std::optional<shell::Monitor>& window_monitor);

enum class ShortcutAction { None, Show, Hide };

// One step of the handler's state machine; updates `shown_by_press`.
ShortcutAction shortcut_step(bool window_shown, bool in_front, shell::HotkeyState event,
                             bool& shown_by_press);

// Handles one press or release of the global shortcut.
void handle_global_shortcut(shell::App& app, shell::HotkeyState event, ShownByPress& shown_by_press,
                            const ProcessIdentity& identity);
void handle_global_shortcut(shell::App& app, shell::HotkeyState event,
                            ShownByPress& shown_by_press);

}  // namespace lmx
