#pragma once

// The desktop's trash (the freedesktop layout: "files" holds what was
// trashed, "info" a ".trashinfo" record of where each came from and when).

#include <cstdint>
#include <filesystem>
#include <string>

#include "shell/result.hpp"

namespace lmx {

// Moves the entry `name` of the folder `folder`, open as `dir`, into the
// trash of its file system: the home trash `home_trash` when it lies on the
// same mount, else the trash at the top of the entry's mount:
// "$top/.Trash/$uid" when "$top/.Trash" is a real folder with the sticky
// bit, else "$top/.Trash-$uid" (each made when missing, and used only when
// it is a folder of this user). The entry is moved through the descriptor,
// never looked up by path again, so whatever happens to the folder's path
// meanwhile, only that folder's entry moves. A record in the home trash
// names the entry by its absolute path, one at a mount's top by its path
// from the top; `unix_seconds` is the deletion time. An existing trashed
// file of the same name is kept: the new one gets a numbered name. Fails
// with the system's text, saying so when no trash can take the entry.
shell::Result<void> move_entry_to_trash(int dir, const std::string& name,
                                        const std::filesystem::path& folder,
                                        const std::filesystem::path& home_trash,
                                        int64_t unix_seconds);

// The trash folder of this user at the top `top` of a mount (open as a
// descriptor), as move_entry_to_trash chooses it; the descriptor is the
// caller's to close.
shell::Result<int> open_top_trash(int top);

// The path as a ".trashinfo" record writes it: bytes outside the unreserved
// URI characters and "/" percent-escaped.
std::string trash_info_path(const std::string& path);

}  // namespace lmx
