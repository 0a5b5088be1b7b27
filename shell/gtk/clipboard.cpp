// The X11 CLIPBOARD selection, read without waiting: every request is
// answered by GTK on the main loop (never through a nested loop).

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "internal.hpp"
#include "shell/log.hpp"

namespace shell::gtk {
namespace {

// The most bytes of a picture's file taken from the clipboard (an
// uncompressed bitmap at the largest size taken is about this big).
constexpr size_t kMaxPictureFileBytes = PictureLimits{}.max_rgba_bytes + 1024 * 1024;
// A picture's file is given to the decoder in pieces of this size, so a
// header over the limits stops it before the pixels are decoded.
constexpr size_t kDecodePiece = 64 * 1024;

GtkClipboard* clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

template <class T>
using Done = std::function<void(T)>;

// Hands a callback to GTK and takes it back exactly once.
template <class T>
gpointer hand_over(T done) {
  return new T(std::move(done));
}
template <class T>
std::unique_ptr<T> take_back(gpointer data) {
  return std::unique_ptr<T>(static_cast<T*>(data));
}

// Runs a GTK callback's work; nothing it throws reaches the main loop.
template <class F>
void guarded(const char* what, F&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    log_err(std::string("clipboard ") + what + ": " + e.what());
  }
}

struct BytesRequest {
  size_t max_bytes;
  ClipboardSource::BytesDone done;
};

void on_targets(GtkClipboard* /*clipboard*/, GdkAtom* atoms, gint n, gpointer data) {
  auto done = take_back<Done<std::vector<std::string>>>(data);
  guarded("formats", [&] {
    std::vector<std::string> names;
    for (gint i = 0; atoms != nullptr && i < n; ++i) {
      gchar* name = gdk_atom_name(atoms[i]);
      if (name != nullptr) names.emplace_back(name);
      g_free(name);
    }
    (*done)(std::move(names));
  });
}

void on_contents(GtkClipboard* /*clipboard*/, GtkSelectionData* selection, gpointer data) {
  auto request = take_back<BytesRequest>(data);
  guarded("contents", [&] {
    const gint length = selection != nullptr ? gtk_selection_data_get_length(selection) : -1;
    const guchar* bytes = length >= 0 ? gtk_selection_data_get_data(selection) : nullptr;
    if (length < 0 || (bytes == nullptr && length > 0)) {
      request->done(std::nullopt, 0);
      return;
    }
    const auto size = static_cast<size_t>(length);
    if (size > request->max_bytes) {
      request->done(std::nullopt, size);
      return;
    }
    request->done(std::string(reinterpret_cast<const char*>(bytes), size), size);
  });
}

// The picture format to read: PNG when offered, else the first offered
// format that a picture decoder of the system reads.
std::optional<std::string> picture_format(const std::vector<std::string>& offered) {
  if (std::find(offered.begin(), offered.end(), "image/png") != offered.end()) return "image/png";
  std::vector<std::string> readable;
  GSList* formats = gdk_pixbuf_get_formats();
  for (GSList* f = formats; f != nullptr; f = f->next) {
    auto* format = static_cast<GdkPixbufFormat*>(f->data);
    if (gdk_pixbuf_format_is_disabled(format) != FALSE) continue;
    gchar** types = gdk_pixbuf_format_get_mime_types(format);
    for (gchar** t = types; t != nullptr && *t != nullptr; ++t) readable.emplace_back(*t);
    g_strfreev(types);
  }
  g_slist_free(formats);
  for (const auto& name : offered) {
    if (std::find(readable.begin(), readable.end(), name) != readable.end()) return name;
  }
  return std::nullopt;
}

// The decoded rows, their length worked out here in 64 bits.
std::optional<PixelRows> rows_of(GdkPixbuf* pixbuf, const PictureLimits& limits) {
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
  const uint64_t length =
      (uint64_t(height) - 1) * uint64_t(stride) + uint64_t(width) * uint64_t(channels);
  PixelRows rows;
  rows.width = static_cast<uint32_t>(width);
  rows.height = static_cast<uint32_t>(height);
  rows.stride = static_cast<size_t>(stride);
  rows.channels = static_cast<uint32_t>(channels);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  rows.data.assign(pixels, pixels + length);
  return rows;
}

struct SizeCheck {
  PictureLimits limits;
  std::optional<OversizedPicture> over;
};

// The decoder tells the size from the header before it decodes any pixel:
// a size over the limits stops it (a size of 0 tells a decoder to stop).
void on_size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto* check = static_cast<SizeCheck*>(data);
  const bool empty = width <= 0 || height <= 0;
  if (!empty && check->limits.fits(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) {
    return;
  }
  if (!empty) {
    check->over = OversizedPicture{static_cast<uint64_t>(width), static_cast<uint64_t>(height)};
  }
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p != nullptr) g_object_unref(p);
  }
};

std::optional<Picture> decode_picture(const std::string& file, const std::string& format,
                                      const PictureLimits& limits) {
  GError* error = nullptr;
  std::unique_ptr<GdkPixbufLoader, GObjectUnref> loader(
      gdk_pixbuf_loader_new_with_mime_type(format.c_str(), &error));
  g_clear_error(&error);
  if (!loader) loader.reset(gdk_pixbuf_loader_new());
  SizeCheck check{limits, std::nullopt};
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size_prepared), &check);
  bool written = true;
  const auto* bytes = reinterpret_cast<const guchar*>(file.data());
  for (size_t at = 0; written && !check.over && at < file.size(); at += kDecodePiece) {
    written = gdk_pixbuf_loader_write(loader.get(), bytes + at,
                                      std::min(kDecodePiece, file.size() - at), &error) != FALSE;
    g_clear_error(&error);
  }
  const bool closed = gdk_pixbuf_loader_close(loader.get(), &error) != FALSE;
  g_clear_error(&error);
  if (check.over) return Picture(*check.over);
  if (!written || !closed) return std::nullopt;
  auto rows = rows_of(gdk_pixbuf_loader_get_pixbuf(loader.get()), limits);
  if (!rows) return std::nullopt;
  return Picture(std::move(*rows));
}

void on_text(GtkClipboard* /*clipboard*/, const gchar* text, gpointer data) {
  auto done = take_back<Done<std::optional<std::string>>>(data);
  guarded("text",
          [&] { (*done)(text != nullptr ? std::optional<std::string>(text) : std::nullopt); });
}

}  // namespace

void GtkClipboardSource::formats(std::function<void(std::vector<std::string>)> done) {
  gtk_clipboard_request_targets(clipboard(), on_targets, hand_over(std::move(done)));
}

void GtkClipboardSource::bytes(const std::string& format, size_t max_bytes, BytesDone done) {
  gtk_clipboard_request_contents(clipboard(), gdk_atom_intern(format.c_str(), FALSE), on_contents,
                                 hand_over(BytesRequest{max_bytes, std::move(done)}));
}

void GtkClipboardSource::image(const PictureLimits& limits,
                               std::function<void(std::optional<Picture>)> done) {
  formats([this, limits, done = std::move(done)](const std::vector<std::string>& offered) {
    const auto format = picture_format(offered);
    if (!format) {
      done(std::nullopt);
      return;
    }
    bytes(*format, kMaxPictureFileBytes,
          [limits, format, done](std::optional<std::string> file, size_t /*size*/) {
            done(file ? decode_picture(*file, *format, limits) : std::nullopt);
          });
  });
}

void GtkClipboardSource::text(std::function<void(std::optional<std::string>)> done) {
  gtk_clipboard_request_text(clipboard(), on_text, hand_over(std::move(done)));
}

}  // namespace shell::gtk
