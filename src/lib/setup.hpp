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

// True when the main window stays hidden at start: `showWindowOnStartup`
// is the boolean false, or an argument (the program's path included) is
// exactly "-m", "--hidden" or "--minimized".
bool starts_hidden(const std::optional<shell::Json>& settings,
                   const std::vector<std::string>& args);

// The running copy's answer to a second launch.
void on_second_instance(shell::App& app, std::vector<std::string> args, std::string cwd);

}  // namespace lmx
