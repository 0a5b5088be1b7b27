#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/desktop.hpp"
#include "shell/json.hpp"
#include "shell/result.hpp"

namespace lmx {

// Edge of the file icons handed to the page, in pixels.
inline constexpr uint32_t kAppIconSize = 48;

// "data:image/png;base64,..." with the desktop's icon for `path`.
shell::Result<shell::Json> get_app_icon(const std::string& path, shell::FileIcons& icons);

// One member per distinct path: true when the path's metadata can be read
// (links followed, so a dangling link is false).
shell::Json check_paths_exist(const std::vector<std::string>& paths);

// Puts the file or folder at `path` on the clipboard (its canonical form,
// as a file: URI) for pasting in a file manager.
shell::Result<shell::Json> copy_file_to_clipboard(const std::string& path,
                                                  shell::ClipboardWriter& clipboard);

// Where a note handed to the text editor goes.
struct NoteTarget {
  std::filesystem::path temp_root;  // the user's temporary folder
  int64_t seconds = 0;              // Unix time, part of the file name
};

// Writes `text` to a read-only file "LMX_{title}_{seconds}.txt" in the
// user's private note folder below the temporary folder and opens it in the
// text editor. No title gives "Note".
shell::Result<shell::Json> open_in_notepad(const std::optional<std::string>& title,
                                           const std::string& text, const NoteTarget& target,
                                           shell::Opener& opener);

// The private (0700) folder of the current user for notes.
std::filesystem::path note_folder(const std::filesystem::path& temp_root);

// Letters and numerals of any script and "-" stay; every other character
// becomes "_", so the result never names another folder.
std::string sanitize_note_title(std::string_view title);

// "file://" and the absolute path, percent-encoded.
std::string file_uri(std::string_view absolute_path);

// Standard base64 (RFC 4648 alphabet, with padding).
std::string base64_encode(std::span<const uint8_t> bytes);

// The user's temporary folder and the current Unix time in whole seconds
// (0 before 1970).
std::filesystem::path user_temp_folder();
int64_t unix_seconds_now();

}  // namespace lmx
