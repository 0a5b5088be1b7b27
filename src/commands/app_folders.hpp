#pragma once

// Opening the program's own data folders in the file manager.

#include <filesystem>
#include <string>

#include "shell/desktop.hpp"
#include "shell/json.hpp"
#include "shell/result.hpp"

namespace lmx {

inline constexpr const char* kNoDataFolder = "Failed to get app data directory";
inline constexpr const char* kNoLocalDataFolder = "Failed to get app local data directory";

// Opens `folder` with the file manager, making it first when it is not
// there (a failure to make it is ignored). An empty `folder` could not be
// resolved: `unresolved` is the error. The opener's failure is the error text.
shell::Result<shell::Json> open_app_folder(const std::filesystem::path& folder,
                                           const std::string& unresolved, shell::Opener& opener);

}  // namespace lmx
