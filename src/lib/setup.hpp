#pragma once

#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/result.hpp"

namespace lmx {

// The start-up hook: runs once on the event-loop thread when both windows
// exist (hidden).
shell::Result<void> setup_app(shell::App& app);

// The running copy's answer to a second launch.
void on_second_instance(shell::App& app, std::vector<std::string> args, std::string cwd);

}  // namespace lmx
