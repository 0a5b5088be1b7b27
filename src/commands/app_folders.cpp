/*
 * Makes a folder when needed and hands it to the file manager, answering null or an error text.
 */
#include "commands/app_folders.hpp"

#include <system_error>

namespace lmx {

namespace fs = std::filesystem;

shell::Result<shell::Json> open_app_folder(const fs::path& folder, const std::string& unresolved,
                                           shell::Opener& opener) {
  if (folder.empty()) return shell::err(unresolved);
  std::error_code ec;
  // symlink_status doesn't follow links, so a dangling link counts as present.
  if (!fs::exists(fs::symlink_status(folder, ec))) fs::create_directories(folder, ec);
  if (auto opened = opener.open_path(folder.string()); !opened) {
    return shell::err(opened.error());
  }
  return shell::Json(nullptr);
}

}  // namespace lmx
