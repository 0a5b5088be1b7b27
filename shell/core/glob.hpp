#pragma once

#include <string_view>

namespace shell {

// Path patterns: "**" matches any run of characters, "*" any run without
// '/', "?" one character other than '/'.
bool path_matches(std::string_view pattern, std::string_view path);

}  // namespace shell
