// The window-state loader: any text gives usable geometries or none.

#include <cmath>
#include <cstdint>
#include <string_view>

#include "shell/components/core_plugins.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& [label, g] : shell::parse_window_states(text)) {
    if (!(g.width > 0) || !(g.height > 0) || !std::isfinite(g.width) || !std::isfinite(g.height)) {
      __builtin_trap();
    }
  }
  return 0;
}
