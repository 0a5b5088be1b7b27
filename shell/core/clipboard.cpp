/*
 * Fetches file paths, pictures and text from a ClipboardSource and hands each outcome to a
 * callback. A read first asks for the offered formats, then picks one by a fixed preference or
 * through the source, then asks for its data; has_picture stops after the choice. Finding nothing
 * suitable is a success with an empty value, while a ClipboardMiss that ends a read becomes a
 * sentence for the user. The callbacks capture this, so the reader must outlive a read under way.
 */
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
constexpr const char* kLatin1Text = "STRING";

// The text formats read, best first: UTF-8 ones, then Latin-1.
constexpr const char* kTextFormats[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain",
                                        kLatin1Text};

using TextRead = Result<std::optional<std::string>>;
using PathsRead = Result<std::vector<std::string>>;

bool offers(const std::vector<std::string>& offered, const std::string& format) {
  return std::find(offered.begin(), offered.end(), format) != offered.end();
}

std::string megabytes(uint64_t bytes) {
  constexpr uint64_t kMiB = uint64_t{1024} * 1024;
  // Rounds to the nearest tenth in whole numbers by adding half a unit first: 5000000 bytes give
  // 50524288 / 1048576 = 48 tenths, shown as "4.8 MB".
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

std::string latin1_to_utf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // Latin-1 bytes from 0x80 up are the code points of the same number, which take two bytes in
      // UTF-8: 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Text as the page gets it: valid UTF-8, without the NULs some programs
// put at its end.
TextRead taken_text(std::string text, bool latin1, uint64_t limit) {
  // The limit applies to the bytes as received, before the NULs go and before Latin-1 grows in
  // conversion, so the result itself can be longer than the limit.
  if (text.size() > limit) return text_too_large(text.size(), limit);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return std::optional<std::string>(latin1 ? latin1_to_utf8(text) : lossy_utf8(text));
}

// A miss that ends the whole read, whatever else is offered.
bool ends_read(ClipboardMiss miss) {
  // These misses concern the owner rather than one format, so asking it for another would only
  // fail or wait again. The other misses leave the next format worth trying.
  return miss == ClipboardMiss::owner_gone || miss == ClipboardMiss::no_answer ||
         miss == ClipboardMiss::stalled;
}

}  // namespace

Error clipboard_miss_error(ClipboardMiss miss, const std::string& what) {
  const std::string owner = "Nothing was pasted: the program that offered the " + what;
  switch (miss) {
    case ClipboardMiss::owner_gone:
      return err(owner + " closed before sending it");
    case ClipboardMiss::no_answer:
      return err(owner + " did not send it in time");
    case ClipboardMiss::stalled:
      return err(owner + " stopped sending it part way");
    case ClipboardMiss::not_given:
      return err(owner + " did not hand it over");
    case ClipboardMiss::too_large:
      return err("Nothing was pasted: the " + what + " on the clipboard is too large");
    case ClipboardMiss::unreadable:
    // A caller that has no data and no stated cause passes none, which gets the same general
    // message as unreadable.
    case ClipboardMiss::none:
      break;
  }
  return err("Nothing was pasted: the " + what + " on the clipboard could not be read");
}

ClipboardReader::ClipboardReader(ClipboardSource& source, Limits limits)
    : source_(source), limits_(limits) {}

void ClipboardReader::file_paths(std::function<void(PathsRead)> done) {
  source_.formats(limits_.files,
                  [this, done = std::move(done)](const ClipboardSource::Offer& offer) {
                    if (offer.miss != ClipboardMiss::none) {
                      done(clipboard_miss_error(offer.miss, "clipboard's content"));
                      return;
                    }
                    std::vector<std::string> wanted;
                    // Our order decides, not the owner's: the GNOME list is tried first even when
                    // it is offered last.
                    for (const char* f : {kGnomeCopiedFiles, kUriList}) {
                      if (offers(offer.formats, f)) wanted.emplace_back(f);
                    }
                    // This lambda is not mutable, so done is copied here rather than moved.
                    read_file_list(std::move(wanted), done);
                  });
}

// Reads the first format of `formats` that names local files. A list that
// is refused or too large gives way to the next format; an owner that went
// away or stopped ends the read.
void ClipboardReader::read_file_list(std::vector<std::string> formats,
                                     std::function<void(PathsRead)> done) {
  // Running out of formats means that no files were found, which is an empty list and not an
  // error. It is also where the recursion below ends.
  if (formats.empty()) {
    done(std::vector<std::string>{});
    return;
  }
  // Copied out before the erase, and captured below so that the answer goes to the parser for its
  // format.
  const std::string format = formats.front();
  formats.erase(formats.begin());
  source_.bytes(format, limits_.max_list_bytes, limits_.files,
                [this, format, rest = std::move(formats),
                 done = std::move(done)](ClipboardSource::Bytes got) mutable {
                  if (ends_read(got.miss)) {
                    done(clipboard_miss_error(got.miss, "file list"));
                    return;
                  }
                  std::vector<std::string> paths;
                  if (got.bytes) {
                    paths = local_file_paths(format == kGnomeCopiedFiles
                                                 ? parse_gnome_copied_files(*got.bytes)
                                                 : parse_uri_list(*got.bytes));
                  }
                  if (!paths.empty()) {
                    done(std::move(paths));
                  } else {
                    // Each round has one format fewer. rest and done are moved away here, so the
                    // source must call this callback no more than once.
                    read_file_list(std::move(rest), std::move(done));
                  }
                });
}

// Answers from the offered formats alone and fetches no picture data, so a later picture call can
// still fail after a true.
void ClipboardReader::has_picture(std::function<void(Result<bool>)> done) {
  source_.formats(limits_.picture,
                  [this, done = std::move(done)](const ClipboardSource::Offer& offer) {
                    if (offer.miss != ClipboardMiss::none) {
                      done(clipboard_miss_error(offer.miss, "clipboard's content"));
                    } else {
                      done(source_.picture_format(offer.formats).has_value());
                    }
                  });
}

void ClipboardReader::picture(ClipboardSource::Keep keep,
                              std::function<void(ClipboardProgress)> progress,
                              std::function<void(TextRead)> done) {
  source_.formats(
      limits_.picture, [this, keep = std::move(keep), progress = std::move(progress),
                        done = std::move(done)](const ClipboardSource::Offer& offer) mutable {
        if (offer.miss != ClipboardMiss::none) {
          done(clipboard_miss_error(offer.miss, "clipboard's content"));
          return;
        }
        const auto format = source_.picture_format(offer.formats);
        if (!format) {
          // No picture on offer is an empty success, which the caller can tell from a failed read.
          done(std::optional<std::string>());
          return;
        }
        source_.picture(*format, limits_.picture_size, limits_.picture, std::move(keep),
                        std::move(progress),
                        [limits = limits_.picture_size, done](ClipboardSource::PictureRead read) {
                          // The most telling cause comes first: known dimensions, then a byte
                          // size, then the other misses. Only after those does a missing kept
                          // count as unreadable.
                          if (read.over) {
                            done(picture_too_large(*read.over, limits));
                          } else if (read.miss == ClipboardMiss::too_large) {
                            done(err("The picture on the clipboard is too large to paste (" +
                                     megabytes(read.size) + ")"));
                          } else if (read.miss != ClipboardMiss::none) {
                            done(clipboard_miss_error(read.miss, "picture"));
                          } else if (!read.kept) {
                            done(clipboard_miss_error(ClipboardMiss::unreadable, "picture"));
                          } else if (!*read.kept) {
                            // kept holds a Result inside an optional: an error in it is passed on
                            // in its own words, and a string in it becomes the answer.
                            done(err(read.kept->error()));
                          } else {
                            done(std::optional<std::string>(std::move(**read.kept)));
                          }
                        });
      });
}

// The bytes of the best text format offered: UTF-8 with bad bytes replaced,
// or Latin-1 converted.
void ClipboardReader::text(std::function<void(TextRead)> done) {
  source_.formats(limits_.text, [this,
                                 done = std::move(done)](const ClipboardSource::Offer& offer) {
    if (offer.miss != ClipboardMiss::none) {
      done(clipboard_miss_error(offer.miss, "clipboard's content"));
      return;
    }
    // Walks our list and not the offer, so an owner offering "STRING" before "UTF8_STRING" is
    // still read as UTF-8. Unlike file lists, a failed read of the chosen format does not move on
    // to the next one.
    const char* const* found =
        std::find_if(std::begin(kTextFormats), std::end(kTextFormats),
                     [&](const char* f) { return offers(offer.formats, f); });
    if (found == std::end(kTextFormats)) {
      done(std::optional<std::string>());
      return;
    }
    const bool latin1 = std::string(*found) == kLatin1Text;
    // Copied into the callback along with latin1, so that the inner lambda does not need the
    // reader.
    const uint64_t limit = limits_.max_text_bytes;
    source_.bytes(*found, limit, limits_.text, [latin1, limit, done](ClipboardSource::Bytes got) {
      if (got.bytes) {
        done(taken_text(std::move(*got.bytes), latin1, limit));
      } else if (got.miss == ClipboardMiss::too_large) {
        done(text_too_large(got.size, limit));
      } else {
        done(clipboard_miss_error(got.miss, "text"));
      }
    });
  });
}

}  // namespace shell
