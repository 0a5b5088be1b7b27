#pragma once

// JSON text in and out of the shell, safe for any input: texts that are not
// UTF-8 are written with replacement characters instead of throwing, and
// documents nested deeper than the shell accepts are refused before they
// are parsed (copying, comparing and writing a JSON value recurse once per
// level).

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/json.hpp"
#include "shell/text.hpp"  // lossy_utf8

namespace shell {

// The deepest nesting of arrays and objects the shell accepts in a page
// call's arguments and in the files it reads; far beyond what any record
// of the program uses.
inline constexpr size_t kMaxJsonDepth = 128;

// The largest JSON file the shell reads, and so the largest it writes: a
// file it would not read back is never written.
inline constexpr size_t kMaxJsonFileBytes = size_t{64} << 20;

// The largest page call the shell parses. The largest call a page needs
// sets a store value as large as a whole file: the value's JSON text
// travels as a string inside the call's own JSON text, where escaping can
// at most double it (one backslash before each quote or backslash; the
// text holds no other character that needs one), with room for the rest
// of the call.
inline constexpr size_t kMaxBridgeMessageBytes = 2 * kMaxJsonFileBytes + (size_t{1} << 20);

// The JSON text of `value` (compact, or indented by `indent`); strings
// that are not UTF-8 are written lossily. Never throws.
std::string json_text(const Json& value, int indent = -1);

// The deepest nesting of arrays and objects in the JSON text `text`,
// counted without parsing (brackets inside strings do not count).
size_t json_text_depth(std::string_view text);

// Whether `value` nests arrays and objects deeper than `max_depth`; a
// scalar has depth 0. Walks the value without recursion.
bool nested_deeper_than(const Json& value, size_t max_depth);

// Parses `text` as JSON, refusing documents nested deeper than
// `max_depth`. Gives a discarded value for invalid or too deep text and
// sets `too_deep` for the latter.
Json parse_json_bounded(std::string_view text, size_t max_depth, bool* too_deep = nullptr);

// Whether `text` is one valid JSON document nested no deeper than
// `max_depth`, without building its value; sets `too_deep` when it is not
// for that reason.
bool json_text_valid(std::string_view text, size_t max_depth, bool* too_deep = nullptr);

// Lone UTF-16 surrogates (one half of a pair without the other) have no
// UTF-8 form, and a JSON text that escapes one is refused by both parsers.
// The page writes such escapes (its strings may hold lone surrogates), so
// the shell reads them as the page is told to write them: as U+FFFD.
//
// Whether `text` has any escape of a surrogate: the quick test before a
// text is copied to be repaired.
bool escapes_surrogate(std::string_view text);
// Rewrites every escape of a lone surrogate in the JSON text `text` as
// \ufffd, an escape of the same length (offsets into the text hold);
// escaped pairs stay as they are. Returns how many it rewrote.
size_t replace_lone_surrogate_escapes(std::string& text);

}  // namespace shell
