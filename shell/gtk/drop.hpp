#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/platform.hpp"

namespace shell::gtk {

// Watches drags over one web view and reports each drop that carries local
// files, once, with its position in device pixels. With `intercept` (the
// window's native drop handling on) a drag that offers a URI list is taken
// from the page altogether; otherwise the page still gets its drag and drop
// events. Main thread only; lives no longer than the view.
class DropTarget {
 public:
  using Report = std::function<void(FileDrop)>;
  DropTarget(GtkWidget* view, bool intercept, Report report);
  ~DropTarget();
  DropTarget(const DropTarget&) = delete;
  DropTarget& operator=(const DropTarget&) = delete;

 private:
  static gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                            gpointer self);
  static void on_leave(GtkWidget* widget, GdkDragContext* context, guint time, gpointer self);
  static gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                          gpointer self);
  static void on_data(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                      GtkSelectionData* data, guint info, guint time, gpointer self);

  // Starts following `context` (a new drag forgets the previous one).
  void track(GdkDragContext* context);
  void forget();
  [[nodiscard]] bool taken(GdkDragContext* context) const;
  // Reports once both the URI list and the drop point of the drag are known.
  void report_when_complete();

  GtkWidget* view_;
  bool intercept_;
  Report report_;
  GdkDragContext* context_ = nullptr;  // the drag followed, referenced
  std::optional<std::vector<std::string>> uris_;
  std::optional<Point> dropped_at_;
};

}  // namespace shell::gtk
