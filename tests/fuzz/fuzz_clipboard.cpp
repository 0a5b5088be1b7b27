// What other programs put on the clipboard, read the way the paste reads it:
// file lists, text in any bytes, and pictures whose size is whatever their
// header claims, against the rows actually there.
//
// Input: byte 0 picks the offers (bit 0: a URI list, bit 1: copied files,
// bit 2: UTF-8 text, bit 3: Latin-1 text, bit 4: RGB rows); bytes 1-8
// are the picture's claimed width and height (little-endian), byte 9 its row
// padding; the rest is split at its middle into the list's and the text's
// bytes, and all of it serves as the picture's rows.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/pasted_images.hpp"
#include "fake_platform.hpp"
#include "shell/clipboard.hpp"
#include "shell/text.hpp"

namespace {

constexpr size_t kHeader = 10;

uint32_t u32_at(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const uint8_t offers = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
  const std::string list(rest.substr(0, rest.size() / 2));
  const std::string text(rest.substr(rest.size() / 2));

  fake::ClipboardSource source;
  if ((offers & 1) != 0) source.offers["text/uri-list"] = list;
  if ((offers & 2) != 0) source.offers["x-special/gnome-copied-files"] = "copy\n" + list;
  if ((offers & 4) != 0) source.offers["UTF8_STRING"] = text;
  if ((offers & 8) != 0) source.offers["STRING"] = text;
  const uint32_t channels = (offers & 16) != 0 ? 3 : 4;
  shell::PixelRows rows;
  rows.width = u32_at(data + 1);
  rows.height = u32_at(data + 5);
  rows.channels = channels;
  rows.stride = size_t{rows.width} * channels + data[9];
  rows.data.assign(rest.begin(), rest.end());
  source.offered_picture = rows;

  // Small limits, so that inputs reach past them.
  shell::ClipboardReader::Limits limits;
  limits.max_list_bytes = 512;
  limits.max_text_bytes = 256;
  limits.picture_size = shell::PictureLimits{64, 64 * 64 * 4};
  shell::ClipboardReader reader(source, limits);

  reader.file_paths([](const shell::Result<std::vector<std::string>>& paths) {
    check(paths.ok());
    for (const auto& p : *paths) {
      check(!p.empty() && p.front() == '/' && shell::is_valid_utf8(p));
    }
  });
  reader.text([&](const shell::Result<std::optional<std::string>>& got) {
    if (!got) return;
    if (*got) check(shell::is_valid_utf8(**got) && (*got)->size() <= 3 * limits.max_text_bytes);
  });
  // The picture reaches `keep` only within the limits, and then as given.
  reader.picture(
      [&](const shell::PixelRows& got) -> shell::Result<std::string> {
        check(limits.picture_size.fits(got.width, got.height));
        auto packed = lmx::pack_rgba(got);
        return packed ? shell::Result<std::string>(std::string("kept"))
                      : shell::Result<std::string>(shell::err(packed.error()));
      },
      {},
      [&](const shell::Result<std::optional<std::string>>& got) {
        const bool fits = limits.picture_size.fits(rows.width, rows.height);
        if (!fits) check(!got.ok());
      });
  // The rows as they are, against the program's own limits: a claimed size
  // is never trusted over the bytes there.
  auto packed = lmx::pack_rgba(rows);
  if (packed) {
    check(packed->data.size() == uint64_t{rows.width} * rows.height * 4);
  }
  return 0;
}
