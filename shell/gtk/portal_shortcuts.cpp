// Global shortcuts for the session: key grabs on the X server, or in a
// Wayland session the desktop's GlobalShortcuts portal, whose shortcuts
// work whatever program has the focus. Each registered hotkey gets a
// portal session of its own, with the hotkey as the preferred trigger;
// closing the session unbinds it. Where the portal is missing or does not
// answer, the key grabs take over (they see keys only while an X11 window
// has the focus) and the log says so once.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "internal.hpp"
#include "portal.hpp"
#include "shell/components/global_shortcut.hpp"
#include "shell/log.hpp"

namespace shell::gtk {
namespace {

constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";
constexpr const char* kRegistryInterface = "org.freedesktop.host.portal.Registry";
constexpr PortalTimeouts kSessionTimeouts{5000, 5000};
// Binding may show the user a dialog to confirm or change the keys.
constexpr PortalTimeouts kBindTimeouts{5000, 30000};

GVariant* options_with_token(const std::string& token) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  return g_variant_builder_end(&options);
}

// The trigger the desktop reports for shortcut `id` in an a(sa{sv}) list.
std::string trigger_of(GVariant* shortcuts, const std::string& id) {
  if (shortcuts == nullptr || !g_variant_is_of_type(shortcuts, G_VARIANT_TYPE("a(sa{sv})"))) {
    return {};
  }
  GVariantIter iter;
  g_variant_iter_init(&iter, shortcuts);
  const gchar* name = nullptr;
  GVariant* props = nullptr;
  std::string out;
  while (g_variant_iter_next(&iter, "(&s@a{sv})", &name, &props)) {
    auto dict = adopt_variant(props);
    if (id != name) continue;
    if (auto t = lookup(dict, "trigger_description");
        t && g_variant_is_of_type(t.get(), G_VARIANT_TYPE_STRING)) {
      out = g_variant_get_string(t.get(), nullptr);
    }
  }
  return out;
}

class SessionHotkeys final : public HotkeyBackend {
 public:
  SessionHotkeys(std::unique_ptr<HotkeyBackend> key_grabs, GDBusConnection* bus,
                 const std::string& app_id)
      : grabs_(std::move(key_grabs)), bus_(bus) {
    grabs_->set_handler([this](const Hotkey& h, HotkeyState s) {
      if (handler_) handler_(h, s);
    });
    if (bus_ == nullptr) {
      no_portal("no session bus");
      return;
    }
    // Lets the portal know which program this is (needed outside a
    // sandbox); an older portal without the registry ignores it.
    g_dbus_connection_call(bus_, kPortalBus, kPortalPath, kRegistryInterface, "Register",
                           g_variant_new("(sa{sv})", app_id.c_str(), nullptr), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr, nullptr);
    signals_ = g_dbus_connection_signal_subscribe(bus_, nullptr, kShortcutsInterface, nullptr,
                                                  kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                  &SessionHotkeys::on_signal, this, nullptr);
    probe();
  }

  ~SessionHotkeys() override {
    for (auto& [session, b] : bindings_) close_session(session);
    if (signals_ != 0) g_dbus_connection_signal_unsubscribe(bus_, signals_);
    if (bus_ != nullptr) g_object_unref(bus_);
  }
  SessionHotkeys(const SessionHotkeys&) = delete;
  SessionHotkeys& operator=(const SessionHotkeys&) = delete;

  Result<void> grab(const Hotkey& hotkey) override {
    if (portal_usable()) return err("the desktop portal binds shortcuts asynchronously");
    return grabs_->grab(hotkey);
  }

  void grab_async(const Hotkey& hotkey, const std::string& description,
                  std::function<void(Result<void>)> done) override {
    if (!portal_usable()) {
      done(grabs_->grab(hotkey));
      return;
    }
    unbind(hotkey);
    auto pending = std::make_shared<Pending>();
    pending->hotkey = hotkey;
    pending->description = description;
    pending->done = std::move(done);
    pending_.push_back(pending);
    pending->request = portal_request(
        bus_, kShortcutsInterface, "CreateSession",
        [](const std::string& token) {
          GVariantBuilder options;
          g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
          g_variant_builder_add(&options, "{sv}", "handle_token",
                                g_variant_new_string(token.c_str()));
          g_variant_builder_add(&options, "{sv}", "session_handle_token",
                                g_variant_new_string(portal_token().c_str()));
          return g_variant_new("(@a{sv})", g_variant_builder_end(&options));
        },
        kSessionTimeouts,
        [this, weak = std::weak_ptr<Pending>(pending)](PortalAnswer a) {
          if (auto p = weak.lock()) session_created(p, std::move(a));
        });
  }

  void ungrab(const Hotkey& hotkey) override {
    unbind(hotkey);
    grabs_->ungrab(hotkey);
  }

  void set_handler(std::function<void(const Hotkey&, HotkeyState)> handler) override {
    handler_ = std::move(handler);
  }

  [[nodiscard]] HotkeyStatus status() const override { return status_; }
  void set_status_handler(std::function<void()> changed) override {
    status_changed_ = std::move(changed);
  }

 private:
  struct Pending {
    Hotkey hotkey;
    std::string description;
    std::function<void(Result<void>)> done;
    std::string session;
    std::unique_ptr<PortalRequest> request;
  };
  struct Binding {
    Hotkey hotkey;
    std::string id;
    bool down = false;
  };

  [[nodiscard]] bool portal_usable() const { return status_.route == HotkeyRoute::Portal; }

  void set_status(HotkeyStatus s) {
    if (s == status_) return;
    status_ = std::move(s);
    if (status_changed_) status_changed_();
  }

  // Said once: from here on the key grabs serve every registration.
  void no_portal(const std::string& why) {
    if (status_.route == HotkeyRoute::KeyGrabWithoutPortal) return;
    log_out("This Wayland session has no usable global-shortcut portal (" + why +
            "): the global shortcut works only while an X11 window has the focus. To show the "
            "window from anywhere, add a keyboard shortcut in the desktop's settings that runs "
            "lmx.");
    set_status({HotkeyRoute::KeyGrabWithoutPortal, {}});
  }

  // Asks for the interface's version: a desktop without the portal says so
  // before any shortcut is registered, and the page can tell the user.
  void probe() {
    g_dbus_connection_call(bus_, kPortalBus, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", kShortcutsInterface, "version"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
                           static_cast<int>(kSessionTimeouts.call_ms), nullptr,
                           &SessionHotkeys::on_probe, new std::weak_ptr<SessionHotkeys*>(alive_));
  }

  static void on_probe(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::weak_ptr<SessionHotkeys*>> weak(
        static_cast<std::weak_ptr<SessionHotkeys*>*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply != nullptr) g_variant_unref(reply);
    if (error == nullptr) return;
    std::string why = error->message;
    g_error_free(error);
    // The object is gone with the program: nothing to tell.
    auto alive = weak->lock();
    if (!alive) return;
    (*alive)->no_portal(why);
  }

  void finish(const std::shared_ptr<Pending>& p, Result<void> r) {
    std::erase(pending_, p);
    auto done = std::move(p->done);
    done(std::move(r));
  }

  // The portal failed us: the key grab takes the registration instead.
  void fall_back(const std::shared_ptr<Pending>& p, const std::string& why) {
    if (!p->session.empty()) close_session(p->session);
    no_portal(why);
    finish(p, grabs_->grab(p->hotkey));
  }

  void session_created(const std::shared_ptr<Pending>& p, PortalAnswer a) {
    if (a.kind != PortalAnswer::Kind::Answered) {
      fall_back(p, a.error);
      return;
    }
    if (a.response != 0) {
      finish(p, err("the desktop did not open a shortcut session"));
      return;
    }
    auto handle = lookup(a.results, "session_handle");
    if (!handle || !(g_variant_is_of_type(handle.get(), G_VARIANT_TYPE_STRING) ||
                     g_variant_is_of_type(handle.get(), G_VARIANT_TYPE_OBJECT_PATH))) {
      fall_back(p, "the portal named no session");
      return;
    }
    p->session = g_variant_get_string(handle.get(), nullptr);
    const std::string id = hotkey_text(p->hotkey);
    const std::string trigger = desktop_trigger(p->hotkey);
    const std::string description = p->description.empty() ? id : p->description;
    const std::string session = p->session;
    p->request = portal_request(
        bus_, kShortcutsInterface, "BindShortcuts",
        [&](const std::string& token) {
          GVariantBuilder props;
          g_variant_builder_init(&props, G_VARIANT_TYPE_VARDICT);
          g_variant_builder_add(&props, "{sv}", "description",
                                g_variant_new_string(description.c_str()));
          if (!trigger.empty()) {
            g_variant_builder_add(&props, "{sv}", "preferred_trigger",
                                  g_variant_new_string(trigger.c_str()));
          }
          GVariantBuilder list;
          g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
          g_variant_builder_add(&list, "(s@a{sv})", id.c_str(), g_variant_builder_end(&props));
          return g_variant_new("(o@a(sa{sv})s@a{sv})", session.c_str(),
                               g_variant_builder_end(&list), "", options_with_token(token));
        },
        kBindTimeouts,
        [this, weak = std::weak_ptr<Pending>(p), id](PortalAnswer answer) {
          if (auto pp = weak.lock()) bound(pp, id, std::move(answer));
        });
  }

  void bound(const std::shared_ptr<Pending>& p, const std::string& id, PortalAnswer a) {
    if (a.kind == PortalAnswer::Kind::Unavailable) {
      fall_back(p, a.error);
      return;
    }
    if (a.kind == PortalAnswer::Kind::Failed || a.response != 0) {
      close_session(p->session);
      finish(p, err(a.kind == PortalAnswer::Kind::Failed ? a.error
                    : a.response == 1 ? "the shortcut was not confirmed on the desktop"
                                      : "the desktop could not bind the shortcut"));
      return;
    }
    bindings_[p->session] = Binding{p->hotkey, id, false};
    auto shortcuts = lookup(a.results, "shortcuts");
    set_status({HotkeyRoute::Portal, trigger_of(shortcuts.get(), id)});
    finish(p, {});
  }

  void unbind(const Hotkey& hotkey) {
    for (auto it = bindings_.begin(); it != bindings_.end();) {
      if (it->second.hotkey == hotkey) {
        close_session(it->first);
        it = bindings_.erase(it);
      } else {
        ++it;
      }
    }
    if (bindings_.empty() && portal_usable()) set_status({HotkeyRoute::Portal, {}});
  }

  void close_session(const std::string& session) {
    g_dbus_connection_call(bus_, kPortalBus, session.c_str(), kSessionInterface, "Close", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr, nullptr);
  }

  static void on_signal(GDBusConnection* /*bus*/, const gchar* /*sender*/, const gchar* /*path*/,
                        const gchar* /*interface*/, const gchar* signal, GVariant* params,
                        gpointer data) {
    auto* self = static_cast<SessionHotkeys*>(data);
    const std::string name = signal;
    if (name == "ShortcutsChanged" &&
        g_variant_is_of_type(params, G_VARIANT_TYPE("(oa(sa{sv}))"))) {
      const gchar* session = nullptr;
      GVariant* list = nullptr;
      g_variant_get(params, "(&o@a(sa{sv}))", &session, &list);
      auto shortcuts = adopt_variant(list);
      auto it = self->bindings_.find(session);
      if (it != self->bindings_.end()) {
        self->set_status({HotkeyRoute::Portal, trigger_of(shortcuts.get(), it->second.id)});
      }
      return;
    }
    if ((name != "Activated" && name != "Deactivated") ||
        !g_variant_is_of_type(params, G_VARIANT_TYPE("(osta{sv})"))) {
      return;
    }
    const gchar* session = nullptr;
    const gchar* id = nullptr;
    g_variant_get(params, "(&o&st@a{sv})", &session, &id, nullptr, nullptr);
    auto it = self->bindings_.find(session);
    if (it == self->bindings_.end() || it->second.id != id) return;
    Binding& b = it->second;
    const bool press = name == "Activated";
    // A held key is one press and one release.
    if (b.down == press) return;
    b.down = press;
    const Hotkey hotkey = b.hotkey;  // the handler may change the bindings
    if (self->handler_)
      self->handler_(hotkey, press ? HotkeyState::Pressed : HotkeyState::Released);
  }

  std::unique_ptr<HotkeyBackend> grabs_;
  GDBusConnection* bus_;
  guint signals_ = 0;
  HotkeyStatus status_{HotkeyRoute::Portal, {}};
  std::map<std::string, Binding> bindings_;  // by session path
  std::vector<std::shared_ptr<Pending>> pending_;
  std::function<void(const Hotkey&, HotkeyState)> handler_;
  std::function<void()> status_changed_;
  std::shared_ptr<SessionHotkeys*> alive_ = std::make_shared<SessionHotkeys*>(this);
};

}  // namespace

std::unique_ptr<HotkeyBackend> make_session_hotkeys(std::unique_ptr<HotkeyBackend> key_grabs,
                                                    const std::string& app_id) {
  if (!wayland_session()) return key_grabs;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  return std::make_unique<SessionHotkeys>(std::move(key_grabs), bus, app_id);
}

}  // namespace shell::gtk
