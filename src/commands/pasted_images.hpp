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

namespace shell {
class Platform;
}

namespace lmx {

inline constexpr const char* kImageBufferError =
    "Failed to create image buffer from clipboard data";
// The largest picture taken from the clipboard: pixels a side, and bytes
// once unpacked to 8-bit RGBA.
inline constexpr uint32_t kMaxPastedSide = 32767;
inline constexpr uint64_t kMaxPastedBytes = uint64_t{512} * 1024 * 1024;

// "pasted_images" inside the roaming data folder.
std::filesystem::path pasted_images_folder(const std::filesystem::path& roaming);

// What the clipboard holds, as {"content_type", "files", "text"}: local
// files before a picture before text; text that is only white space counts
// as nothing. `done` runs once.
void inspect_clipboard(shell::ClipboardReader& reader,
                       const std::function<void(shell::Json)>& done);

// The picture as tight RGBA rows; kImageBufferError when it is empty, over
// the size limits, or its rows are shorter than its size says.
shell::Result<shell::RgbaPixels> pack_rgba(const shell::PixelRows& picture);

// Writes the picture as "LMX_Paste_{ms}.png" into `folder` (made when
// missing) and gives the file's path. An existing file is never replaced: a
// taken name gets "_1", "_2", ... before ".png". A failed write leaves no file.
shell::Result<shell::Json> save_pasted_image(const std::filesystem::path& folder,
                                             const shell::PixelRows& picture, int64_t ms);

// Reads the clipboard's picture and saves it; null when there is none.
void save_clipboard_image(shell::ClipboardReader& reader, const std::filesystem::path& folder,
                          const std::function<int64_t()>& now_ms,
                          const std::function<void(shell::Result<shell::Json>)>& done);

// Remove a pasted picture file: only a regular file directly inside
// `folder`, never through a link; anything else is refused and left as it
// is. A path that does not exist is already gone (null).
shell::Result<shell::Json> trash_pasted_image(const std::filesystem::path& folder,
                                              const std::string& path, shell::Platform& platform);
shell::Result<shell::Json> delete_pasted_image(const std::filesystem::path& folder,
                                               const std::string& path);

// Shows the folder in the file manager (made when missing); never fails.
shell::Json open_pasted_images_dir(const std::filesystem::path& folder, shell::Opener& opener);

// The Unix time in whole milliseconds (0 before 1970).
int64_t unix_millis_now();

}  // namespace lmx
