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

template <class T>
std::shared_ptr<Once<T>> once_within(const ClipboardReader::Timer& timer, unsigned ms,
                                     std::function<void(T)> done) {
  auto once = std::make_shared<Once<T>>(std::move(done));
  timer(ms, [once] { once->answer(T{}); });
  return once;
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
  source_.bytes(format, [this, format, rest = std::move(formats),
                         done = std::move(done)](std::optional<std::string> bytes) mutable {
    std::vector<std::string> paths;
    if (bytes) {
      paths = local_file_paths(format == kGnomeCopiedFiles ? parse_gnome_copied_files(*bytes)
                                                           : parse_uri_list(*bytes));
    }
    if (!paths.empty()) {
      done(std::move(paths));
    } else {
      read_file_list(std::move(rest), std::move(done));
    }
  });
}

void ClipboardReader::image(std::function<void(std::optional<PixelRows>)> done) {
  auto once = once_within(timer_, limits_.image_ms, std::move(done));
  source_.image([once](std::optional<PixelRows> picture) { once->answer(std::move(picture)); });
}

void ClipboardReader::text(std::function<void(std::optional<std::string>)> done) {
  auto once = once_within(timer_, limits_.text_ms, std::move(done));
  source_.text([once](std::optional<std::string> text) {
    if (text) text = lossy_utf8(*text);
    once->answer(std::move(text));
  });
}

}  // namespace shell
