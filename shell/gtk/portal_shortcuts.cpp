// Global shortcuts for the session: key grabs on the X server, or in a
// Wayland session the desktop's GlobalShortcuts portal, whose shortcuts
// work whatever program has the focus.
//
// Each registered hotkey gets a portal session of its own, with the hotkey
// as the preferred trigger; closing the session unbinds it. The shortcut
// goes both into CreateSession's options and into BindShortcuts: some
// backends bind only what the session was created with, others only what
// BindShortcuts asks for. The session token is fixed (one per slot, the
// first hotkey in slot 0), because desktops file the keys they bind under
// the program's id and that token: the same token finds the same keys at
// the next start. A slot's token is taken again only once its old session
// is closed.
//
// A bind counts only when the desktop names our shortcut with a trigger.
// Where the portal is missing, does not answer, binds nothing or closes
// the session, the key grabs take over (they see keys only while an X11
// window has the focus) and the log says so once. A bind answered after
// its time limit (the desktop's dialog stayed open) still moves the hotkey
// back from the key grab to the portal.

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "internal.hpp"
#include "portal.hpp"
#include "portal_answers.hpp"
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
constexpr int kCloseTimeoutMs = 5000;

std::string session_token(unsigned slot) { return "lmx_shortcuts_" + std::to_string(slot); }

GVariant* options_with_token(const std::string& token) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  return g_variant_builder_end(&options);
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
      portal_missing("no session bus");
      return;
    }
    // Lets the portal know which program this is (needed outside a
    // sandbox); an older portal without the registry ignores it.
    g_dbus_connection_call(bus_, kPortalBus, kPortalPath, kRegistryInterface, "Register",
                           g_variant_new("(sa{sv})", app_id.c_str(), nullptr), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr, nullptr);
    // Signals count only from the portal itself: GDBus matches the sender
    // against the unique name that owns the portal's well-known name, so
    // another client on the bus cannot show the window.
    signals_ = g_dbus_connection_signal_subscribe(bus_, kPortalBus, kShortcutsInterface, nullptr,
                                                  kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                  &SessionHotkeys::on_signal, this, nullptr);
    closed_ = g_dbus_connection_signal_subscribe(bus_, kPortalBus, kSessionInterface, "Closed",
                                                 nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                 &SessionHotkeys::on_closed, this, nullptr);
    probe();
  }

  ~SessionHotkeys() override {
    for (auto& e : entries_) {
      e->request.reset();
      if (!e->session.empty()) send_close(e->session, nullptr);
    }
    if (signals_ != 0) g_dbus_connection_signal_unsubscribe(bus_, signals_);
    if (closed_ != 0) g_dbus_connection_signal_unsubscribe(bus_, closed_);
    if (bus_ != nullptr) g_object_unref(bus_);
  }
  SessionHotkeys(const SessionHotkeys&) = delete;
  SessionHotkeys& operator=(const SessionHotkeys&) = delete;

  Result<void> grab(const Hotkey& hotkey) override {
    if (!missing_) return err("the desktop portal binds shortcuts asynchronously");
    return grabs_->grab(hotkey);
  }

  void grab_async(const Hotkey& hotkey, const std::string& description,
                  std::function<void(Result<void>)> done) override {
    if (missing_) {
      done(grabs_->grab(hotkey));
      return;
    }
    remove(hotkey);
    auto e = std::make_shared<Entry>();
    e->hotkey = hotkey;
    e->id = hotkey_text(hotkey);
    e->description = description.empty() ? e->id : description;
    e->done = std::move(done);
    e->slot = free_slot();
    entries_.push_back(e);
    auto waiting = closing_.find(e->slot);
    if (waiting != closing_.end()) {
      waiting->second.push_back(e);
      return;
    }
    create_session(e);
  }

  void ungrab(const Hotkey& hotkey) override {
    remove(hotkey);
    grabs_->ungrab(hotkey);
    update_status();
  }

  void set_handler(std::function<void(const Hotkey&, HotkeyState)> handler) override {
    handler_ = std::move(handler);
  }

  [[nodiscard]] HotkeyStatus status() const override { return status_; }
  void set_status_handler(std::function<void()> changed) override {
    status_changed_ = std::move(changed);
  }

 private:
  enum class Stage {
    Creating,  // CreateSession under way
    Binding,   // BindShortcuts under way
    Bound,     // the portal serves the hotkey
    KeyGrab,   // the key grab serves it (a late bind may still come)
  };
  // One registered hotkey and its portal session.
  struct Entry {
    Hotkey hotkey;
    std::string id;
    std::string description;
    unsigned slot = 0;
    Stage stage = Stage::Creating;
    std::string session;  // while one is open
    std::string trigger;  // the keys the desktop bound
    std::unique_ptr<PortalRequest> request;
    std::function<void(Result<void>)> done;  // until the registration is answered
    bool grabbed = false;                    // holds a key grab
    bool down = false;
  };
  using EntryPtr = std::shared_ptr<Entry>;

  // ---- status and log ----

  void set_status(HotkeyStatus s) {
    if (s == status_) return;
    status_ = std::move(s);
    if (status_changed_) status_changed_();
  }

  // The key grab serving any hotkey means the user must be told; else the
  // keys of the latest bind are shown.
  void update_status() {
    if (missing_) {
      set_status({HotkeyRoute::KeyGrabWithoutPortal, {}});
      return;
    }
    HotkeyStatus s{HotkeyRoute::Portal, {}};
    for (const auto& e : entries_) {
      if (e->stage == Stage::KeyGrab) {
        set_status({HotkeyRoute::KeyGrabWithoutPortal, {}});
        return;
      }
      if (e->stage == Stage::Bound) s.trigger = e->trigger;
    }
    set_status(s);
  }

  // Each reason is said once a run.
  void tell(const std::string& line) {
    if (said_.insert(line).second) log_out(line);
  }

  void tell_fallback(const std::string& why) {
    tell("The desktop did not bind the global shortcut (" + why +
         "): it works only while an X11 window has the focus. To show the window from anywhere, "
         "add a keyboard shortcut in the desktop's settings that runs lmx.");
  }

  // From here on the key grabs serve every registration.
  void portal_missing(const std::string& why) {
    if (!missing_) {
      tell("This Wayland session has no usable global-shortcut portal (" + why +
           "): the global shortcut works only while an X11 window has the focus. To show the "
           "window from anywhere, add a keyboard shortcut in the desktop's settings that runs "
           "lmx.");
    }
    missing_ = true;
    update_status();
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
    (*alive)->portal_missing(why);
  }

  // ---- slots and sessions ----

  // The lowest slot no registration holds; one still closing is waited for.
  [[nodiscard]] unsigned free_slot() const {
    std::set<unsigned> used;
    for (const auto& e : entries_) used.insert(e->slot);
    unsigned slot = 0;
    while (used.contains(slot)) ++slot;
    return slot;
  }

  struct CloseWait {
    std::weak_ptr<SessionHotkeys*> owner;
    unsigned slot;
  };

  // Closes an entry's session; its slot's token is free again once the
  // portal has answered (or not, in time).
  void close_session(Entry& e) {
    if (e.session.empty()) return;
    const std::string session = std::exchange(e.session, {});
    closing_.try_emplace(e.slot);
    send_close(session, new CloseWait{alive_, e.slot});
  }

  void send_close(const std::string& session, CloseWait* wait) {
    g_dbus_connection_call(bus_, kPortalBus, session.c_str(), kSessionInterface, "Close", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, kCloseTimeoutMs, nullptr,
                           wait == nullptr ? nullptr : &SessionHotkeys::on_close_reply, wait);
  }

  static void on_close_reply(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<CloseWait> wait(static_cast<CloseWait*>(data));
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
    if (reply != nullptr) g_variant_unref(reply);
    auto alive = wait->owner.lock();
    if (!alive) return;
    (*alive)->slot_free(wait->slot);
  }

  void slot_free(unsigned slot) {
    auto it = closing_.find(slot);
    if (it == closing_.end()) return;
    auto waiting = std::move(it->second);
    closing_.erase(it);
    for (const auto& weak : waiting) {
      if (auto e = weak.lock(); e && e->stage == Stage::Creating && !e->request) {
        create_session(e);
      }
    }
  }

  EntryPtr find_session(const std::string& session) {
    for (const auto& e : entries_) {
      if (e->session == session) return e;
    }
    return {};
  }

  // Drops a hotkey's registration: its request, session and key grab.
  void remove(const Hotkey& hotkey) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const EntryPtr& e) { return e->hotkey == hotkey; });
    if (it == entries_.end()) return;
    EntryPtr e = *it;
    entries_.erase(it);
    e->request.reset();
    close_session(*e);
    if (e->grabbed) grabs_->ungrab(e->hotkey);
    e->grabbed = false;
    if (e->done) answer(*e, err("the registration was withdrawn"));
  }

  // ---- the bind ----

  void create_session(const EntryPtr& e) {
    const std::string slot_token = session_token(e->slot);
    const std::string id = e->id;
    const std::string description = e->description;
    const std::string trigger = desktop_trigger(e->hotkey);
    e->request = portal_request(
        bus_, kShortcutsInterface, "CreateSession", tokens_.next(),
        [&](const std::string& token) {
          GVariantBuilder options;
          g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
          g_variant_builder_add(&options, "{sv}", "handle_token",
                                g_variant_new_string(token.c_str()));
          g_variant_builder_add(&options, "{sv}", "session_handle_token",
                                g_variant_new_string(slot_token.c_str()));
          g_variant_builder_add(&options, "{sv}", "shortcuts",
                                shortcut_request(id, description, trigger));
          return g_variant_new("(@a{sv})", g_variant_builder_end(&options));
        },
        kSessionTimeouts,
        [this, weak = std::weak_ptr<Entry>(e)](PortalAnswer a) {
          if (auto p = weak.lock()) session_created(p, std::move(a));
        });
  }

  void answer(Entry& e, Result<void> r) {
    auto done = std::move(e.done);
    e.done = nullptr;
    if (done) done(std::move(r));
  }

  // The portal did not bind: the key grab takes the hotkey.
  void fall_back(const EntryPtr& e, const std::string& why) {
    close_session(*e);
    fall_back_keeping_request(e, why);
  }

  void session_created(const EntryPtr& e, PortalAnswer a) {
    e->request.reset();
    if (a.kind == PortalAnswer::Kind::Unavailable) {
      missing_ = true;
      fall_back(e, a.error);
      return;
    }
    if (a.kind == PortalAnswer::Kind::NoAnswer) {
      fall_back(e, "no answer to CreateSession");
      return;
    }
    if (a.kind == PortalAnswer::Kind::Failed) {
      fall_back(e, a.error);
      return;
    }
    if (a.response != 0) {
      fall_back(e, "the desktop did not open a shortcut session");
      return;
    }
    auto handle = session_handle_of(a.results.get());
    if (!handle) {
      // The session asked for may exist all the same: closed where the
      // portal puts it, so that its token is free for the next try.
      e->session = session_path(bus_, session_token(e->slot));
      fall_back(e, "the portal named no valid session");
      return;
    }
    e->session = *handle;
    e->stage = Stage::Binding;
    const std::string session = e->session;
    const std::string id = e->id;
    const std::string description = e->description;
    const std::string trigger = desktop_trigger(e->hotkey);
    e->request = portal_request(
        bus_, kShortcutsInterface, "BindShortcuts", tokens_.next(),
        [&](const std::string& token) {
          return g_variant_new("(o@a(sa{sv})s@a{sv})", session.c_str(),
                               shortcut_request(id, description, trigger), "",
                               options_with_token(token));
        },
        kBindTimeouts,
        [this, weak = std::weak_ptr<Entry>(e)](PortalAnswer answer) {
          if (auto p = weak.lock()) bound(p, std::move(answer));
        },
        [this, weak = std::weak_ptr<Entry>(e)](PortalAnswer answer) {
          if (auto p = weak.lock()) bound_late(p, std::move(answer));
        });
  }

  // The trigger when the answer binds our shortcut; empty otherwise.
  static std::string trigger_in(const PortalAnswer& a, const std::string& id) {
    if (a.kind != PortalAnswer::Kind::Answered || a.response != 0) return {};
    auto shortcuts = lookup(a.results, "shortcuts");
    return bound_trigger(shortcuts.get(), id);
  }

  void bound(const EntryPtr& e, PortalAnswer a) {
    if (a.kind == PortalAnswer::Kind::NoAnswer) {
      // The request stays: a confirmation may still come.
      fall_back_keeping_request(e, "no answer to BindShortcuts in time");
      return;
    }
    e->request.reset();
    if (a.kind == PortalAnswer::Kind::Unavailable) missing_ = true;
    if (a.kind == PortalAnswer::Kind::Answered && a.response == 1) {
      close_session(*e);
      remove_entry(e);
      answer(*e, err("the shortcut was not confirmed on the desktop"));
      return;
    }
    const std::string trigger = trigger_in(a, e->id);
    if (trigger.empty()) {
      fall_back(e, a.kind != PortalAnswer::Kind::Answered ? a.error
                   : a.response != 0                      ? "the desktop could not bind it"
                                                          : "the desktop's answer binds nothing");
      return;
    }
    e->stage = Stage::Bound;
    e->trigger = trigger;
    update_status();
    answer(*e, {});
  }

  // The key grab takes the hotkey while the request (and its session) stay
  // for a late answer.
  void fall_back_keeping_request(const EntryPtr& e, const std::string& why) {
    e->stage = Stage::KeyGrab;
    auto r = grabs_->grab(e->hotkey);
    e->grabbed = static_cast<bool>(r);
    tell_fallback(why);
    update_status();
    answer(*e, std::move(r));
  }

  // The desktop answered after the time limit: a real bind moves the
  // hotkey from the key grab back to the portal.
  void bound_late(const EntryPtr& e, PortalAnswer a) {
    e->request.reset();
    const std::string trigger = trigger_in(a, e->id);
    if (trigger.empty()) {
      close_session(*e);
      return;
    }
    if (e->grabbed) grabs_->ungrab(e->hotkey);
    e->grabbed = false;
    e->stage = Stage::Bound;
    e->trigger = trigger;
    tell("The desktop bound the global shortcut after all (" + trigger + ").");
    update_status();
  }

  void remove_entry(const EntryPtr& e) { std::erase(entries_, e); }

  // ---- signals ----

  static void on_closed(GDBusConnection* /*bus*/, const gchar* /*sender*/, const gchar* path,
                        const gchar* /*interface*/, const gchar* /*signal*/, GVariant* /*params*/,
                        gpointer data) {
    auto* self = static_cast<SessionHotkeys*>(data);
    auto e = self->find_session(path);
    if (!e) return;
    // The session is gone: nothing to close, and its slot is free.
    e->session.clear();
    e->request.reset();
    e->down = false;
    self->fall_back(e, "the desktop closed the shortcut session");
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
      auto e = self->find_session(session);
      if (e && e->stage == Stage::Bound) {
        e->trigger = bound_trigger(shortcuts.get(), e->id);
        self->update_status();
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
    auto e = self->find_session(session);
    if (!e || e->stage != Stage::Bound || e->id != id) return;
    const bool press = name == "Activated";
    // A held key is one press and one release.
    if (e->down == press) return;
    e->down = press;
    const Hotkey hotkey = e->hotkey;  // the handler may change the registrations
    if (self->handler_)
      self->handler_(hotkey, press ? HotkeyState::Pressed : HotkeyState::Released);
  }

  std::unique_ptr<HotkeyBackend> grabs_;
  GDBusConnection* bus_;
  guint signals_ = 0;
  guint closed_ = 0;
  bool missing_ = false;  // no portal: the key grabs serve everything
  HotkeyStatus status_{HotkeyRoute::Portal, {}};
  std::vector<EntryPtr> entries_;
  std::map<unsigned, std::vector<std::weak_ptr<Entry>>> closing_;  // slots closing, who waits
  PortalTokens tokens_{"lmx_shortcut"};
  std::set<std::string> said_;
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
