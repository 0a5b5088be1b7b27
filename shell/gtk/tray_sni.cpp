// The StatusNotifierItem face of the notification-area icon.
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <unistd.h>

#include <map>
#include <string_view>
#include <vector>

#include "tray.hpp"

namespace shell::gtk {
namespace {

// The introspection data that start() parses and registers. GDBus checks incoming calls and
// property reads against it before on_method or on_property runs, so a member added here needs a
// branch there too. Properties are read-only, which is why the vtable has no setter. The signals
// emit() sends for a tooltip change, NewToolTip and NewTitle, carry no arguments.
constexpr const char* kItemXml = R"XML(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
</node>)XML";

// dbusmenu labels treat '_' as the access-key marker; ours are plain text.
std::string menu_label(const std::string& text) {
  // Doubling the marker makes it literal: "save_as" becomes "save__as" and shows as "save_as".
  std::string out;
  for (char c : text) {
    if (c == '_') out.push_back('_');
    out.push_back(c);
  }
  return out;
}

// A bus-name element may hold only letters, digits, '_' and '-'.
std::string name_element(const std::string& id) {
  // Works byte by byte, so "my.app" gives "my_app" and a two-byte UTF-8 letter gives two
  // underscores. An empty id gives "1", because the composed bus name would otherwise end in a
  // bare '-'.
  std::string out;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    out.push_back(ok ? c : '_');
  }
  return out.empty() ? "1" : out;
}

// Answers the host's property reads and method calls from stored state, and turns clicks and menu
// activity into the SniEvents callbacks. The constructor converts the icon, composes the bus name
// and builds the menu tree without exporting anything; start() must follow to put the item, its
// name and the menu on the bus. GDBus and the menu signals hold a raw `this`, so the object cannot
// be copied, and the destructor detaches them before letting go of what they use. Later changes to
// text go through the setters, which update the menu items or the stored strings.
class DbusSniItem final : public SniItem {
 public:
  DbusSniItem(GDBusConnection* bus, const TrayOptions& options, SniEvents events)
      : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
        id_(options.id),
        title_(options.tooltip),
        tooltip_(options.tooltip),
        item_is_menu_(options.menu_on_left_click),
        events_(std::move(events)) {
    // IconPixmap wants ARGB32 in network byte order.
    const size_t n = static_cast<size_t>(options.icon_width) * options.icon_height;
    pixmap_.reserve(n * 4);
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* p = &options.icon_rgba[i * 4];
      // Alpha moves from last to first: the RGBA bytes 10, 20, 30, 255 are stored as 255, 10, 20,
      // 30. Writing single bytes gives the same order on any machine.
      pixmap_.insert(pixmap_.end(), {p[3], p[0], p[1], p[2]});
    }
    width_ = static_cast<int>(options.icon_width);
    height_ = static_cast<int>(options.icon_height);
    // The process id keeps two running copies of the program apart, and the id keeps apart several
    // items of one process.
    bus_name_ =
        "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + name_element(options.id);
    build_menu(options.menu);
  }

  // Also cleans up after a start() that stopped halfway, so each step checks whether its resource
  // was ever acquired.
  ~DbusSniItem() override {
    if (object_id_ != 0) g_dbus_connection_unregister_object(bus_, object_id_);
    if (name_owned_) {
      // Sent without waiting for the answer, so destruction does not block on the bus.
      g_dbus_connection_call(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "ReleaseName",
                             g_variant_new("(s)", bus_name_.c_str()), nullptr,
                             G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    }
    // The handlers go while `root_` is still held: it is what keeps the menu items alive, since
    // build_menu() gave up its own references. After this, an item that something else still
    // references can no longer call into the destroyed object.
    for (auto& [item, handler] : activations_) g_signal_handler_disconnect(item, handler);
    for (const gulong handler : root_handlers_) g_signal_handler_disconnect(root_, handler);
    if (server_ != nullptr) g_object_unref(server_);
    if (root_ != nullptr) g_object_unref(root_);
    if (info_ != nullptr) g_dbus_node_info_unref(info_);
    g_object_unref(bus_);
  }
  DbusSniItem(const DbusSniItem&) = delete;
  DbusSniItem& operator=(const DbusSniItem&) = delete;

  // Must succeed once before the item is usable. It returns at the first failure and leaves the
  // undoing to the destructor. The object is exported before the name is requested, so whoever
  // sees the name appear finds the item already there.
  Result<void> start() {
    GError* error = nullptr;
    info_ = g_dbus_node_info_new_for_xml(kItemXml, &error);
    if (info_ == nullptr) return failure("bad interface description", error);
    static const GDBusInterfaceVTable vtable = {
        &DbusSniItem::on_method, &DbusSniItem::on_property, nullptr, {}};
    object_id_ = g_dbus_connection_register_object(bus_, kSniItemPath, info_->interfaces[0],
                                                   &vtable, this, nullptr, &error);
    if (object_id_ == 0) return failure("cannot export the tray item", error);
    // Owning the name before registering lets every watcher and host find
    // the item by it.
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", bus_name_.c_str(), 4U /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    if (reply == nullptr) return failure("cannot own " + bus_name_, error);
    guint32 code = 0;
    g_variant_get(reply, "(u)", &code);
    g_variant_unref(reply);
    // 1 means the name was just acquired, 4 that this connection already owned it. With queuing
    // refused, the remaining answer is 3: another connection has it.
    if (code != 1 && code != 4) return err("the bus name " + bus_name_ + " is taken");
    name_owned_ = true;
    server_ = dbusmenu_server_new(kSniMenuPath);
    dbusmenu_server_set_root(server_, root_);
    return {};
  }

  [[nodiscard]] const std::string& bus_name() const override { return bus_name_; }

  // Scans by value because `ids_` is keyed by item. Each entry with this id is relabelled, and an
  // unknown id changes nothing.
  void set_item_text(const std::string& item_id, const std::string& text) override {
    for (auto& [item, id] : ids_) {
      if (id == item_id) {
        dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL,
                                       menu_label(text).c_str());
      }
    }
  }

  // The strings are stored before the signals go out: the signals carry no value, so a host has to
  // read the property again and must then get the new text. The title follows the tooltip here
  // just as in the constructor.
  void set_tooltip(const std::string& text) override {
    tooltip_ = text;
    title_ = text;
    emit("NewToolTip");
    emit("NewTitle");
  }

 private:
  // Takes ownership of `error` and frees it; a null one leaves just `what` as the text.
  static Error failure(const std::string& what, GError* error) {
    std::string text = what;
    if (error != nullptr) {
      text += ": ";
      text += error->message;
      g_error_free(error);
    }
    return err(text);
  }

  // Handler ids are recorded as they are connected, so that the destructor can disconnect exactly
  // these.
  void build_menu(const std::vector<TrayMenuItem>& menu) {
    root_ = dbusmenu_menuitem_new();
    // Hosts ask "AboutToShow" for the root before they open the menu, and
    // report its opening and closing as events on it.
    root_handlers_.push_back(g_signal_connect(root_, DBUSMENU_MENUITEM_SIGNAL_ABOUT_TO_SHOW,
                                              G_CALLBACK(&DbusSniItem::on_about_to_show), this));
    root_handlers_.push_back(g_signal_connect(root_, DBUSMENU_MENUITEM_SIGNAL_EVENT,
                                              G_CALLBACK(&DbusSniItem::on_root_event), this));
    for (const auto& entry : menu) {
      DbusmenuMenuitem* item = dbusmenu_menuitem_new();
      dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL,
                                     menu_label(entry.text).c_str());
      dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED, entry.enabled);
      dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_VISIBLE, TRUE);
      ids_[item] = entry.id;
      activations_[item] = g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                                            G_CALLBACK(&DbusSniItem::on_item_activated), this);
      dbusmenu_menuitem_child_append(root_, item);
      g_object_unref(item);  // the root holds it
    }
  }

  // Maps the activated item back to the id its TrayMenuItem had and passes that to the host
  // program.
  static void on_item_activated(DbusmenuMenuitem* item, guint /*timestamp*/, gpointer data) {
    auto* self = static_cast<DbusSniItem*>(data);
    // A client may send a click for a disabled item: it is not one.
    if (dbusmenu_menuitem_property_get_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED) == FALSE) return;
    auto it = self->ids_.find(item);
    if (it != self->ids_.end() && self->events_.menu_item) self->events_.menu_item(it->second);
  }

  static gboolean on_about_to_show(DbusmenuMenuitem* /*item*/, gpointer data) {
    auto* self = static_cast<DbusSniItem*>(data);
    if (self->events_.menu_shown) self->events_.menu_shown(true);
    return FALSE;
  }

  // Other events on the root are ignored. Opening a menu may report `true` twice, once from
  // on_about_to_show() and once from here, so the callback has to bear repeats.
  static gboolean on_root_event(DbusmenuMenuitem* /*item*/, const gchar* name, GVariant* /*value*/,
                                guint /*timestamp*/, gpointer data) {
    auto* self = static_cast<DbusSniItem*>(data);
    if (!self->events_.menu_shown || name == nullptr) return FALSE;
    const std::string_view event = name;
    if (event == DBUSMENU_MENUITEM_EVENT_OPENED) self->events_.menu_shown(true);
    if (event == DBUSMENU_MENUITEM_EVENT_CLOSED) self->events_.menu_shown(false);
    return FALSE;
  }

  // The null destination broadcasts the signal to whoever listens. It sends no arguments, so it
  // does not fit NewStatus, which declares one.
  void emit(const char* signal) {
    g_dbus_connection_emit_signal(bus_, nullptr, kSniItemPath, "org.kde.StatusNotifierItem", signal,
                                  nullptr, nullptr);
  }

  // Builds an array with a single size. The pixel bytes are copied into the variant, which
  // therefore does not depend on `pixmap_` afterwards; the builder takes over the floating
  // `bytes`.
  [[nodiscard]] GVariant* pixmaps() const {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
    GVariant* bytes =
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap_.data(), pixmap_.size(), 1);
    g_variant_builder_add(&b, "(ii@ay)", width_, height_, bytes);
    return g_variant_builder_end(&b);
  }

  static GVariant* empty_pixmaps() {
    return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
  }

  // Returns a new floating variant whose type must match the one declared in kItemXml, or null
  // with `error` set.
  static GVariant* on_property(GDBusConnection* /*bus*/, const gchar* /*sender*/,
                               const gchar* /*path*/, const gchar* /*iface*/, const gchar* name,
                               GError** error, gpointer data) {
    auto* self = static_cast<DbusSniItem*>(data);
    const std::string p = name;
    if (p == "Category") return g_variant_new_string("ApplicationStatus");
    if (p == "Id") return g_variant_new_string(self->id_.c_str());
    if (p == "Title") return g_variant_new_string(self->title_.c_str());
    if (p == "Status") return g_variant_new_string("Active");
    if (p == "WindowId") return g_variant_new_int32(0);
    if (p == "Menu") return g_variant_new_object_path(kSniMenuPath);
    if (p == "ItemIsMenu") return g_variant_new_boolean(self->item_is_menu_);
    if (p == "IconPixmap") return self->pixmaps();
    if (p == "OverlayIconPixmap" || p == "AttentionIconPixmap") return empty_pixmaps();
    if (p == "IconThemePath" || p == "IconName" || p == "OverlayIconName" ||
        p == "AttentionIconName" || p == "AttentionMovieName") {
      return g_variant_new_string("");
    }
    if (p == "ToolTip") {
      // The fields are icon name, icon pixmaps, title and description; the text goes in as the
      // title, with the description left empty.
      return g_variant_new("(s@a(iiay)ss)", "", empty_pixmaps(), self->tooltip_.c_str(), "");
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    return nullptr;
  }

  // The pointer coordinates sent with a click are not passed on.
  static void on_method(GDBusConnection* /*bus*/, const gchar* /*sender*/, const gchar* /*path*/,
                        const gchar* /*iface*/, const gchar* method, GVariant* /*params*/,
                        GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<DbusSniItem*>(data);
    const std::string m = method;
    // Answer first: the handler may take a while (showing a window).
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (!self->events_.click) return;
    if (m == "Activate")
      self->events_.click(MouseButton::Left);
    else if (m == "SecondaryActivate")
      self->events_.click(MouseButton::Middle);
    else if (m == "ContextMenu")
      self->events_.click(MouseButton::Right);
    // Scroll: nothing.
  }

  GDBusConnection* bus_;
  std::string id_;
  std::string title_;
  std::string tooltip_;
  bool item_is_menu_;
  SniEvents events_;
  std::vector<uint8_t> pixmap_;
  int width_ = 0;
  int height_ = 0;
  std::string bus_name_;
  GDBusNodeInfo* info_ = nullptr;
  guint object_id_ = 0;
  // Set only once the bus has granted the name, so a failed start() does not release a name it
  // never got.
  bool name_owned_ = false;
  DbusmenuServer* server_ = nullptr;
  DbusmenuMenuitem* root_ = nullptr;
  // Keys are borrowed pointers, valid as long as `root_` holds the items.
  std::map<DbusmenuMenuitem*, std::string> ids_;
  std::map<DbusmenuMenuitem*, gulong> activations_;
  std::vector<gulong> root_handlers_;
};

}  // namespace

// Splits construction from start() because a constructor could not return the error. If start()
// fails, `item` is destroyed on return and takes back whatever had been exported.
Result<std::unique_ptr<SniItem>> SniItem::create(GDBusConnection* bus, const TrayOptions& options,
                                                 SniEvents events) {
  auto item = std::make_unique<DbusSniItem>(bus, options, std::move(events));
  if (auto started = item->start(); !started) return err(started.error());
  return std::unique_ptr<SniItem>(std::move(item));
}

}  // namespace shell::gtk
