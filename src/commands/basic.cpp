#include "commands/basic.hpp"

#include <filesystem>
#include <system_error>

namespace lmx {

std::atomic<bool> DRAG_OUT_ACTIVE{false};

bool is_directory(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

void stop_drag_out_monitor() { DRAG_OUT_ACTIVE.exchange(false); }

std::string greet(const std::string& name) {
  return "Hello, " + name + "! You've been greeted from the host.";
}

}  // namespace lmx
