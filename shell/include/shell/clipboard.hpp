#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/result.hpp"

namespace shell {

// A decoded picture as its decoder left it: `channels` bytes a pixel (3:
// red, green, blue; 4: and alpha), 8 bits each, rows top down and `stride`
// bytes apart. The last row may end without its padding.
struct PixelRows {
  uint32_t width = 0;
  uint32_t height = 0;
  size_t stride = 0;
  uint32_t channels = 4;
  std::vector<uint8_t> data;
};

// How large a picture from outside may be: pixels a side, and bytes once
// unpacked to 8-bit RGBA.
struct PictureLimits {
  uint32_t max_side = 32767;
  uint64_t max_rgba_bytes = uint64_t{512} * 1024 * 1024;
  [[nodiscard]] bool fits(uint64_t width, uint64_t height) const {
    return width <= max_side && height <= max_side && width * height * 4 <= max_rgba_bytes;
  }
};

// A picture whose header claims more than the limits: only its size is
// known, nothing of it was decoded.
struct OversizedPicture {
  uint64_t width = 0;
  uint64_t height = 0;
};
using Picture = std::variant<PixelRows, OversizedPicture>;

// The system clipboard's content, asked for without waiting. Main thread
// only. Each answer comes once on the main loop, but possibly late, or never
// when the clipboard's owner does not answer.
class ClipboardSource {
 public:
  virtual ~ClipboardSource() = default;
  // The names of the formats offered ("text/uri-list", "image/png", ...).
  virtual void formats(std::function<void(std::vector<std::string>)> done) = 0;
  // The bytes offered in one format, when there are at most `max_bytes`;
  // none when they cannot be had. `size` is the count of bytes offered, so
  // more than `max_bytes` gives none with a `size` above it.
  using BytesDone = std::function<void(std::optional<std::string> bytes, size_t size)>;
  virtual void bytes(const std::string& format, size_t max_bytes, BytesDone done) = 0;
  // The picture offered in any format the decoder reads. One whose header
  // is over `limits` is not decoded: only its size comes back.
  virtual void image(const PictureLimits& limits,
                     std::function<void(std::optional<Picture>)> done) = 0;
  // The text offered, converted to UTF-8 by the toolkit.
  virtual void text(std::function<void(std::optional<std::string>)> done) = 0;
};

// Reads the clipboard for commands: every read answers exactly once, on the
// main loop, within its time limit; what is not there in time counts as
// absent, and a late answer is dropped. Main thread only.
class ClipboardReader {
 public:
  // Runs a task on the main loop after a number of milliseconds.
  using Timer = std::function<void(unsigned ms, std::function<void()> task)>;
  struct Limits {
    unsigned files_ms = 1000;
    unsigned text_ms = 1000;            // until the text's formats are known
    unsigned text_transfer_ms = 15000;  // then until the text itself is there
    unsigned image_ms = 3000;
    size_t max_list_bytes = size_t{16} * 1024 * 1024;  // a file list
    size_t max_text_bytes = size_t{4} * 1024 * 1024;
    PictureLimits picture;
  };

  ClipboardReader(ClipboardSource& source, Timer timer, Limits limits);
  ClipboardReader(ClipboardSource& source, Timer timer)
      : ClipboardReader(source, std::move(timer), Limits{}) {}

  // The local files on the clipboard, in clipboard order (file: URIs of
  // "x-special/gnome-copied-files", else of "text/uri-list"); empty when
  // it holds none.
  void file_paths(std::function<void(std::vector<std::string>)> done);
  // The picture; an error that tells the user why when it is too large.
  void image(std::function<void(Result<std::optional<PixelRows>>)> done);
  // The text, with invalid UTF-8 replaced by U+FFFD: read as the bytes of
  // its UTF-8 format where one is offered, so nothing after a bad byte is
  // lost. An error that tells the user why when it is too large.
  void text(std::function<void(Result<std::optional<std::string>>)> done);

 private:
  void read_file_list(std::vector<std::string> formats,
                      std::function<void(std::vector<std::string>)> done);
  void read_text(const std::vector<std::string>& offered,
                 std::function<void(Result<std::optional<std::string>>)> done);

  ClipboardSource& source_;
  Timer timer_;
  Limits limits_;
};

}  // namespace shell
