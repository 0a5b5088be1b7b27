#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The URIs of a "text/uri-list": lines separated by CRLF or LF, trimmed,
// without empty lines and "#" comments, in order. A line that is not UTF-8
// names nothing that can be shown or stored: it alone is left out (also in
// the list below).
std::vector<std::string> parse_uri_list(std::string_view text);

// The URIs of an "x-special/gnome-copied-files" offer: a first line "copy"
// or "cut", then one URI a line. Nothing when the first line is neither.
std::vector<std::string> parse_gnome_copied_files(std::string_view text);

// The path that a file: URI names on this machine ("file:///p",
// "file://localhost/p", "file:/p"), percent-decoded. None for any other
// scheme, another host, a query or fragment, a bad escape, or an escaped
// NUL or "/".
std::optional<std::string> local_path_from_uri(std::string_view uri);

// The local paths named by `uris`, in order, as UTF-8 (invalid bytes become
// U+FFFD); URIs that name no local file are left out. A list of dropped or
// copied URIs is a list of files when this is not empty.
std::vector<std::string> local_file_paths(const std::vector<std::string>& uris);

}  // namespace shell
