// The single-instance hand-over: any line decodes or is refused, and what
// decodes goes over again unchanged.

#include <cstdint>
#include <string>

#include "shell/components/single_instance.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const auto launch = shell::decode_second_launch(line);
  if (!launch) return 0;
  const auto again = shell::decode_second_launch(shell::encode_second_launch(*launch));
  if (!again || again->args != launch->args || again->cwd != launch->cwd) __builtin_trap();
  return 0;
}
