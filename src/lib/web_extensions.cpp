/*
 * Locates the web process extensions by trying fixed places relative to the executable's folder;
 * the first existing directory wins.
 */
#include "lib/web_extensions.hpp"

#include <system_error>

#include "build_settings.hpp"

namespace lmx {

std::string find_web_extensions_dir(const std::filesystem::path& exe_dir) {
  for (const char* relative : {kWebExtensionsFromBinDir, kWebExtensionsInBuildTree}) {
    const auto dir = (exe_dir / relative).lexically_normal();
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return dir.string();
  }
  return {};
}

std::string web_extensions_dir() {
  std::error_code ec;
  // The link names the running executable whatever the working directory or argv[0].
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return find_web_extensions_dir(exe.parent_path());
}

}  // namespace lmx
