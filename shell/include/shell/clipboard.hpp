#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// The system clipboard's content, asked for without waiting. Main thread
// only. Each answer comes once on the main loop, but possibly late, or never
// when the clipboard's owner does not answer.
class ClipboardSource {
 public:
  virtual ~ClipboardSource() = default;
  // The names of the formats offered ("text/uri-list", "image/png", ...).
  virtual void formats(std::function<void(std::vector<std::string>)> done) = 0;
  // The bytes offered in one format; none when they cannot be had.
  virtual void bytes(const std::string& format,
                     std::function<void(std::optional<std::string>)> done) = 0;
  // The picture offered in any format the decoder reads.
  virtual void image(std::function<void(std::optional<PixelRows>)> done) = 0;
  // The text offered, as UTF-8.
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
    unsigned text_ms = 1000;
    unsigned image_ms = 3000;
  };

  ClipboardReader(ClipboardSource& source, Timer timer, Limits limits);
  ClipboardReader(ClipboardSource& source, Timer timer)
      : ClipboardReader(source, std::move(timer), Limits{}) {}

  // The local files on the clipboard, in clipboard order (file: URIs of
  // "x-special/gnome-copied-files", else of "text/uri-list"); empty when
  // it holds none.
  void file_paths(std::function<void(std::vector<std::string>)> done);
  void image(std::function<void(std::optional<PixelRows>)> done);
  // The text, with invalid UTF-8 replaced by U+FFFD.
  void text(std::function<void(std::optional<std::string>)> done);

 private:
  void read_file_list(std::vector<std::string> formats,
                      std::function<void(std::vector<std::string>)> done);

  ClipboardSource& source_;
  Timer timer_;
  Limits limits_;
};

}  // namespace shell
