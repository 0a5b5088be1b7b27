// The X11 CLIPBOARD selection, read without waiting: every request is
// answered by GTK on the main loop (never through a nested loop).

#include <memory>
#include <utility>

#include "internal.hpp"

namespace shell::gtk {
namespace {

// Larger offers of a plain format are not taken (a file list is far smaller).
constexpr gint kMaxOfferBytes = 16 * 1024 * 1024;

GtkClipboard* clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

template <class T>
using Done = std::function<void(T)>;

// Hands a callback to GTK and takes it back exactly once.
template <class T>
gpointer hand_over(Done<T> done) {
  return new Done<T>(std::move(done));
}
template <class T>
std::unique_ptr<Done<T>> take_back(gpointer data) {
  return std::unique_ptr<Done<T>>(static_cast<Done<T>*>(data));
}

void on_targets(GtkClipboard* /*clipboard*/, GdkAtom* atoms, gint n, gpointer data) {
  auto done = take_back<std::vector<std::string>>(data);
  std::vector<std::string> names;
  for (gint i = 0; atoms != nullptr && i < n; ++i) {
    gchar* name = gdk_atom_name(atoms[i]);
    if (name != nullptr) names.emplace_back(name);
    g_free(name);
  }
  (*done)(std::move(names));
}

void on_contents(GtkClipboard* /*clipboard*/, GtkSelectionData* selection, gpointer data) {
  auto done = take_back<std::optional<std::string>>(data);
  const gint length = selection != nullptr ? gtk_selection_data_get_length(selection) : -1;
  if (length < 0 || length > kMaxOfferBytes) {
    (*done)(std::nullopt);
    return;
  }
  const guchar* bytes = gtk_selection_data_get_data(selection);
  (*done)(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
}

std::optional<PixelRows> rows_of(GdkPixbuf* pixbuf) {
  if (pixbuf == nullptr || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return std::nullopt;
  }
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  if ((channels != 3 && channels != 4) || width <= 0 || height <= 0 || stride <= 0) {
    return std::nullopt;
  }
  PixelRows rows;
  rows.width = static_cast<uint32_t>(width);
  rows.height = static_cast<uint32_t>(height);
  rows.stride = static_cast<size_t>(stride);
  rows.channels = static_cast<uint32_t>(channels);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  rows.data.assign(pixels, pixels + gdk_pixbuf_get_byte_length(pixbuf));
  return rows;
}

void on_image(GtkClipboard* /*clipboard*/, GdkPixbuf* pixbuf, gpointer data) {
  auto done = take_back<std::optional<PixelRows>>(data);
  (*done)(rows_of(pixbuf));
}

void on_text(GtkClipboard* /*clipboard*/, const gchar* text, gpointer data) {
  auto done = take_back<std::optional<std::string>>(data);
  (*done)(text != nullptr ? std::optional<std::string>(text) : std::nullopt);
}

}  // namespace

void GtkClipboardSource::formats(std::function<void(std::vector<std::string>)> done) {
  gtk_clipboard_request_targets(clipboard(), on_targets, hand_over(std::move(done)));
}

void GtkClipboardSource::bytes(const std::string& format,
                               std::function<void(std::optional<std::string>)> done) {
  gtk_clipboard_request_contents(clipboard(), gdk_atom_intern(format.c_str(), FALSE), on_contents,
                                 hand_over(std::move(done)));
}

void GtkClipboardSource::image(std::function<void(std::optional<PixelRows>)> done) {
  gtk_clipboard_request_image(clipboard(), on_image, hand_over(std::move(done)));
}

void GtkClipboardSource::text(std::function<void(std::optional<std::string>)> done) {
  gtk_clipboard_request_text(clipboard(), on_text, hand_over(std::move(done)));
}

}  // namespace shell::gtk
