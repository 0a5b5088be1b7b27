#include "picture_decoder.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace shell::gtk {
namespace {

// A picture's bytes go to the decoder in pieces of at most this size, so a
// header over the limits stops it before the pixels are decoded.
constexpr size_t kDecodePiece = 64 * 1024;

// The decoder tells the size from the header before it decodes any pixel:
// a size over the limits stops it (a size of 0 tells a decoder to stop).
void on_size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto* check = static_cast<PictureStreamDecoder::SizeCheck*>(data);
  const bool empty = width <= 0 || height <= 0;
  if (!empty && check->limits.fits(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) {
    return;
  }
  if (!empty) {
    check->over = OversizedPicture{static_cast<uint64_t>(width), static_cast<uint64_t>(height)};
  }
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// The decoded picture as tight RGBA rows, its size worked out in 64 bits.
std::optional<PixelRows> rgba_rows(GdkPixbuf* pixbuf, const PictureLimits& limits) {
  if (pixbuf == nullptr || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return std::nullopt;
  }
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  if ((channels != 3 && channels != 4) || width <= 0 || height <= 0 ||
      !limits.fits(static_cast<uint64_t>(width), static_cast<uint64_t>(height)) ||
      static_cast<int64_t>(stride) < int64_t{width} * channels) {
    return std::nullopt;
  }
  const auto w = static_cast<uint64_t>(width);
  const auto h = static_cast<uint64_t>(height);
  PixelRows rows;
  rows.width = static_cast<uint32_t>(width);
  rows.height = static_cast<uint32_t>(height);
  rows.stride = w * 4;
  rows.channels = 4;
  rows.data.resize(w * h * 4);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  for (uint64_t y = 0; y < h; ++y) {
    const guint8* src = pixels + y * static_cast<uint64_t>(stride);
    uint8_t* dst = rows.data.data() + y * w * 4;
    if (channels == 4) {
      std::memcpy(dst, src, w * 4);
      continue;
    }
    for (uint64_t x = 0; x < w; ++x) {
      dst[x * 4] = src[x * 3];
      dst[x * 4 + 1] = src[x * 3 + 1];
      dst[x * 4 + 2] = src[x * 3 + 2];
      dst[x * 4 + 3] = 255;
    }
  }
  return rows;
}

}  // namespace

PictureStreamDecoder::PictureStreamDecoder(const std::string& format, const PictureLimits& limits)
    : check_{limits, {}} {
  GError* error = nullptr;
  loader_.reset(gdk_pixbuf_loader_new_with_mime_type(format.c_str(), &error));
  g_clear_error(&error);
  if (!loader_) loader_.reset(gdk_pixbuf_loader_new());
  g_signal_connect(loader_.get(), "size-prepared", G_CALLBACK(on_size_prepared), &check_);
}

PictureStreamDecoder::~PictureStreamDecoder() {
  if (!closed_) close();
}

bool PictureStreamDecoder::write(std::string_view bytes) {
  const auto* p = reinterpret_cast<const guchar*>(bytes.data());
  for (size_t at = 0; ok_ && !check_.over && at < bytes.size(); at += kDecodePiece) {
    GError* error = nullptr;
    ok_ = gdk_pixbuf_loader_write(loader_.get(), p + at, std::min(kDecodePiece, bytes.size() - at),
                                  &error) != FALSE;
    g_clear_error(&error);
  }
  return ok_ && !check_.over;
}

std::optional<PixelRows> PictureStreamDecoder::finish() {
  if (!close() || !ok_ || check_.over) return std::nullopt;
  auto rows = rgba_rows(gdk_pixbuf_loader_get_pixbuf(loader_.get()), check_.limits);
  loader_.reset();
  return rows;
}

bool PictureStreamDecoder::close() {
  closed_ = true;
  GError* error = nullptr;
  const bool done = gdk_pixbuf_loader_close(loader_.get(), &error) != FALSE;
  g_clear_error(&error);
  return done;
}

}  // namespace shell::gtk
