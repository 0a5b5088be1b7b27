// Files dropped on a web view. WebKit shows the page the drag but not the
// dropped files, so the paths are read here from GTK's drag signals: the
// URI list from "drag-data-received" (which WebKit asks for while the drag
// moves over the page) and the position from "drag-drop".

#include "drop.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "shell/uris.hpp"

namespace shell::gtk {
namespace {

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

bool offers_uri_list(GdkDragContext* context) {
  for (GList* t = gdk_drag_context_list_targets(context); t != nullptr; t = t->next) {
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list_atom()) return true;
  }
  return false;
}

// The list's lines as sent: GTK's own reading drops the whole list when one
// line is not UTF-8, where only that line should go.
std::vector<std::string> uris_of(GtkSelectionData* data) {
  gint length = gtk_selection_data_get_length(data);
  const guchar* bytes = gtk_selection_data_get_data(data);
  if (length <= 0 || bytes == nullptr) return {};
  while (length > 0 && bytes[length - 1] == '\0') --length;  // some senders end with NULs
  return parse_uri_list(
      std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
}

}  // namespace

DropTarget::DropTarget(GtkWidget* view, bool intercept, Report report)
    : view_(view), intercept_(intercept), report_(std::move(report)) {
  // Connected before WebKit's own handlers run, so a drop taken here can be
  // kept from the page.
  if (intercept_) {
    g_signal_connect(view_, "drag-motion", G_CALLBACK(on_motion), this);
    g_signal_connect(view_, "drag-leave", G_CALLBACK(on_leave), this);
  }
  g_signal_connect(view_, "drag-drop", G_CALLBACK(on_drop), this);
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_data), this);
}

DropTarget::~DropTarget() {
  g_signal_handlers_disconnect_by_data(view_, this);
  forget();
}

void DropTarget::track(GdkDragContext* context) {
  if (context_ == context) return;
  forget();
  context_ = GDK_DRAG_CONTEXT(g_object_ref(context));
}

void DropTarget::forget() {
  if (context_ != nullptr) g_object_unref(context_);
  context_ = nullptr;
  uris_.reset();
  dropped_at_.reset();
}

bool DropTarget::taken(GdkDragContext* context) const {
  return intercept_ && offers_uri_list(context);
}

void DropTarget::report_when_complete() {
  if (context_ == nullptr || !uris_ || !dropped_at_) return;
  FileDrop drop{local_file_paths(*uris_), *dropped_at_};
  forget();
  if (!drop.paths.empty()) report_(std::move(drop));
}

gboolean DropTarget::on_motion(GtkWidget* /*widget*/, GdkDragContext* context, gint /*x*/,
                               gint /*y*/, guint time, gpointer self) {
  auto* t = static_cast<DropTarget*>(self);
  if (!t->taken(context)) return FALSE;
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void DropTarget::on_leave(GtkWidget* widget, GdkDragContext* context, guint /*time*/,
                          gpointer self) {
  auto* t = static_cast<DropTarget*>(self);
  if (t->taken(context)) g_signal_stop_emission_by_name(widget, "drag-leave");
}

gboolean DropTarget::on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                             gpointer self) {
  auto* t = static_cast<DropTarget*>(self);
  t->track(context);
  const int scale = std::max(1, gtk_widget_get_scale_factor(widget));
  t->dropped_at_ = Point{x * scale, y * scale};
  if (t->taken(context)) {
    gtk_drag_get_data(widget, context, uri_list_atom(), time);
    return TRUE;
  }
  // The page gets its drop events as well.
  t->report_when_complete();
  return FALSE;
}

void DropTarget::on_data(GtkWidget* widget, GdkDragContext* context, gint /*x*/, gint /*y*/,
                         GtkSelectionData* data, guint /*info*/, guint time, gpointer self) {
  auto* t = static_cast<DropTarget*>(self);
  if (gtk_selection_data_get_target(data) != uri_list_atom()) return;
  t->track(context);
  t->uris_ = uris_of(data);
  if (t->taken(context)) {
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    const bool has_files = !local_file_paths(*t->uris_).empty();
    gtk_drag_finish(context, has_files ? TRUE : FALSE, FALSE, time);
  }
  t->report_when_complete();
}

}  // namespace shell::gtk
