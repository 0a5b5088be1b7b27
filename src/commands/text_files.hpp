#pragma once

// Reading and writing whole text files for the page (backup files).

#include <cstddef>
#include <string>

#include "shell/json.hpp"
#include "shell/result.hpp"

namespace lmx {

// The largest file read_text_file reads.
inline constexpr size_t kMaxTextFileBytes = size_t{64} * 1024 * 1024;

// The whole text of the regular file at `path`. Anything but a regular file
// (a folder, a FIFO, a device) is refused without being opened for reading,
// as is a file over `max_bytes` or one that is not valid UTF-8. A byte-order
// mark stays part of the text. Errors: "Failed to read file at {path}: {why}".
shell::Result<shell::Json> read_text_file(const std::string& path,
                                          size_t max_bytes = kMaxTextFileBytes);

// Replaces the file at `path` with `contents` atomically: written beside it,
// flushed and renamed over it, so a failure leaves the old file whole.
// Missing folders are not created; a new file is readable by others as the
// umask allows, a replaced one keeps its permissions. Errors: "Failed to
// create file at {path}: {why}" and "Failed to write to file at {path}: {why}".
shell::Result<shell::Json> save_text_file(const std::string& path, const std::string& contents);

}  // namespace lmx
