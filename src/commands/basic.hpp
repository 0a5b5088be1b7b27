#pragma once

#include <string>

namespace lmx {

// True when `path` names an existing directory (a link to one counts).
bool is_directory(const std::string& path);

std::string greet(const std::string& name);

}  // namespace lmx
