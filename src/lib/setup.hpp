#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/tray.hpp"
#include "shell/app.hpp"
#include "shell/json.hpp"
#include "shell/result.hpp"

namespace lmx {

// The start-up hook: runs once on the event-loop thread when both windows
// exist (hidden), with the tray's dependencies.
shell::Result<void> setup_app_with(shell::App& app, const TrayDeps& tray);

// The argument the program starts itself again with when the user asked
// for a restart (to show a window that stopped working): the window is
// shown at that start, whatever the settings say.
inline constexpr const char* kRestartedArg = "--restarted";

// True when the main window stays hidden at start: `showWindowOnStartup`
// is the boolean false, or an argument (the program's path included) is
// exactly "-m", "--hidden" or "--minimized"; never in a restart.
bool starts_hidden(const std::optional<shell::Json>& settings,
                   const std::vector<std::string>& args);

// The running copy's answer to a second launch.
void on_second_instance(shell::App& app, std::vector<std::string> args, std::string cwd);

}  // namespace lmx
