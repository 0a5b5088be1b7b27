#pragma once

#include <string>

#include "shell/invoke.hpp"
#include "shell/json.hpp"
#include "shell/result.hpp"

namespace shell {
struct AppConfig;
class App;
class NativeWindow;
}  // namespace shell

namespace lmx {

// Replaces the global shortcut; the empty string leaves none. A text that
// does not parse, or a shortcut the desktop refuses, keeps the one
// registered before. Replies once the desktop has answered.
void update_global_shortcut(shell::App& app, const std::string& shortcut,
                            const shell::Responder& reply);

shell::Result<shell::Json> set_always_on_top(shell::NativeWindow& window, bool always_on_top);

// Logical pixels, within what a user can work with in that window (see
// shell::check_window_size).
shell::Result<shell::Json> set_window_size(const shell::AppConfig& config,
                                           shell::NativeWindow& window, double width,
                                           double height);

// The executable name of the program in front, or null.
shell::Json active_process_name(shell::App& app);

// Measures the program's processes and empties their working sets from
// 80 MiB on; a release of the page's memory that is due after a hide runs
// first, so that the hidden web process wakes once for both. Always null.
shell::Json trim_working_set(shell::App& app);

}  // namespace lmx
