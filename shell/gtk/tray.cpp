// The notification-area icon: a StatusNotifierItem while a
// StatusNotifierWatcher is on the session bus, else an XEmbed icon
// (GtkStatusIcon). It follows the watcher as it comes and goes.
#include "tray.hpp"

#include <map>

#include "internal.hpp"
#include "shell/log.hpp"

namespace shell::gtk {
namespace {

// Some watchers own their name before they answer: one more try after this.
constexpr guint kRegisterRetryMs = 300;

// Maps GDK's button numbers. Others, such as 8 for a side button, give nullopt, and the callers
// report no click for them.
std::optional<MouseButton> button_of(guint button) {
  switch (button) {
    case 1:
      return MouseButton::Left;
    case 2:
      return MouseButton::Middle;
    case 3:
      return MouseButton::Right;
    default:
      return std::nullopt;
  }
}

// A GLib error's text on one line.
std::string message_of(const GError* error) {
  // A null error gives an empty string. Trailing newlines and spaces go first and inner newlines
  // become spaces, so "a\nb\n" turns into "a b".
  std::string s = error != nullptr ? error->message : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  for (char& c : s) {
    if (c == '\n') c = ' ';
  }
  return s;
}

// Keeps one of two faces showing: sni_, registered with the watcher, or status_icon_. start()
// picks the first face, and the bus name watch then drives register_item() and show_status_icon()
// as the watcher comes and goes. Clicks and menu events from both faces end in the same callbacks.
// generation_, registering_ and registered_ keep late replies and repeated events from acting
// twice. The GTK parts need the main thread.
class TrayImpl final : public std::enable_shared_from_this<TrayImpl> {
 public:
  TrayImpl(const TrayOptions& options, TrayCallbacks callbacks)
      : options_(options), callbacks_(std::move(callbacks)), cancel_(g_cancellable_new()) {}

  ~TrayImpl() {
    // A registration still under way finishes with a cancelled error; on_registered then finds the
    // weak pointer expired and only frees its data.
    g_cancellable_cancel(cancel_);
    g_object_unref(cancel_);
    // The timer and the name watch hold a raw `this`, so both must be gone before the members are.
    if (retry_source_ != 0) g_source_remove(retry_source_);
    if (watch_id_ != 0) g_bus_unwatch_name(watch_id_);
    // The item was created on bus_, so it is destroyed before that reference is given up.
    sni_.reset();
    if (bus_ != nullptr) g_object_unref(bus_);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (status_icon_ != nullptr) {
      gtk_status_icon_set_visible(status_icon_, FALSE);
      // GTK or others may still hold a reference to the icon, so the handlers carrying `this` are
      // removed instead of relying on the unref.
      g_signal_handlers_disconnect_by_data(status_icon_, this);
      g_object_unref(status_icon_);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (menu_ != nullptr) {
      g_signal_handlers_disconnect_by_data(menu_, this);
      // Done while the items still exist; destroying the menu below destroys them with it, and the
      // unref then drops the reference taken in build_menu().
      for (auto& [id, item] : items_) g_signal_handlers_disconnect_by_data(item, this);
      gtk_widget_destroy(GTK_WIDGET(menu_));
      g_object_unref(menu_);
    }
    if (pixbuf_ != nullptr) g_object_unref(pixbuf_);
  }
  TrayImpl(const TrayImpl&) = delete;
  TrayImpl& operator=(const TrayImpl&) = delete;

  // The object must already be owned by a shared_ptr, since weak_from_this() is used here and in
  // register_item(). Only a bad image is an error; a missing bus or a failed item falls back to
  // the XEmbed icon and still counts as success.
  Result<void> start() {
    const auto& o = options_;
    // Four bytes per pixel are expected, so a 24x24 icon needs 24 * 24 * 4 = 2304 bytes. The cast
    // on the first factor makes the whole product a size_t. The check also guards the pixbuf
    // below, which reads rows by these sizes.
    if (o.icon_width == 0 || o.icon_height == 0 ||
        o.icon_rgba.size() != static_cast<size_t>(o.icon_width) * o.icon_height * 4) {
      return err("the icon image is not " + std::to_string(o.icon_width) + "x" +
                 std::to_string(o.icon_height) + " RGBA pixels");
    }
    // g_bytes_new copies the pixels and the pixbuf keeps its own reference to the copy, so
    // releasing ours right after is fine.
    GBytes* bytes = g_bytes_new(o.icon_rgba.data(), o.icon_rgba.size());
    // Rows are packed without padding: 8 bits in each of 4 channels, so a 24 pixel row takes 96
    // bytes.
    pixbuf_ = gdk_pixbuf_new_from_bytes(
        bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(o.icon_width),
        static_cast<int>(o.icon_height), static_cast<int>(o.icon_width * 4));
    g_bytes_unref(bytes);
    build_menu();

    GError* error = nullptr;
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus_ == nullptr) {
      // No session bus: the XEmbed icon is all there is.
      log_err("tray: no session bus (" + message_of(error) + "), using the XEmbed icon");
      g_error_free(error);
      show_status_icon();
      return {};
    }
    SniEvents events;
    // The events are stored in an item this object owns. A strong pointer in them would be a cycle
    // that keeps both alive for good.
    std::weak_ptr<TrayImpl> weak = weak_from_this();
    events.click = [weak](MouseButton b) {
      if (auto self = weak.lock()) self->sni_click(b);
    };
    events.menu_item = [weak](const std::string& id) {
      if (auto self = weak.lock()) self->menu_item(id);
    };
    events.menu_shown = [weak](bool shown) {
      if (auto self = weak.lock()) self->menu_shown(shown);
    };
    auto sni = SniItem::create(bus_, options_, std::move(events));
    if (!sni) {
      log_err("tray: " + sni.error() + ", using the XEmbed icon");
      show_status_icon();
      return {};
    }
    sni_ = std::move(*sni);
    // Pick the face now, so the icon is there at once; the watch keeps
    // following the watcher afterwards.
    if (watcher_present()) {
      // Only sends the request. The XEmbed icon stays absent unless the registration fails or the
      // watcher vanishes.
      register_item(false);
    } else {
      show_status_icon();
    }
    // GLib also reports the name's present state once the watch starts. For a watcher found above,
    // on_watcher_appeared sees registering_ or registered_ and does nothing; with none, showing
    // the XEmbed icon again changes nothing.
    watch_id_ = g_bus_watch_name_on_connection(bus_, kSniWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                               &TrayImpl::on_watcher_appeared,
                                               &TrayImpl::on_watcher_vanished, this, nullptr);
    return {};
  }

  void set_item_text(const std::string& id, const std::string& text) {
    auto it = items_.find(id);
    // Unknown ids are ignored. A known one is changed in the GTK menu and, if there is an item, in
    // its exported menu, so both show the same text.
    if (it == items_.end()) return;
    gtk_menu_item_set_label(it->second, text.c_str());
    if (sni_) sni_->set_item_text(id, text);
  }

  void set_tooltip(const std::string& text) {
    // Stored as well, because the XEmbed icon may not exist yet and show_status_icon() reads the
    // text from here when it creates it.
    options_.tooltip = text;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (status_icon_ != nullptr) gtk_status_icon_set_tooltip_text(status_icon_, text.c_str());
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (sni_) sni_->set_tooltip(text);
  }

 private:
  void build_menu() {
    menu_ = GTK_MENU(gtk_menu_new());
    // A new menu has a floating reference; sinking it makes this object an owner until the
    // destructor's unref.
    g_object_ref_sink(menu_);
    for (const auto& entry : options_.menu) {
      // A label widget without mnemonics: the text is shown as it is.
      GtkWidget* item = gtk_menu_item_new_with_label(entry.text.c_str());
      gtk_widget_set_sensitive(item, entry.enabled ? TRUE : FALSE);
      // The item carries its own copy of the id, freed along with it, and on_gtk_item reads it
      // back when the item is activated.
      g_object_set_data_full(G_OBJECT(item), "lmx-item-id", g_strdup(entry.id.c_str()), g_free);
      g_signal_connect(item, "activate", G_CALLBACK(&TrayImpl::on_gtk_item), this);
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
      gtk_widget_show(item);
      // With duplicate ids the last entry wins here, so set_item_text() would reach that one only.
      items_[entry.id] = GTK_MENU_ITEM(item);
    }
    // Our own menu (the XEmbed icon's, or for a host that asks for it by
    // ContextMenu) tells when it pops up and down.
    g_signal_connect(menu_, "show", G_CALLBACK(&TrayImpl::on_menu_show), this);
    g_signal_connect(menu_, "hide", G_CALLBACK(&TrayImpl::on_menu_hide), this);
  }

  static void on_menu_show(GtkWidget* /*menu*/, gpointer data) {
    static_cast<TrayImpl*>(data)->menu_shown(true);
  }

  static void on_menu_hide(GtkWidget* /*menu*/, gpointer data) {
    static_cast<TrayImpl*>(data)->menu_shown(false);
  }

  void menu_shown(bool shown) {
    if (callbacks_.on_menu_shown) callbacks_.on_menu_shown(shown);
  }

  void menu_item(const std::string& id) {
    if (callbacks_.on_menu_item) callbacks_.on_menu_item(id);
  }

  void click(MouseButton b, MouseButtonState s) {
    if (callbacks_.on_icon_click) callbacks_.on_icon_click(b, s);
  }

  // The item methods stand for whole clicks.
  void sni_click(MouseButton b) {
    // The item's protocol has no separate press and release, so one Activate becomes Down followed
    // by Up. A right click then also opens the GTK menu, after both callbacks.
    click(b, MouseButtonState::Down);
    click(b, MouseButtonState::Up);
    // A host that does not read the exported menu asks for it this way.
    if (b == MouseButton::Right) popup_menu(3);
  }

  // With the XEmbed icon in use the menu is placed next to it, with the icon as the position
  // function's data. Otherwise both are null and GTK places the menu at the pointer.
  void popup_menu(guint button) {
    if (options_.menu.empty()) return;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_menu_popup(
        menu_, nullptr, nullptr,
        status_icon_ != nullptr && using_status_icon_ ? gtk_status_icon_position_menu : nullptr,
        using_status_icon_ ? status_icon_ : nullptr, button, gtk_get_current_event_time());
    G_GNUC_END_IGNORE_DEPRECATIONS
  }

  [[nodiscard]] bool watcher_present() const {
    // Blocks for up to 2000 ms, and a failure or timeout counts as no watcher. Asking the bus
    // daemon about the owner does not start the service.
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", kSniWatcherName), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (reply == nullptr) return false;
    gboolean has = FALSE;
    g_variant_get(reply, "(b)", &has);
    g_variant_unref(reply);
    return has != FALSE;
  }

  // Asks the watcher to show our item. `retry` marks the second try.
  void register_item(bool retry) {
    // One registration at a time, and none once the watcher has accepted the item.
    if (registering_ || registered_) return;
    registering_ = true;
    // Records the current generation so the reply can be matched to the watcher it was meant for.
    // on_registered takes ownership and frees it.
    auto* call = new RegisterCall{weak_from_this(), retry, generation_};
    g_dbus_connection_call(bus_, kSniWatcherName, kSniWatcherPath, kSniWatcherName,
                           "RegisterStatusNotifierItem",
                           g_variant_new("(s)", sni_->bus_name().c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 5000, cancel_, &TrayImpl::on_registered, call);
  }

  struct RegisterCall {
    std::weak_ptr<TrayImpl> tray;
    bool retry;
    unsigned generation;
  };

  static void on_registered(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RegisterCall> call(static_cast<RegisterCall*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply != nullptr) g_variant_unref(reply);
    auto self = call->tray.lock();
    // Checked before any member is touched: the tray may be gone, or its destructor may have
    // cancelled the call.
    if (self == nullptr ||
        (error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))) {
      if (error != nullptr) g_error_free(error);
      return;
    }
    self->registering_ = false;
    // A request sent at generation 0 is stale if the watcher vanished meanwhile and made it 1.
    // Accepting it would hide the XEmbed icon on the word of a watcher that is no longer there.
    if (call->generation != self->generation_) {
      // The watcher went (or came back) meanwhile; that event decides.
      if (error != nullptr) g_error_free(error);
      return;
    }
    if (error == nullptr) {
      self->registered_ = true;
      // The XEmbed icon is hidden only once the watcher has accepted, so a fallback already
      // showing stays until its replacement is in place.
      self->hide_status_icon();
      return;
    }
    if (!call->retry) {
      g_error_free(error);
      // A raw pointer will do, since the destructor removes this timer. The second try is marked
      // as a retry, so another failure ends in the XEmbed icon and not in a loop.
      self->retry_source_ = g_timeout_add(kRegisterRetryMs, &TrayImpl::on_retry, self.get());
      return;
    }
    log_err("tray: the StatusNotifierWatcher refused the item (" + message_of(error) +
            "), using the XEmbed icon");
    g_error_free(error);
    self->show_status_icon();
  }

  static gboolean on_retry(gpointer data) {
    auto* self = static_cast<TrayImpl*>(data);
    // Forgotten first, because returning G_SOURCE_REMOVE destroys the source and its id must not
    // be removed again later.
    self->retry_source_ = 0;
    self->register_item(true);
    return G_SOURCE_REMOVE;
  }

  static void on_watcher_appeared(GDBusConnection* /*bus*/, const gchar* /*name*/,
                                  const gchar* /*owner*/, gpointer data) {
    auto* self = static_cast<TrayImpl*>(data);
    if (self->registered_ || self->registering_) return;
    ++self->generation_;
    // A pending retry belongs to the earlier attempt; the new watcher starts afresh with a first
    // try and a retry of its own.
    if (self->retry_source_ != 0) {
      g_source_remove(self->retry_source_);
      self->retry_source_ = 0;
    }
    self->register_item(false);
  }

  static void on_watcher_vanished(GDBusConnection* /*bus*/, const gchar* /*name*/, gpointer data) {
    auto* self = static_cast<TrayImpl*>(data);
    // Makes the reply to any request under way stale. Clearing both flags below lets the next
    // watcher be asked again.
    ++self->generation_;
    self->registered_ = false;
    self->registering_ = false;
    if (self->retry_source_ != 0) {
      g_source_remove(self->retry_source_);
      self->retry_source_ = 0;
    }
    self->show_status_icon();
  }

  // Creates the icon on first need and afterwards only shows it again, so the signals are
  // connected once. Calling it while the icon is visible is harmless.
  void show_status_icon() {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (status_icon_ == nullptr) {
      status_icon_ = gtk_status_icon_new_from_pixbuf(pixbuf_);
      gtk_status_icon_set_tooltip_text(status_icon_, options_.tooltip.c_str());
      gtk_status_icon_set_title(status_icon_, options_.tooltip.c_str());
      g_signal_connect(status_icon_, "button-press-event", G_CALLBACK(&TrayImpl::on_icon_press),
                       this);
      g_signal_connect(status_icon_, "button-release-event", G_CALLBACK(&TrayImpl::on_icon_release),
                       this);
      g_signal_connect(status_icon_, "popup-menu", G_CALLBACK(&TrayImpl::on_icon_popup), this);
    }
    gtk_status_icon_set_visible(status_icon_, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    using_status_icon_ = true;
  }

  void hide_status_icon() {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (status_icon_ != nullptr) gtk_status_icon_set_visible(status_icon_, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    using_status_icon_ = false;
  }

  // GDK sends a double click's second press both as a plain press and as a GDK_2BUTTON_PRESS.
  // Skipping the latter leaves two Down and two Up events for a double click, not three Down.
  static gboolean on_icon_press(GtkStatusIcon* /*icon*/, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<TrayImpl*>(data);
    // Double and triple clicks arrive as extra events; they are no clicks.
    if (event->type != GDK_BUTTON_PRESS) return FALSE;
    if (auto b = button_of(event->button)) self->click(*b, MouseButtonState::Down);
    return FALSE;  // the right button's menu comes from "popup-menu"
  }

  static gboolean on_icon_release(GtkStatusIcon* /*icon*/, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<TrayImpl*>(data);
    auto b = button_of(event->button);
    if (!b) return FALSE;
    self->click(*b, MouseButtonState::Up);
    // The left button has no "popup-menu" signal, so its menu is opened here, on release and after
    // the Up callback.
    if (*b == MouseButton::Left && self->options_.menu_on_left_click) self->popup_menu(1);
    return FALSE;
  }

  static void on_icon_popup(GtkStatusIcon* /*icon*/, guint button, guint /*time*/, gpointer data) {
    static_cast<TrayImpl*>(data)->popup_menu(button);
  }

  static void on_gtk_item(GtkMenuItem* item, gpointer data) {
    auto* self = static_cast<TrayImpl*>(data);
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "lmx-item-id"));
    if (id != nullptr) self->menu_item(id);
  }

  TrayOptions options_;
  TrayCallbacks callbacks_;
  GCancellable* cancel_;
  GdkPixbuf* pixbuf_ = nullptr;
  GtkMenu* menu_ = nullptr;
  // Borrowed pointers: the menu owns the items, so they are valid as long as menu_ is.
  std::map<std::string, GtkMenuItem*> items_;
  GtkStatusIcon* status_icon_ = nullptr;
  bool using_status_icon_ = false;
  GDBusConnection* bus_ = nullptr;
  std::unique_ptr<SniItem> sni_;
  guint watch_id_ = 0;
  guint retry_source_ = 0;
  bool registering_ = false;
  bool registered_ = false;
  unsigned generation_ = 0;  // counts watcher changes, to drop stale replies
};

// Holds the lasting strong reference to the implementation, so destroying this object takes the
// icon down. That runs GTK calls, which belong on the main thread, unlike the two setters.
class GtkTrayIcon final : public TrayIcon {
 public:
  explicit GtkTrayIcon(std::shared_ptr<TrayImpl> impl) : impl_(std::move(impl)) {}
  ~GtkTrayIcon() override = default;
  GtkTrayIcon(const GtkTrayIcon&) = delete;
  GtkTrayIcon& operator=(const GtkTrayIcon&) = delete;

  // Any thread: the change is carried out on the main loop, and dropped
  // when the icon is gone by then.
  void set_item_text(const std::string& item_id, const std::string& text) override {
    // The strings are captured by value because the caller's may be gone when the main loop gets
    // here; the weak pointer keeps a queued change from prolonging the icon's life.
    post_to_main([weak = std::weak_ptr<TrayImpl>(impl_), item_id, text] {
      if (auto impl = weak.lock()) impl->set_item_text(item_id, text);
    });
  }
  void set_tooltip(const std::string& text) override {
    post_to_main([weak = std::weak_ptr<TrayImpl>(impl_), text] {
      if (auto impl = weak.lock()) impl->set_tooltip(text);
    });
  }

 private:
  std::shared_ptr<TrayImpl> impl_;
};

}  // namespace

Result<std::unique_ptr<TrayIcon>> GtkPlatform::create_tray(const TrayOptions& options,
                                                           TrayCallbacks callbacks) {
  auto impl = std::make_shared<TrayImpl>(options, std::move(callbacks));
  // On an error the half-started implementation is destroyed here, which its destructor allows by
  // checking each pointer and source id before use.
  if (auto started = impl->start(); !started) return err(started.error());
  return std::unique_ptr<TrayIcon>(std::make_unique<GtkTrayIcon>(std::move(impl)));
}

}  // namespace shell::gtk
