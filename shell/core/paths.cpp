/*
 * Derives an application's config and data folders from the environment, without touching the
 * disk.
 */
#include "shell/paths.hpp"

#include <cstdlib>

namespace shell {
namespace {

// Gives an empty path when neither the variable nor HOME is absolute.
std::filesystem::path env_dir(const char* name, const char* home_relative) {
  const char* v = std::getenv(name);
  if (v != nullptr && v[0] == '/') return v;  // relative values are ignored, as XDG says
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  return std::filesystem::path(home) / home_relative;
}

}  // namespace

// With only HOME=/home/u set, `app` gives /home/u/.config/app and /home/u/.local/share/app.
Result<Paths> resolve_paths(const std::string& identifier) {
  auto config = env_dir("XDG_CONFIG_HOME", ".config");
  auto data = env_dir("XDG_DATA_HOME", ".local/share");
  if (config.empty() || data.empty()) return err("no home folder is known");
  return Paths{config / identifier, data / identifier};
}

}  // namespace shell
