#pragma once

// The clipboard import's host side: what the clipboard holds, pictures from
// the clipboard saved as PNG files in the pasted-images folder, and the
// removal of those files again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "shell/clipboard.hpp"
#include "shell/desktop.hpp"
#include "shell/json.hpp"
#include "shell/result.hpp"

namespace lmx {

inline constexpr const char* kImageBufferError =
    "Failed to create image buffer from clipboard data";

// "pasted_images" inside the roaming data folder.
std::filesystem::path pasted_images_folder(const std::filesystem::path& roaming);

// What the clipboard holds, as {"content_type", "files", "text"}: local
// files before a picture (offered in a readable format; its content is read
// by the save) before text; text that is only white space counts as
// nothing. Text too large to take, and an owner that went away or did not
// answer, is an error that says so. `done` runs once.
void inspect_clipboard(shell::ClipboardReader& reader,
                       const std::function<void(shell::Result<shell::Json>)>& done);

// The picture as tight RGBA rows; kImageBufferError when it is empty, over
// the size limits (shell::PictureLimits), or its rows are shorter than its
// size says.
shell::Result<shell::RgbaPixels> pack_rgba(const shell::PixelRows& picture);

// Writes the picture as "LMX_Paste_{ms}.png" into `folder` (made when
// missing) and gives the file's path. An existing file is never replaced: a
// taken name gets "_1", "_2", ... before ".png". A failed write leaves no file.
shell::Result<shell::Json> save_pasted_image(const std::filesystem::path& folder,
                                             const shell::PixelRows& picture, int64_t ms);

// Reads the clipboard's picture and saves it, both away from the main loop;
// null when there is none, an error that says why when it is too large,
// cannot be read or did not come. `progress` tells how far a long one has
// come.
void save_clipboard_image(shell::ClipboardReader& reader, const std::filesystem::path& folder,
                          const std::function<int64_t()>& now_ms,
                          const std::function<void(shell::ClipboardProgress)>& progress,
                          const std::function<void(shell::Result<shell::Json>)>& done);

// The event that tells the page how far a long picture paste has come:
// {"received", "total" (0: not known), "saving"}.
inline constexpr const char* kPasteProgressEvent = "clipboard-paste-progress";
shell::Json paste_progress_json(const shell::ClipboardProgress& progress);

// Remove a pasted picture file: only a regular file directly inside
// `folder`, never through a link; anything else is refused and left as it
// is. A path that does not exist is already gone (null). The file is acted
// on through the folder's descriptor once checked (`after_check` runs in
// between, for tests). Trashing moves it into the trash of its file system
// (move_entry_to_trash): the home trash `trash` when it lies on the same mount.
shell::Result<shell::Json> trash_pasted_image(const std::filesystem::path& folder,
                                              const std::string& path,
                                              const std::filesystem::path& trash,
                                              int64_t unix_seconds,
                                              const std::function<void()>& after_check = {});
shell::Result<shell::Json> delete_pasted_image(const std::filesystem::path& folder,
                                               const std::string& path,
                                               const std::function<void()>& after_check = {});

// Shows the folder in the file manager (made when missing); never fails.
shell::Json open_pasted_images_dir(const std::filesystem::path& folder, shell::Opener& opener);

// The Unix time in whole milliseconds (0 before 1970).
int64_t unix_millis_now();

}  // namespace lmx
