#pragma once

#include <string>

#include "shell/json.hpp"
#include "shell/result.hpp"

namespace shell {
struct AppConfig;
class App;
class NativeWindow;
}  // namespace shell

namespace lmx {

// Replaces the global shortcut: every earlier one is released first; the
// empty string leaves none.
shell::Result<shell::Json> update_global_shortcut(shell::App& app, const std::string& shortcut);

shell::Result<shell::Json> set_always_on_top(shell::NativeWindow& window, bool always_on_top);

// Logical pixels, within what a user can work with in that window (see
// shell::check_window_size).
shell::Result<shell::Json> set_window_size(const shell::AppConfig& config,
                                           shell::NativeWindow& window, double width,
                                           double height);

// The executable name of the program in front, or null.
shell::Json active_process_name(shell::App& app);

// Measures the program's processes and empties their working sets from
// 80 MiB on. Always null.
shell::Json trim_working_set();

}  // namespace lmx
