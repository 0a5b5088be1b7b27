#include <memory>

#include "internal.hpp"

namespace shell::gtk {
namespace {

struct PopupState {
  std::optional<std::string> chosen;
  std::function<void(std::optional<std::string>)> done;
  bool finished = false;
};

using ItemChoice = std::pair<std::shared_ptr<PopupState>, std::string>;

void on_item_activate(GtkMenuItem* /*item*/, gpointer data) {
  auto* h = static_cast<ItemChoice*>(data);
  if (!h->first->chosen) h->first->chosen = h->second;
}

void free_item_choice(gpointer data, GClosure* /*closure*/) {
  delete static_cast<ItemChoice*>(data);
}

void fill(GtkMenuShell* shell, const std::vector<MenuEntry>& entries,
          const std::shared_ptr<PopupState>& state) {
  for (const auto& e : entries) {
    GtkWidget* item = nullptr;
    if (e.kind == MenuEntry::Kind::Separator) {
      item = gtk_separator_menu_item_new();
    } else {
      // A plain label: no mnemonics, no markup.
      item = gtk_menu_item_new_with_label(e.text.c_str());
      gtk_widget_set_sensitive(item, e.enabled ? TRUE : FALSE);
      if (e.kind == MenuEntry::Kind::Submenu) {
        GtkWidget* sub = gtk_menu_new();
        fill(GTK_MENU_SHELL(sub), e.items, state);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), sub);
      } else {
        g_signal_connect_data(item, "activate", G_CALLBACK(on_item_activate),
                              new ItemChoice(state, e.id), free_item_choice, GConnectFlags{});
      }
    }
    gtk_widget_show(item);
    gtk_menu_shell_append(shell, item);
  }
}

}  // namespace

void GtkPlatform::popup_menu(NativeWindow* window, const std::vector<MenuEntry>& entries,
                             std::function<void(std::optional<std::string>)> done) {
  auto state = std::make_shared<PopupState>();
  state->done = std::move(done);
  GtkWidget* menu = gtk_menu_new();
  g_object_ref_sink(menu);
  fill(GTK_MENU_SHELL(menu), entries, state);
  auto* native = dynamic_cast<GtkNativeWindow*>(window);
  if (native != nullptr && native->web_view() != nullptr) {
    gtk_menu_attach_to_widget(GTK_MENU(menu), GTK_WIDGET(native->web_view()), nullptr);
  }
  // The menu closes before its chosen item is activated; the answer waits
  // one loop turn so it carries the choice.
  auto* holder = new std::shared_ptr<PopupState>(state);
  g_signal_connect_data(
      menu, "deactivate", G_CALLBACK(+[](GtkMenuShell* m, gpointer data) {
        auto st = *static_cast<std::shared_ptr<PopupState>*>(data);
        g_object_ref(m);
        post_to_main([st, m] {
          if (!st->finished) {
            st->finished = true;
            st->done(st->chosen);
          }
          if (gtk_menu_get_attach_widget(GTK_MENU(m)) != nullptr) gtk_menu_detach(GTK_MENU(m));
          g_object_unref(m);
        });
      }),
      holder,
      +[](gpointer data, GClosure* /*closure*/) {
        delete static_cast<std::shared_ptr<PopupState>*>(data);
      },
      GConnectFlags{});
  // The page asks from script, not from inside a GTK event handler, so
  // there is no current event to place the menu by: give GTK one that
  // carries the pointer device and its position.
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  GdkWindow* anchor = nullptr;
  if (native != nullptr && native->is_visible()) {
    anchor = gtk_widget_get_window(GTK_WIDGET(native->gtk_window()));
  }
  if (anchor == nullptr) anchor = gdk_get_default_root_window();
  GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
  trigger->button.window = GDK_WINDOW(g_object_ref(anchor));
  trigger->button.send_event = TRUE;
  trigger->button.time = GDK_CURRENT_TIME;
  trigger->button.button = 3;
  gdk_event_set_device(trigger, pointer);
  int px = 0;
  int py = 0;
  gdk_window_get_device_position(anchor, pointer, &px, &py, nullptr);
  trigger->button.x = px;
  trigger->button.y = py;
  gtk_menu_popup_at_pointer(GTK_MENU(menu), trigger);
  gdk_event_free(trigger);
  if (!gtk_widget_get_visible(menu)) {
    // The menu could not be shown (no pointer grab): answer at once.
    state->finished = true;
    post_to_main([st = state] { st->done(std::nullopt); });
  }
  g_object_unref(menu);
}

}  // namespace shell::gtk
