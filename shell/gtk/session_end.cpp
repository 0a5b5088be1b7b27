// The end of the desktop session as it reaches the program: the Inhibit
// portal's session monitor (the session is about to end; it ends) with its
// logout inhibition, the signals that end a process when its session goes
// (SIGTERM, SIGHUP, SIGINT), and the display's connection closing.

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "internal.hpp"
#include "portal.hpp"
#include "shell/log.hpp"

namespace shell::gtk {
namespace {

constexpr const char* kInhibitInterface = "org.freedesktop.portal.Inhibit";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
// The monitor's session states.
constexpr uint32_t kStateQueryEnd = 2;
constexpr uint32_t kStateEnding = 3;
// Inhibit's flag for logging out.
constexpr uint32_t kInhibitLogout = 1;
constexpr int kCallMs = 5000;
constexpr PortalTimeouts kMonitorTimeouts{kCallMs, kCallMs};

// Xlib's handler for a connection that broke, for every connection: the
// program's display goes on to its own exit handler (on_display_lost below,
// which writes aside what is not stored); any other connection ends the
// process at once, as GDK's handler did.
int on_io_error(Display* display) {
  // Xlib keeps a single I/O error handler per process, so the broken connection is told apart by
  // comparing its pointer with the display GDK uses by default.
  GdkDisplay* main = gdk_display_get_default();
  if (main == nullptr || !GDK_IS_X11_DISPLAY(main) ||
      display != gdk_x11_display_get_xdisplay(main)) {
    // Leaves without running exit handlers or static destructors, which could still try to use the
    // broken connection.
    std::_Exit(1);
  }
  // Returning makes Xlib call the exit handler set for this display with XSetIOErrorExitHandler,
  // so on_display_lost runs next.
  return 0;
}

}  // namespace

// Turns three sources into the caller's handlers: portal signals, Unix signals and the loss of the
// X connection. A portal query or end of session arrives through on_state_changed, a signal
// through on_signal, and both kinds of ending meet in end(), which reports once. hold() and
// release() only record what is wanted and start a call where needed; the portal answers later in
// inhibited(), which settles the two. Raw `this` pointers are registered with GLib and Xlib, so
// the destructor has to take them back.
class GtkSessionEnd {
 public:
  GtkSessionEnd() {
    GError* error = nullptr;
    // On failure bus_ stays null and only the portal part is skipped; signals and the display are
    // still watched.
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (error != nullptr) g_error_free(error);
  }
  ~GtkSessionEnd() {
    // A null handler puts Xlib's default back, so a connection lost later does not reach this
    // destroyed object.
    if (display_ != nullptr) XSetIOErrorExitHandler(display_, nullptr, nullptr);
    for (const guint source : signal_sources_) g_source_remove(source);
    // The request's callback captures `this`, so it is dropped before the members it would touch
    // and before the bus reference goes.
    monitor_request_.reset();
    if (bus_ != nullptr) {
      if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
      // Needs bus_, so it comes before the unref. An Inhibit call still under way has no handle
      // yet; on_inhibited closes that one when it finds the object gone.
      close_inhibition();
      g_object_unref(bus_);
    }
  }
  GtkSessionEnd(const GtkSessionEnd&) = delete;
  GtkSessionEnd& operator=(const GtkSessionEnd&) = delete;

  void watch(const SessionEndHandlers& handlers) {
    handlers_ = handlers;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
      // GLib runs the callback from the main loop, not in signal context, so the handlers may
      // allocate, log and write files.
      signal_sources_.push_back(g_unix_signal_add(signal, &GtkSessionEnd::on_signal, this));
    }
    GdkDisplay* display = gdk_display_get_default();
    if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
      display_ = gdk_x11_display_get_xdisplay(display);
      // The first handler serves the whole process and only sorts connections; the second belongs
      // to this display alone and carries `this`.
      XSetIOErrorHandler(on_io_error);
      XSetIOErrorExitHandler(display_, &GtkSessionEnd::on_display_lost, this);
    }
    // The portal picks its backends by the desktop the session names;
    // without one none answers, and the portal is not started for nothing.
    const char* desktop = g_getenv("XDG_CURRENT_DESKTOP");
    if (bus_ != nullptr && desktop != nullptr && *desktop != '\0') {
      create_monitor();
    } else {
      log_out(
          "Session end: no desktop session to watch; changes not saved at the end are "
          "written aside");
    }
  }

  // Returns false until a monitor session is known. True means the hold is wanted, not that the
  // portal has granted it. With a handle held or a call under way no second Inhibit is sent, and
  // the new text only replaces the stored reason.
  bool hold(const std::string& reason) {
    if (session_.empty()) return false;
    reason_ = reason;
    if (handle_.empty() && !inhibiting_) inhibit();
    return true;
  }

  void release() {
    // Cleared first, because during a pending Inhibit there is no handle to close: inhibited()
    // then sees the empty reason and closes the handle it has just received. If hold() is called
    // again before the reply, the reason is back and that same handle is kept.
    reason_.reset();
    close_inhibition();
  }

 private:
  void create_monitor() {
    const std::string token = tokens_.next();
    // The session's path is worked out from the token beforehand, so a state signal that overtakes
    // the answer can still be matched.
    expected_session_ = session_path(bus_, token);
    // Listened to before the monitor is made: its first state may come at once.
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_, kPortalBus, kInhibitInterface, "StateChanged", kPortalPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &GtkSessionEnd::on_state_changed, this, nullptr);
    // Two tokens are in play: the one passed to portal_request names the request, while the
    // captured `token` names the session and must be the one expected_session_ was built from.
    monitor_request_ = portal_request(
        bus_, kInhibitInterface, "CreateMonitor", tokens_.next(),
        [token](const std::string& request_token) {
          GVariantBuilder options;
          g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
          g_variant_builder_add(&options, "{sv}", "handle_token",
                                g_variant_new_string(request_token.c_str()));
          g_variant_builder_add(&options, "{sv}", "session_handle_token",
                                g_variant_new_string(token.c_str()));
          return g_variant_new("(s@a{sv})", "", g_variant_builder_end(&options));
        },
        kMonitorTimeouts, [this](const PortalAnswer& a) { monitor_created(a); });
  }

  void monitor_created(const PortalAnswer& a) {
    // Moved to a local so that the request whose callback is running is destroyed only when this
    // function returns.
    auto finished = std::move(monitor_request_);
    // In the portal's Request protocol a response of 0 means success; other values mean it was
    // cancelled or ended otherwise.
    if (a.kind != PortalAnswer::Kind::Answered || a.response != 0) {
      log_out("Session end: the desktop offers no session monitor (" +
              (a.error.empty() ? std::string("declined") : a.error) +
              "); changes not saved at its end are written aside");
      return;
    }
    auto handle = lookup(a.results, "session_handle");
    // The handle is accepted as a plain string or as an object path, and g_variant_get_string
    // reads both. A missing or differently typed handle leaves `path` null, and the expected path
    // is used.
    const bool typed = handle && (g_variant_is_of_type(handle.get(), G_VARIANT_TYPE_STRING) ||
                                  g_variant_is_of_type(handle.get(), G_VARIANT_TYPE_OBJECT_PATH));
    const char* path = typed ? g_variant_get_string(handle.get(), nullptr) : nullptr;
    // Answered to as an object path: anything else is no monitor.
    if (path != nullptr && g_variant_is_object_path(path) == FALSE) {
      log_err("Session end: the desktop portal named its monitor with no object path");
      return;
    }
    session_ = path != nullptr ? path : expected_session_;
    log_out("Session end: watched through the desktop portal");
  }

  static void on_state_changed(GDBusConnection* /*bus*/, const gchar* /*sender*/,
                               const gchar* /*path*/, const gchar* /*interface*/,
                               const gchar* /*signal*/, GVariant* params, gpointer data) {
    auto* self = static_cast<GtkSessionEnd*>(data);
    // g_variant_get needs a value that matches its format string, so a signal of another shape is
    // dropped first.
    if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(oa{sv})"))) return;
    const gchar* session = nullptr;
    GVariant* state = nullptr;
    // "&o" lends a pointer into `params`, whereas "@a{sv}" gives a new reference, which
    // adopt_variant takes over.
    g_variant_get(params, "(&o@a{sv})", &session, &state);
    const VariantRef dict = adopt_variant(state);
    const std::string& ours = self->session_.empty() ? self->expected_session_ : self->session_;
    auto value = lookup(dict, "session-state");
    if (session != ours || !value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) {
      return;
    }
    self->state_changed(g_variant_get_uint32(value.get()));
  }

  void state_changed(uint32_t state) {
    // A state signal that comes before CreateMonitor's answer shows the session exists under the
    // expected path. Storing it now lets hold() succeed from inside the query_end handler.
    if (session_.empty()) session_ = expected_session_;
    if (state == kStateQueryEnd) {
      log_out("Session end: the desktop asks whether the session may end");
      // Set before the handler runs, since the handler may call hold(). That sets inhibiting_, the
      // answer is skipped here, and inhibited() sends it once the portal has replied. Without a
      // new hold the answer goes out at once.
      querying_ = true;
      if (handlers_.query_end) handlers_.query_end();
      // An inhibition asked for is in place before the answer.
      if (!inhibiting_) respond();
    } else if (state == kStateEnding) {
      end("the session ends");
    }
  }

  void respond() {
    if (!querying_) return;
    // Cleared before sending, so each query gets one answer although both state_changed() and
    // inhibited() call this.
    querying_ = false;
    g_dbus_connection_call(bus_, kPortalBus, kPortalPath, kInhibitInterface, "QueryEndResponse",
                           g_variant_new("(o)", session_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                           kCallMs, nullptr, nullptr, nullptr);
  }

  // Needs reason_ to be set, as it is dereferenced below; hold() sees to that.
  void inhibit() {
    inhibiting_ = true;
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token",
                          g_variant_new_string(tokens_.next().c_str()));
    g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(reason_->c_str()));
    // The call may outlive this object, so it carries a heap-allocated weak pointer instead of
    // `this`; on_inhibited frees it.
    g_dbus_connection_call(
        bus_, kPortalBus, kPortalPath, kInhibitInterface, "Inhibit",
        g_variant_new("(su@a{sv})", "", kInhibitLogout, g_variant_builder_end(&options)),
        G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallMs, nullptr,
        &GtkSessionEnd::on_inhibited, new std::weak_ptr<GtkSessionEnd*>(alive_));
  }

  static void on_inhibited(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes ownership first, so the weak pointer is freed on every path.
    std::unique_ptr<std::weak_ptr<GtkSessionEnd*>> weak(
        static_cast<std::weak_ptr<GtkSessionEnd*>*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    std::string handle;
    if (reply != nullptr) {
      const gchar* path = nullptr;
      g_variant_get(reply, "(&o)", &path);
      // Copied before the reply is released, because `path` points into it.
      handle = path;
      g_variant_unref(reply);
    }
    // An expired pointer means the object was destroyed while the call was under way. A handle
    // granted after that is closed here, as nobody else knows of it and the logout would stay
    // held.
    auto self = weak->lock();
    if (!self) {
      if (!handle.empty()) close_request(G_DBUS_CONNECTION(source), handle);
    } else {
      (*self)->inhibited(handle, error != nullptr ? error->message : "");
    }
    if (error != nullptr) g_error_free(error);
  }

  void inhibited(const std::string& handle, const std::string& error) {
    inhibiting_ = false;
    if (handle.empty()) {
      log_err("Session end: the desktop did not hold the logout: " + error);
    } else if (!reason_) {
      close_request(bus_, handle);  // released meanwhile
    } else {
      handle_ = handle;
      log_out("Session end: logout held: " + *reason_);
    }
    // Runs after failure as well as success, so a query waiting on this call is answered either
    // way.
    respond();
  }

  void close_inhibition() {
    if (handle_.empty()) return;
    close_request(bus_, handle_);
    handle_.clear();
    log_out("Session end: logout no longer held");
  }

  // Static, because on_inhibited also needs it when the object is gone. The inhibition lasts as
  // long as its Request object, so Close ends it.
  static void close_request(GDBusConnection* bus, const std::string& handle) {
    g_dbus_connection_call(bus, kPortalBus, handle.c_str(), kRequestInterface, "Close", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, kCallMs, nullptr, nullptr, nullptr);
  }

  void end(const std::string& why) {
    // Several endings can follow one another, for instance state 3 from the portal and then
    // SIGTERM; only the first reaches the handler.
    if (ended_) return;
    ended_ = true;
    log_out("Session end: " + why);
    if (handlers_.ending) handlers_.ending();
  }

  static gboolean on_signal(gpointer data) {
    static_cast<GtkSessionEnd*>(data)->end("asked to end by a signal");
    // Keeps the source installed: a second signal is then caught too instead of ending the process
    // while the handler's work goes on.
    return G_SOURCE_CONTINUE;
  }

  static void on_display_lost(Display* /*display*/, void* data) {
    auto* self = static_cast<GtkSessionEnd*>(data);
    log_err("Session end: the connection to the display was lost");
    if (self->handlers_.display_lost) self->handlers_.display_lost();
    // The handler has had its chance to store data; the process leaves here without cleanup that
    // would talk to the lost display.
    std::_Exit(1);
  }

  GDBusConnection* bus_ = nullptr;
  Display* display_ = nullptr;
  SessionEndHandlers handlers_;
  PortalTokens tokens_{"lmx_session"};
  std::unique_ptr<PortalRequest> monitor_request_;
  guint subscription_ = 0;
  std::string expected_session_;  // the monitor's path, before its answer
  std::string session_;           // the monitor's path, once made
  std::vector<guint> signal_sources_;
  // The logout inhibition: wanted while `reason_` is set, under way, held.
  std::optional<std::string> reason_;
  bool inhibiting_ = false;
  std::string handle_;
  bool querying_ = false;  // a query-end waits for its answer
  bool ended_ = false;
  // The only lasting strong reference, so weak copies expire with the object. It holds the
  // object's address, one more reason why copying is deleted.
  std::shared_ptr<GtkSessionEnd*> alive_ = std::make_shared<GtkSessionEnd*>(this);
};

// Defined here because deleting needs the complete class, which only this file has.
void GtkSessionEndDeleter::operator()(GtkSessionEnd* watch) const { delete watch; }

void GtkPlatform::watch_session_end(const SessionEndHandlers& handlers) {
  // Made on the first call; until then hold_session_end returns false and release_session_end does
  // nothing.
  if (!session_end_) session_end_.reset(new GtkSessionEnd());
  session_end_->watch(handlers);
}

bool GtkPlatform::hold_session_end(const std::string& reason) {
  return session_end_ && session_end_->hold(reason);
}

void GtkPlatform::release_session_end() {
  if (session_end_) session_end_->release();
}

}  // namespace shell::gtk
