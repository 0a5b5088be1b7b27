// Drags of files out of a window: a GTK drag of text/uri-list started from
// the window's web view while the primary button is still held there.

#include <memory>
#include <string>
#include <vector>

#include "internal.hpp"

namespace shell::gtk {
namespace {

// One drag in progress; it lives from the drag's start to its end.
struct UriDrag {
  GtkWidget* source = nullptr;  // referenced while the drag runs
  GdkDragContext* context = nullptr;
  std::vector<std::string> uris;
  std::function<void(DragResult)> done;
  bool failed = false;
};

void on_data_get(GtkWidget* /*widget*/, GdkDragContext* context, GtkSelectionData* data,
                 guint /*info*/, guint /*time*/, gpointer self) {
  auto* d = static_cast<UriDrag*>(self);
  // The web view's own drags come here too; they are not ours to answer.
  if (context != d->context) return;
  std::vector<gchar*> list;
  list.reserve(d->uris.size() + 1);
  for (auto& u : d->uris) list.push_back(u.data());
  list.push_back(nullptr);
  gtk_selection_data_set_uris(data, list.data());
}

gboolean on_failed(GtkWidget* /*widget*/, GdkDragContext* context, GtkDragResult /*result*/,
                   gpointer self) {
  auto* d = static_cast<UriDrag*>(self);
  if (context == d->context) d->failed = true;
  return FALSE;
}

// The release of the button that started the drag went to the drag, so the
// web view still counts that button as held: its next press would then be
// no press for the page (no pointerdown, so no new drag), only a selection
// that scrolls the page. Hand it the release it missed, where the pointer
// is now.
void release_primary_button(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (window == nullptr || pointer == nullptr) return;
  double x = 0;
  double y = 0;
  GdkModifierType state{};
  gdk_window_get_device_position_double(window, pointer, &x, &y, &state);
  int root_x = 0;
  int root_y = 0;
  gdk_window_get_root_coords(window, static_cast<int>(x), static_cast<int>(y), &root_x, &root_y);
  GdkEvent* event = gdk_event_new(GDK_BUTTON_RELEASE);
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  event->button.x_root = root_x;
  event->button.y_root = root_y;
  event->button.state = static_cast<guint>(state | GDK_BUTTON1_MASK);
  event->button.button = 1;
  gdk_event_set_device(event, pointer);
  gtk_widget_event(widget, event);
  gdk_event_free(event);
}

void on_end(GtkWidget* widget, GdkDragContext* context, gpointer self) {
  auto* d = static_cast<UriDrag*>(self);
  if (context != d->context) return;
  std::unique_ptr<UriDrag> drag(d);
  g_signal_handlers_disconnect_by_data(drag->source, d);
  release_primary_button(widget);
  // Drawn afresh so no pressed look stays behind.
  gtk_widget_queue_draw(widget);
  g_object_unref(drag->source);
  auto done = std::move(drag->done);
  const DragResult result = drag->failed ? DragResult::Cancelled : DragResult::Dropped;
  drag.reset();
  if (done) done(result);
}

// The icon shown under the pointer: the picture file when one is given,
// else the desktop's icon of the first file.
void set_drag_icon(GdkDragContext* context, const std::string& icon_file,
                   const std::string& first_uri) {
  if (!icon_file.empty()) {
    if (GdkPixbuf* picture = gdk_pixbuf_new_from_file_at_size(icon_file.c_str(), 96, 96, nullptr)) {
      gtk_drag_set_icon_pixbuf(context, picture, 0, 0);
      g_object_unref(picture);
      return;
    }
  }
  GFile* file = g_file_new_for_uri(first_uri.c_str());
  GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE,
                                      nullptr, nullptr);
  GIcon* icon = info != nullptr ? g_file_info_get_icon(info) : nullptr;
  if (icon != nullptr) {
    gtk_drag_set_icon_gicon(context, icon, 0, 0);
  } else {
    gtk_drag_set_icon_default(context);
  }
  if (info != nullptr) g_object_unref(info);
  g_object_unref(file);
}

}  // namespace

Result<void> begin_uri_drag(GtkWidget* source, const std::vector<std::string>& uris,
                            const std::string& icon_file, std::function<void(DragResult)> done) {
  if (uris.empty()) return err("nothing to drag");
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_uri_targets(targets, 0);
  // No event: the drag takes the pointer where it is, with the current time.
  GdkDragContext* context =
      gtk_drag_begin_with_coordinates(source, targets, GDK_ACTION_COPY, 1, nullptr, -1, -1);
  gtk_target_list_unref(targets);
  if (context == nullptr) return err("the system refused the drag");

  auto* d = new UriDrag{GTK_WIDGET(g_object_ref(source)), context, uris, std::move(done)};
  g_signal_connect(source, "drag-data-get", G_CALLBACK(on_data_get), d);
  g_signal_connect(source, "drag-failed", G_CALLBACK(on_failed), d);
  g_signal_connect(source, "drag-end", G_CALLBACK(on_end), d);
  set_drag_icon(context, icon_file, uris.front());
  return {};
}

Result<void> GtkPlatform::start_file_drag(NativeWindow& window, const FileDrag& drag,
                                          std::function<void(DragResult)> done) {
  auto* w = dynamic_cast<GtkNativeWindow*>(&window);
  if (w == nullptr || w->web_view() == nullptr) return err("the window is gone");
  // Begun without a held button, the drag would keep its grab and never end.
  if (!w->primary_button_held()) return err("no mouse button is held on the window");
  std::vector<std::string> uris;
  for (const auto& path : drag.paths) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri == nullptr) return err("Cannot drag " + path + ": not a local path");
    uris.emplace_back(uri);
    g_free(uri);
  }
  return begin_uri_drag(GTK_WIDGET(w->web_view()), uris, drag.image, std::move(done));
}

}  // namespace shell::gtk
