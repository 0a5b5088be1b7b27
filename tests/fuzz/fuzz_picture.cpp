// Pictures decoded the way the paste decodes them, with the system's
// decoders: whatever bytes come, in whatever pieces, the decoder gives
// rows within the limits, or the size its header claimed over them, or
// nothing; never a picture past the limits.
//
// Input: byte 0 picks the format the clipboard's owner names, byte 1 the
// size of the pieces the bytes come in; the rest is the picture's file.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "picture_decoder.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// The last one is no picture format: the decoders tell it from the bytes.
constexpr std::array<const char*, 8> kFormats = {
    "image/png",    "image/jpeg", "image/gif",   "image/bmp",
    "image/x-icon", "image/tiff", "image/x-tga", "application/octet-stream"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string format = kFormats[data[0] % kFormats.size()];
  const size_t piece = size_t{data[1]} * 16 + 1;
  const std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);

  // Small limits, so that inputs reach past them.
  const shell::PictureLimits limits{64, 64 * 64 * 4};
  shell::gtk::PictureStreamDecoder decoder(format, limits);
  for (size_t at = 0; at < file.size(); at += piece) {
    if (!decoder.write(file.substr(at, piece))) break;
  }
  if (const auto& over = decoder.over()) {
    check(!limits.fits(over->width, over->height));
    check(!decoder.finish());
    return 0;
  }
  if (const auto rows = decoder.finish()) {
    check(rows->width > 0 && rows->height > 0 && limits.fits(rows->width, rows->height));
    check(rows->channels == 4 && rows->stride == uint64_t{rows->width} * 4);
    check(rows->data.size() == rows->stride * rows->height);
  }
  return 0;
}
