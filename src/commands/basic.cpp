/*
 * Two small stateless helpers: a directory test that turns file system errors into false, and a
 * greeting.
 */
#include "commands/basic.hpp"

#include <filesystem>
#include <system_error>

namespace lmx {

bool is_directory(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

std::string greet(const std::string& name) {
  return "Hello, " + name + "! You've been greeted from the host.";
}

}  // namespace lmx
