#include "shell/clipboard.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "shell/text.hpp"
#include "shell/uris.hpp"

namespace shell {
namespace {

constexpr const char* kGnomeCopiedFiles = "x-special/gnome-copied-files";
constexpr const char* kUriList = "text/uri-list";

// One answer, given once: by the source or by the time limit, whichever
// comes first.
template <class T>
class Once {
 public:
  explicit Once(std::function<void(T)> done) : done_(std::move(done)) {}
  void answer(T value) {
    if (!done_) return;
    auto done = std::move(done_);
    done_ = nullptr;
    done(std::move(value));
  }
  [[nodiscard]] bool answered() const { return !done_; }

 private:
  std::function<void(T)> done_;
};

// Answers `late` (what counts as nothing there) when the time is up first.
template <class T>
std::shared_ptr<Once<T>> once_within(const ClipboardReader::Timer& timer, unsigned ms,
                                     std::function<void(T)> done, T late = T{}) {
  auto once = std::make_shared<Once<T>>(std::move(done));
  timer(ms, [once, late = std::move(late)] { once->answer(late); });
  return once;
}

using TextRead = Result<std::optional<std::string>>;
using PictureRead = Result<std::optional<PixelRows>>;

// The UTF-8 text formats, read as bytes before the toolkit's text.
constexpr const char* kUtf8Formats[] = {"UTF8_STRING", "text/plain;charset=utf-8"};

std::string megabytes(uint64_t bytes) {
  constexpr uint64_t kMiB = uint64_t{1024} * 1024;
  const uint64_t tenths = (bytes * 10 + kMiB / 2) / kMiB;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

Error text_too_large(uint64_t size, uint64_t limit) {
  return err("The text on the clipboard is too large to paste (" + megabytes(size) + "; at most " +
             megabytes(limit) + ")");
}

Error picture_too_large(const OversizedPicture& p, const PictureLimits& limits) {
  return err("The picture on the clipboard is too large to paste (" + std::to_string(p.width) +
             " \u00D7 " + std::to_string(p.height) + " pixels; at most " +
             std::to_string(limits.max_side) + " pixels a side and " +
             std::to_string(limits.max_rgba_bytes / 4 / 1000000) + " million pixels in all)");
}

// Text as the page gets it: valid UTF-8, without the NULs some programs
// put at its end.
TextRead taken_text(std::string text, uint64_t limit) {
  if (text.size() > limit) return text_too_large(text.size(), limit);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return std::optional<std::string>(lossy_utf8(text));
}

}  // namespace

ClipboardReader::ClipboardReader(ClipboardSource& source, Timer timer, Limits limits)
    : source_(source), timer_(std::move(timer)), limits_(limits) {}

void ClipboardReader::file_paths(std::function<void(std::vector<std::string>)> done) {
  auto once = once_within(timer_, limits_.files_ms, std::move(done));
  source_.formats([this, once](std::vector<std::string> offered) {
    if (once->answered()) return;
    std::vector<std::string> wanted;
    for (const char* f : {kGnomeCopiedFiles, kUriList}) {
      if (std::find(offered.begin(), offered.end(), f) != offered.end()) wanted.emplace_back(f);
    }
    read_file_list(std::move(wanted),
                   [once](std::vector<std::string> paths) { once->answer(std::move(paths)); });
  });
}

// Reads the first format of `formats` that names local files.
void ClipboardReader::read_file_list(std::vector<std::string> formats,
                                     std::function<void(std::vector<std::string>)> done) {
  if (formats.empty()) {
    done({});
    return;
  }
  const std::string format = formats.front();
  formats.erase(formats.begin());
  source_.bytes(format, limits_.max_list_bytes,
                [this, format, rest = std::move(formats), done = std::move(done)](
                    std::optional<std::string> bytes, size_t /*size*/) mutable {
                  std::vector<std::string> paths;
                  if (bytes) {
                    paths = local_file_paths(format == kGnomeCopiedFiles
                                                 ? parse_gnome_copied_files(*bytes)
                                                 : parse_uri_list(*bytes));
                  }
                  if (!paths.empty()) {
                    done(std::move(paths));
                  } else {
                    read_file_list(std::move(rest), std::move(done));
                  }
                });
}

void ClipboardReader::image(std::function<void(PictureRead)> done) {
  auto once = once_within(timer_, limits_.image_ms, std::move(done),
                          PictureRead(std::optional<PixelRows>()));
  source_.image(limits_.picture, [once, limits = limits_.picture](std::optional<Picture> picture) {
    if (!picture) {
      once->answer(std::optional<PixelRows>());
    } else if (const auto* over = std::get_if<OversizedPicture>(&*picture)) {
      once->answer(picture_too_large(*over, limits));
    } else {
      once->answer(std::optional<PixelRows>(std::get<PixelRows>(std::move(*picture))));
    }
  });
}

// An owner that answers which formats it offers in time is at work: its
// text, which can take a while to come over when it is long, gets a time
// limit of its own (so that even too long a text is told as such).
void ClipboardReader::text(std::function<void(TextRead)> done) {
  auto once = std::make_shared<Once<TextRead>>(std::move(done));
  auto offered_in_time = std::make_shared<bool>(false);
  timer_(limits_.text_ms, [once, offered_in_time] {
    if (!*offered_in_time) once->answer(std::optional<std::string>());
  });
  source_.formats([this, once, offered_in_time](const std::vector<std::string>& offered) {
    if (once->answered()) return;
    *offered_in_time = true;
    timer_(limits_.text_transfer_ms, [once] { once->answer(std::optional<std::string>()); });
    read_text(offered, [once](TextRead text) { once->answer(std::move(text)); });
  });
}

// The bytes of the first UTF-8 format offered, else the toolkit's text
// (which converts other encodings, and is also asked when those bytes
// cannot be had).
void ClipboardReader::read_text(const std::vector<std::string>& offered,
                                std::function<void(TextRead)> done) {
  const uint64_t limit = limits_.max_text_bytes;
  auto answer = std::make_shared<std::function<void(TextRead)>>(std::move(done));
  auto toolkit_text = [this, limit, answer] {
    source_.text([limit, answer](std::optional<std::string> text) {
      if (!text) {
        (*answer)(std::optional<std::string>());
      } else {
        (*answer)(taken_text(std::move(*text), limit));
      }
    });
  };
  for (const char* format : kUtf8Formats) {
    if (std::find(offered.begin(), offered.end(), format) == offered.end()) continue;
    source_.bytes(format, limit,
                  [limit, answer, toolkit_text](std::optional<std::string> bytes, size_t size) {
                    if (bytes) {
                      (*answer)(taken_text(std::move(*bytes), limit));
                    } else if (size > limit) {
                      (*answer)(text_too_large(size, limit));
                    } else {
                      toolkit_text();
                    }
                  });
    return;
  }
  toolkit_text();
}

}  // namespace shell
