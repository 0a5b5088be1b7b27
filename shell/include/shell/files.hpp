#pragma once

// Reading the shell's own files safely: only regular files are read, up to a
// size limit, and opening never waits (a FIFO or a device in a file's place
// would otherwise block the main loop or feed it without end).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "shell/result.hpp"

namespace shell {

// The whole content of the regular file at `path` (links followed); none
// when nothing is there. Fails for anything but a regular file, for a file
// larger than `max_bytes` and for read errors, with a short reason.
Result<std::optional<std::string>> read_regular_file(const std::filesystem::path& path,
                                                     size_t max_bytes);

// Removes the temporary files "<file>.tmp-<pid>" that an atomic save of
// `file` leaves when its process is killed mid-way: those of processes
// that no longer run. Returns how many were removed.
size_t remove_stale_temporaries(const std::filesystem::path& file);

}  // namespace shell
