#pragma once

// The desktop's trash (the freedesktop layout: "files" holds what was
// trashed, "info" a ".trashinfo" record of where each came from and when).

#include <cstdint>
#include <filesystem>
#include <string>

#include "shell/result.hpp"

namespace lmx {

// Moves the entry `name` of the folder open as `dir` into the trash at
// `trash` (its "files" and "info" folders made when missing). The entry is
// moved through the descriptor, never looked up by path again, so whatever
// happens to the folder's path meanwhile, only that folder's entry moves.
// `original` is the entry's absolute path as the trash records it;
// `unix_seconds` the deletion time. An existing trashed file of the same
// name is kept: the new one gets a numbered name. Fails with the system's
// text; the trash must be on the entry's file system.
shell::Result<void> move_entry_to_trash(int dir, const std::string& name,
                                        const std::string& original,
                                        const std::filesystem::path& trash, int64_t unix_seconds);

// The path as a ".trashinfo" record writes it: bytes outside the unreserved
// URI characters and "/" percent-escaped.
std::string trash_info_path(const std::string& path);

}  // namespace lmx
