#pragma once

#include <string>
#include <string_view>

namespace shell {

// `bytes` as valid UTF-8: every byte sequence that is not well-formed UTF-8
// (overlong forms, surrogates, code points past U+10FFFF, cut sequences)
// becomes U+FFFD. Text from outside the program goes through this before it
// reaches JSON.
std::string lossy_utf8(std::string_view bytes);

// Whether `bytes` is well-formed UTF-8 throughout (by the same rules).
bool is_valid_utf8(std::string_view bytes);

}  // namespace shell
