// Default programs, the file manager, file icons and the file clipboard.

#include <gio/gdesktopappinfo.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "desktop_entries.hpp"
#include "internal.hpp"

namespace shell::gtk {
namespace {

// Opens URLs and paths, reveals files in the file manager, turns file icons into RGBA pixels and
// offers file URIs on the clipboard, using GIO and GTK. Objects and strings from those libraries
// are held in Ref and Text, so early returns release them. Failing GIO calls hand their GError to
// take_error or clear it before a fallback. Two heap objects outlive the call that makes them: a
// RevealJob is freed by the D-Bus reply callback, a FileOffer by the clipboard's clear callback.
struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p != nullptr) g_object_unref(p);
  }
};
// Adopts a reference without adding one. A borrowed object must go through g_object_ref first, or
// it is released once too often.
template <class T>
using Ref = std::unique_ptr<T, GObjectUnref>;

struct GFreeText {
  void operator()(gchar* p) const { g_free(p); }
};
using Text = std::unique_ptr<gchar, GFreeText>;

// Takes the error over and gives its message.
Error take_error(GError* error, const char* fallback) {
  // The message is copied before the error that owns it is freed; the fallback serves when no
  // error or no text was set.
  std::string message = error != nullptr && error->message != nullptr ? error->message : fallback;
  if (error != nullptr) g_error_free(error);
  return err(std::move(message));
}

bool ends_with(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  // The length test comes first because s.size() - n would wrap for a short string. With
  // "a.desktop" (9) and ".desktop" (8), the comparison starts at index 1.
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Startup notification for what is launched, when there is a display.
Ref<GAppLaunchContext> launch_context() {
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr) {
    return Ref<GAppLaunchContext>(
        G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)));
  }
  return Ref<GAppLaunchContext>(g_app_launch_context_new());
}

Result<void> open_uri_with_default(const char* uri) {
  auto context = launch_context();
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri, context.get(), &error) == FALSE) {
    return take_error(error, "No program is registered for this address");
  }
  return {};
}

Result<void> open_file_with_default(GFile* file) {
  Text uri(g_file_get_uri(file));
  return open_uri_with_default(uri.get());
}

// Starts a program by its path, with no arguments, without waiting for it.
// The child is reaped by GLib; it never goes through a shell.
Result<void> start_program(const std::string& program) {
  // The array must end with a null pointer. Without G_SPAWN_SEARCH_PATH the program is not looked
  // up, so callers pass a path they have already resolved.
  std::vector<gchar*> argv{const_cast<gchar*>(program.c_str()), nullptr};
  GError* error = nullptr;
  if (g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                    &error) == FALSE) {
    return take_error(error, "Failed to start the program");
  }
  return {};
}

Result<void> launch_app(GAppInfo* app, GFile* file) {
  auto context = launch_context();
  // A one-element list on the stack that only borrows the file, so nothing here needs freeing. A
  // null file starts the application with no files.
  GList list{file, nullptr, nullptr};
  GError* error = nullptr;
  if (g_app_info_launch(app, file != nullptr ? &list : nullptr, context.get(), &error) == FALSE) {
    return take_error(error, "Failed to start the program");
  }
  return {};
}

// A regular file that we may run and whose type can be a program (a binary
// or a script, not plain text that merely carries the execute bit).
bool is_program(GFile* file) {
  GError* error = nullptr;
  // Symbolic links are followed, so a link to a program counts as that program.
  Ref<GFileInfo> info(g_file_query_info(file,
                                        G_FILE_ATTRIBUTE_STANDARD_TYPE
                                        "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE
                                        "," G_FILE_ATTRIBUTE_ACCESS_CAN_EXECUTE,
                                        G_FILE_QUERY_INFO_NONE, nullptr, &error));
  if (!info) {
    g_clear_error(&error);
    return false;
  }
  const char* type = g_file_info_get_content_type(info.get());
  // The regular-file test matters because directories usually carry the execute permission too.
  return g_file_info_get_file_type(info.get()) == G_FILE_TYPE_REGULAR &&
         g_file_info_get_attribute_boolean(info.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_EXECUTE) &&
         type != nullptr && g_content_type_can_be_executable(type) &&
         !g_content_type_equals(type, "text/plain");
}

Result<void> open_parent_folder(const std::string& path) {
  Ref<GFile> file(g_file_new_for_path(path.c_str()));
  // The root folder has no parent, so for "/" the folder itself is opened.
  Ref<GFile> parent(g_file_get_parent(file.get()));
  return open_file_with_default(parent ? parent.get() : file.get());
}

// State kept between reveal and its D-Bus reply: the first path for the fallback, and the caller's
// callback.
struct RevealJob {
  std::string first;
  std::function<void(Result<void>)> done;
};

void on_show_items(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes ownership back from the raw pointer, so the job is freed on both ways out.
  std::unique_ptr<RevealJob> job(static_cast<RevealJob*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply != nullptr) {
    g_variant_unref(reply);
    job->done({});
    return;
  }
  // The error itself is dropped, whether the service is missing or the call timed out; the caller
  // sees the result of the fallback.
  g_clear_error(&error);
  // No file manager answers on the bus: show the folder instead.
  job->done(open_parent_folder(job->first));
}

// Both formats are built in advance, since a paste may ask for either long after set_file_uris has
// returned.
struct FileOffer {
  std::string uri_list;      // text/uri-list
  std::string gnome_copied;  // x-special/gnome-copied-files
};

// These numbers are registered with the targets and come back as `info` in offer_get, which picks
// the text by them.
enum OfferTarget : guint { kUriList = 0, kGnomeCopied = 1 };

void offer_get(GtkClipboard* /*clipboard*/, GtkSelectionData* selection, guint info,
               gpointer data) {
  const auto* offer = static_cast<const FileOffer*>(data);
  const std::string& bytes = info == kUriList ? offer->uri_list : offer->gnome_copied;
  // The 8 is the number of bits per unit. The length is explicit, so no terminating NUL is sent.
  gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                         reinterpret_cast<const guchar*>(bytes.data()),
                         static_cast<gint>(bytes.size()));
}

void offer_clear(GtkClipboard* /*clipboard*/, gpointer data) {
  delete static_cast<FileOffer*>(data);
}

}  // namespace

Result<void> GtkOpener::open_url(const std::string& url) {
  return open_uri_with_default(url.c_str());
}

// Tries in order: a program on the search path, a desktop entry, an executable file, the default
// application. A bare "notes.txt" that names no program falls through and is taken relative to the
// current directory.
Result<void> GtkOpener::open_path(const std::string& path) {
  if (path.empty()) return err(std::string(g_strerror(ENOENT)));
  // A bare program name ("gedit") is looked up on the search path, as the
  // command line would.
  if (path.find('/') == std::string::npos) {
    Text found(g_find_program_in_path(path.c_str()));
    if (found) return start_program(found.get());
  }
  Ref<GFile> file(g_file_new_for_path(path.c_str()));
  Text absolute(g_file_get_path(file.get()));
  if (absolute && ends_with(path, ".desktop")) {
    // Null when the entry cannot be loaded; the path is then handled like any other file.
    Ref<GDesktopAppInfo> app(g_desktop_app_info_new_from_filename(absolute.get()));
    if (app) return launch_app(G_APP_INFO(app.get()), nullptr);
  }
  if (absolute && is_program(file.get())) return start_program(absolute.get());
  return open_file_with_default(file.get());
}

Result<void> GtkOpener::open_in_text_editor(const std::string& path) {
  Ref<GFile> file(g_file_new_for_path(path.c_str()));
  Ref<GAppInfo> editor(g_app_info_get_default_for_type("text/plain", FALSE));
  if (editor) return launch_app(editor.get(), file.get());
  return open_file_with_default(file.get());
}

std::optional<std::string> GtkOpener::text_editor_entry() {
  Ref<GAppInfo> editor(g_app_info_get_default_for_type("text/plain", FALSE));
  if (!editor || !G_IS_DESKTOP_APP_INFO(editor.get())) {
    GList* all = g_app_info_get_all_for_type("text/plain");
    // The list owns its elements, so the first one gets its own reference before the whole list is
    // freed.
    editor.reset(all != nullptr ? G_APP_INFO(g_object_ref(all->data)) : nullptr);
    g_list_free_full(all, g_object_unref);
  }
  // Checked again because the replacement may be missing or have no desktop entry either.
  if (!editor || !G_IS_DESKTOP_APP_INFO(editor.get())) return std::nullopt;
  // The name belongs to the application object, so it is copied into the result before that object
  // goes.
  const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(editor.get()));
  if (file == nullptr) return std::nullopt;
  return std::string(file);
}

// `done` may run before this returns (no paths, no session bus) or later from on_show_items;
// callers must cope with both.
void GtkOpener::reveal(const std::vector<std::string>& paths,
                       std::function<void(Result<void>)> done) {
  if (paths.empty()) {
    done(err("No item to reveal"));
    return;
  }
  GError* error = nullptr;
  Ref<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) {
    g_clear_error(&error);
    done(open_parent_folder(paths.front()));
    return;
  }
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  for (const auto& p : paths) {
    Ref<GFile> file(g_file_new_for_path(p.c_str()));
    Text uri(g_file_get_uri(file.get()));
    // The builder copies the string, so the URI can be freed at the end of each round.
    g_variant_builder_add(&uris, "s", uri.get());
  }
  // g_variant_new consumes the builder: "(ass)" is an array of strings followed by one string. The
  // call waits at most 10000 ms for a reply, and the new job passes to on_show_items.
  g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 10000,
                         nullptr, on_show_items, new RevealJob{paths.front(), std::move(done)});
}

Result<RgbaPixels> GtkFileIcons::icon(const std::string& path, uint32_t size) {
  Ref<GFile> file(g_file_new_for_path(path.c_str()));
  Ref<GIcon> icon;
  // An application's desktop entry shows the application's own icon.
  if (ends_with(path, ".desktop")) {
    Text absolute(g_file_get_path(file.get()));
    Ref<GDesktopAppInfo> app(absolute ? g_desktop_app_info_new_from_filename(absolute.get())
                                      : nullptr);
    GIcon* app_icon = app ? g_app_info_get_icon(G_APP_INFO(app.get())) : nullptr;
    // The icon is borrowed from the application, which is released at the end of this block, so it
    // needs its own reference.
    if (app_icon != nullptr) icon.reset(G_ICON(g_object_ref(app_icon)));
  }
  // A program shows the icon of the application it belongs to.
  if (!icon) icon.reset(program_entry_icon(path));
  if (!icon) {
    GError* error = nullptr;
    Ref<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_ICON,
                                          G_FILE_QUERY_INFO_NONE, nullptr, &error));
    if (!info) return take_error(error, "No file information");
    GIcon* file_icon = g_file_info_get_icon(info.get());
    if (file_icon == nullptr) return err("The file has no icon");
    icon.reset(G_ICON(g_object_ref(file_icon)));
  }
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  if (theme == nullptr) return err("No icon theme");
  // The forced size makes the theme scale an icon that it lacks in the requested size.
  Ref<GtkIconInfo> found(gtk_icon_theme_lookup_by_gicon(theme, icon.get(), static_cast<gint>(size),
                                                        GTK_ICON_LOOKUP_FORCE_SIZE));
  if (!found) return err("The icon is not in the theme");
  GError* error = nullptr;
  Ref<GdkPixbuf> pixbuf(gtk_icon_info_load_icon(found.get(), &error));
  if (!pixbuf) return take_error(error, "The icon cannot be loaded");
  // The copy below reads one byte per channel in red, green, blue order, so other layouts are
  // refused.
  if (gdk_pixbuf_get_colorspace(pixbuf.get()) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8) {
    return err("Unsupported icon format");
  }
  const int width = gdk_pixbuf_get_width(pixbuf.get());
  const int height = gdk_pixbuf_get_height(pixbuf.get());
  const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
  // Source rows may be padded. At width 5 with 3 channels a row uses 15 bytes but may have a
  // stride of 16; row 1 then starts at byte 16 here and at byte 20 in the output.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  const guchar* src = gdk_pixbuf_read_pixels(pixbuf.get());
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
    return err("Unsupported icon format");
  }
  RgbaPixels out;
  out.width = static_cast<uint32_t>(width);
  out.height = static_cast<uint32_t>(height);
  // The factors are widened before multiplying so that the product is not computed in int; 32 by
  // 32 pixels need 4096 bytes.
  out.data.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    const guchar* row = src + static_cast<ptrdiff_t>(y) * stride;
    uint8_t* dst = out.data.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
      const guchar* px = row + x * static_cast<size_t>(channels);
      dst[x * 4] = px[0];
      dst[x * 4 + 1] = px[1];
      dst[x * 4 + 2] = px[2];
      // Pixels without an alpha channel become fully opaque.
      dst[x * 4 + 3] = channels == 4 ? px[3] : 255;
    }
  }
  return out;
}

Result<void> GtkClipboardWriter::set_file_uris(const std::vector<std::string>& uris) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return err("Failed to open clipboard");
  GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
  if (clipboard == nullptr) return err("Failed to open clipboard");
  auto offer = std::make_unique<FileOffer>();
  // The two formats differ in their separators. For URIs A and B, this one becomes "copy\nA\nB"
  // with no final newline, while uri_list becomes "A\r\nB\r\n".
  offer->gnome_copied = "copy";
  for (const auto& u : uris) {
    offer->uri_list += u + "\r\n";
    offer->gnome_copied += "\n" + u;
  }
  static const GtkTargetEntry kTargets[] = {
      {const_cast<gchar*>("text/uri-list"), 0, kUriList},
      {const_cast<gchar*>("x-special/gnome-copied-files"), 0, kGnomeCopied},
  };
  // On failure GTK does not call offer_clear, so the unique_ptr must still own the offer here; it
  // is released only after success.
  if (gtk_clipboard_set_with_data(clipboard, kTargets, G_N_ELEMENTS(kTargets), offer_get,
                                  offer_clear, offer.get()) == FALSE) {
    return err("Failed to set clipboard data");
  }
  (void)offer.release();  // owned by the clipboard until it is cleared
  // A clipboard manager may keep the files after the program has ended.
  gtk_clipboard_set_can_store(clipboard, kTargets, G_N_ELEMENTS(kTargets));
  return {};
}

}  // namespace shell::gtk
