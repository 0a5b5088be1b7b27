#pragma once

#include <string_view>

namespace shell {

// Log lines of the program: one line each, with the program's prefix, to
// standard output or standard error. Safe from any thread.
void set_log_prefix(std::string_view prefix);
void log_out(std::string_view line);
void log_err(std::string_view line);

}  // namespace shell
