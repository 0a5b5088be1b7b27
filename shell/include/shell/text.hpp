#pragma once

#include <cstddef>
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

// How much of an outside value a message quotes: a whole path as people
// name them, never the megabytes a page or a file can hand over.
inline constexpr size_t kExcerptBytes = 256;

// `text` for quoting in a message or a log line: lossy UTF-8 (as above) of
// at most `max_bytes` of it; a longer text is cut at a character boundary
// and ends with "…".
std::string text_excerpt(std::string_view text, size_t max_bytes = kExcerptBytes);

// A whole message bounded to about `max_bytes`: a longer one keeps its
// beginning and its end (where the reason usually stands), joined by "…".
std::string bounded_message(std::string_view message, size_t max_bytes);

}  // namespace shell
