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

// Why a read of the clipboard brought nothing, when something was offered.
enum class ClipboardMiss {
  none,        // nothing went wrong (what was asked for may simply not be offered)
  owner_gone,  // the program that held the clipboard went away before it sent it
  no_answer,   // the program did not answer in time
  stalled,     // the program began sending and stopped part way
  not_given,   // the program offered the format but did not give it
  too_large,   // more bytes are offered than may be taken
  unreadable,  // it came, but could not be read
};

// How long an owner may take: to begin answering, and between two pieces
// of a transfer that comes in pieces. A transfer that keeps coming is never
// cut short by time.
struct ClipboardTimes {
  unsigned answer_ms = 1000;
  unsigned stall_ms = 5000;
};

// How far a long read has come: bytes received and the total the owner
// declared (0 when it declared none), and whether the picture is now
// being saved.
struct ClipboardProgress {
  uint64_t received = 0;
  uint64_t total = 0;
  bool saving = false;
};

// The system clipboard's content, asked for without waiting. Main thread
// only; each answer comes once, on the main loop, within the times given
// (the source itself ends a read whose owner stalls or goes away).
class ClipboardSource {
 public:
  virtual ~ClipboardSource() = default;
  struct Offer {
    std::vector<std::string> formats;  // "text/uri-list", "image/png", ...
    ClipboardMiss miss = ClipboardMiss::none;
  };
  // The formats offered; none with no miss when the clipboard is empty.
  virtual void formats(ClipboardTimes times, std::function<void(Offer)> done) = 0;

  struct Bytes {
    std::optional<std::string> bytes;
    uint64_t size = 0;  // offered (too_large: at least this many)
    ClipboardMiss miss = ClipboardMiss::none;
  };
  // The bytes offered in one format, when there are at most `max_bytes`:
  // the size is checked from what the owner declares, before the bytes are
  // taken in.
  virtual void bytes(const std::string& format, size_t max_bytes, ClipboardTimes times,
                     std::function<void(Bytes)> done) = 0;

  // The offered format a picture is read from, if any.
  [[nodiscard]] virtual std::optional<std::string> picture_format(
      const std::vector<std::string>& offered) const = 0;

  // Runs away from the main loop on a decoded picture; its answer comes back.
  using Keep = std::function<Result<std::string>(PixelRows)>;
  struct PictureRead {
    ClipboardMiss miss = ClipboardMiss::none;
    uint64_t size = 0;                        // bytes offered, when too_large
    std::optional<OversizedPicture> over;     // the header claims more than the limits
    std::optional<Result<std::string>> kept;  // what `keep` gave
  };
  // Reads the picture in `format`, decoding it as it comes in (a header over
  // `limits` ends the transfer), and hands it to `keep`, all away from the
  // main loop. `progress` runs on the main loop now and then while it
  // takes long.
  virtual void picture(const std::string& format, const PictureLimits& limits, ClipboardTimes times,
                       Keep keep, std::function<void(ClipboardProgress)> progress,
                       std::function<void(PictureRead)> done) = 0;
};

// Reads the clipboard for commands. Every read answers exactly once, on the
// main loop; one that ends with nothing although something was offered is an
// error that tells the user why. Main thread only.
class ClipboardReader {
 public:
  struct Limits {
    ClipboardTimes files{1000, 5000};
    ClipboardTimes text{1000, 5000};
    ClipboardTimes picture{3000, 5000};
    size_t max_list_bytes = size_t{16} * 1024 * 1024;  // a file list
    size_t max_text_bytes = size_t{4} * 1024 * 1024;
    PictureLimits picture_size;
  };

  ClipboardReader(ClipboardSource& source, Limits limits);
  explicit ClipboardReader(ClipboardSource& source) : ClipboardReader(source, Limits{}) {}

  // The local files on the clipboard, in clipboard order (file: URIs of
  // "x-special/gnome-copied-files", else of "text/uri-list"); empty when
  // it holds none.
  void file_paths(std::function<void(Result<std::vector<std::string>>)> done);
  // Whether a picture is offered in a format that can be read (its content
  // is not looked at).
  void has_picture(std::function<void(Result<bool>)> done);
  // Reads the picture and gives it to `keep` away from the main loop; gives
  // keep's answer, none when no picture is offered, and an error that tells
  // the user why for one that is too large, could not be read, or did not
  // come.
  void picture(ClipboardSource::Keep keep, std::function<void(ClipboardProgress)> progress,
               std::function<void(Result<std::optional<std::string>>)> done);
  // The text, with invalid UTF-8 replaced by U+FFFD (Latin-1 where only
  // "STRING" is offered). An error that tells the user why when it is too
  // large or did not come.
  void text(std::function<void(Result<std::optional<std::string>>)> done);

 private:
  void read_file_list(std::vector<std::string> formats,
                      std::function<void(Result<std::vector<std::string>>)> done);

  ClipboardSource& source_;
  Limits limits_;
};

// The words for a read that brought nothing: `what` names what was being
// read ("picture", "text", "file list", or "content" before the formats
// are known).
Error clipboard_miss_error(ClipboardMiss miss, const std::string& what);

}  // namespace shell
