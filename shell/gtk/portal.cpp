#include "portal.hpp"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace shell::gtk {
namespace {

constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";

// The path a portal gives an object of the caller's with `token`:
// /org/freedesktop/portal/desktop/KIND/SENDER/TOKEN, SENDER being the
// caller's unique bus name without its ':' and with '.' turned into '_'.
std::string object_path(GDBusConnection* bus, const char* kind, const std::string& token) {
  std::string sender = g_dbus_connection_get_unique_name(bus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/" + kind + "/" + sender + "/" + token;
}

std::string request_path(GDBusConnection* bus, const std::string& token) {
  return object_path(bus, "request", token);
}

// Errors that mean "no answer in time".
bool means_no_answer(const GError* error) {
  if (error->domain == G_IO_ERROR) return error->code == G_IO_ERROR_TIMED_OUT;
  if (error->domain != G_DBUS_ERROR) return false;
  return error->code == G_DBUS_ERROR_NO_REPLY || error->code == G_DBUS_ERROR_TIMEOUT ||
         error->code == G_DBUS_ERROR_TIMED_OUT;
}

// Errors that mean "nobody here answers this": the fallback applies.
bool means_unavailable(const GError* error) {
  if (error->domain == G_IO_ERROR) return error->code == G_IO_ERROR_CLOSED;
  if (error->domain != G_DBUS_ERROR) return false;
  switch (error->code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_UNKNOWN_METHOD:
    case G_DBUS_ERROR_UNKNOWN_INTERFACE:
    case G_DBUS_ERROR_UNKNOWN_OBJECT:
    case G_DBUS_ERROR_DISCONNECTED:
      return true;
    default:
      return false;
  }
}

class Request final : public PortalRequest {
 public:
  Request(GDBusConnection* bus, PortalTimeouts timeouts, std::function<void(PortalAnswer)> done,
          std::function<void(PortalAnswer)> late)
      : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
        cancel_(g_cancellable_new()),
        timeouts_(timeouts),
        done_(std::move(done)),
        late_(std::move(late)),
        alive_(std::make_shared<Request*>(this)) {}

  ~Request() override {
    // Still waiting: the portal may close its dialog.
    if ((done_ || late_) && !path_.empty()) close_request();
    stop_waiting();
    g_cancellable_cancel(cancel_);
    g_object_unref(cancel_);
    g_object_unref(bus_);
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

  void start(const char* interface, const char* method, GVariant* args, const std::string& token) {
    // Listen before calling: the answer may come before the call's reply.
    listen(request_path(bus_, token));
    g_dbus_connection_call(bus_, kPortalBus, kPortalPath, interface, method, args,
                           G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                           static_cast<int>(timeouts_.call_ms), cancel_, &Request::on_reply,
                           new std::weak_ptr<Request*>(alive_));
  }

 private:
  // Only the portal's own answer counts: GDBus matches the sender against
  // the unique name that owns the portal's well-known name.
  void listen(const std::string& path) {
    if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    path_ = path;
    subscription_ = g_dbus_connection_signal_subscribe(
        bus_, kPortalBus, kRequestInterface, "Response", path_.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &Request::on_response, this, nullptr);
  }

  void stop_waiting() {
    if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    subscription_ = 0;
    if (timer_ != 0) g_source_remove(timer_);
    timer_ = 0;
  }

  void close_request() {
    g_dbus_connection_call(bus_, kPortalBus, path_.c_str(), kRequestInterface, "Close", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, static_cast<int>(timeouts_.call_ms),
                           nullptr, nullptr, nullptr);
  }

  // Hands the answer on; the owner may drop this request from `done`, so
  // nothing of it is touched afterwards.
  void finish(PortalAnswer answer) {
    if (!done_) return;
    stop_waiting();
    auto done = std::move(done_);
    done_ = nullptr;
    done(std::move(answer));
  }

  static void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::weak_ptr<Request*>> weak(static_cast<std::weak_ptr<Request*>*>(data));
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    auto self = weak->lock();
    if (!self) {
      if (reply != nullptr) g_variant_unref(reply);
      if (error != nullptr) g_error_free(error);
      return;
    }
    (*self)->replied(reply, error);
  }

  void replied(GVariant* reply, GError* error) {
    if (error != nullptr) {
      PortalAnswer a;
      a.kind = means_no_answer(error)     ? PortalAnswer::Kind::NoAnswer
               : means_unavailable(error) ? PortalAnswer::Kind::Unavailable
                                          : PortalAnswer::Kind::Failed;
      gchar* remote = g_dbus_error_get_remote_error(error);
      g_dbus_error_strip_remote_error(error);
      a.error = error->message;
      // A portal without this interface or method says so with these.
      if (remote != nullptr &&
          (std::strcmp(remote, "org.freedesktop.DBus.Error.UnknownMethod") == 0 ||
           std::strcmp(remote, "org.freedesktop.DBus.Error.UnknownInterface") == 0 ||
           std::strcmp(remote, "org.freedesktop.DBus.Error.UnknownObject") == 0)) {
        a.kind = PortalAnswer::Kind::Unavailable;
      }
      g_free(remote);
      g_error_free(error);
      path_.clear();
      late_ = nullptr;
      finish(std::move(a));
      return;
    }
    const gchar* handle = nullptr;
    g_variant_get(reply, "(&o)", &handle);
    // Older portals choose the path themselves.
    if ((done_ || late_) && path_ != handle) listen(handle);
    g_variant_unref(reply);
    if (done_ && timer_ == 0) {
      timer_ = g_timeout_add(timeouts_.response_ms, &Request::on_timeout, this);
    }
  }

  static void on_response(GDBusConnection* /*bus*/, const gchar* /*sender*/, const gchar* /*path*/,
                          const gchar* /*interface*/, const gchar* /*signal*/, GVariant* params,
                          gpointer data) {
    auto* self = static_cast<Request*>(data);
    if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(ua{sv})"))) return;
    PortalAnswer a;
    a.kind = PortalAnswer::Kind::Answered;
    GVariant* results = nullptr;
    g_variant_get(params, "(u@a{sv})", &a.response, &results);
    a.results = adopt_variant(results);
    self->path_.clear();  // answered: nothing to close
    if (self->done_) {
      self->late_ = nullptr;
      self->finish(std::move(a));
      return;
    }
    // The answer after the time limit, to the one who waits for it.
    self->stop_waiting();
    auto late = std::move(self->late_);
    self->late_ = nullptr;
    if (late) late(std::move(a));
  }

  static gboolean on_timeout(gpointer data) {
    auto* self = static_cast<Request*>(data);
    self->timer_ = 0;
    PortalAnswer a;
    a.kind = PortalAnswer::Kind::NoAnswer;
    a.error = "the desktop portal did not answer in time";
    if (self->late_) {
      // The desktop's dialog may still be open: its answer is awaited.
      auto done = std::move(self->done_);
      self->done_ = nullptr;
      done(std::move(a));
      return G_SOURCE_REMOVE;
    }
    self->close_request();
    self->path_.clear();
    self->finish(std::move(a));
    return G_SOURCE_REMOVE;
  }

  GDBusConnection* bus_;
  GCancellable* cancel_;
  PortalTimeouts timeouts_;
  std::function<void(PortalAnswer)> done_;
  std::function<void(PortalAnswer)> late_;
  std::string path_;  // the Request object while one may be open
  guint subscription_ = 0;
  guint timer_ = 0;
  std::shared_ptr<Request*> alive_;  // what the call's reply checks
};

}  // namespace

bool wayland_session() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return (display != nullptr && display[0] != '\0') ||
         (type != nullptr && std::strcmp(type, "wayland") == 0);
}

VariantRef adopt_variant(GVariant* v) {
  if (v == nullptr) return {};
  return {g_variant_take_ref(v), g_variant_unref};
}

std::string session_path(GDBusConnection* bus, const std::string& token) {
  return object_path(bus, "session", token);
}

VariantRef lookup(const VariantRef& dict, const char* key) {
  if (!dict) return {};
  return adopt_variant(g_variant_lookup_value(dict.get(), key, nullptr));
}

std::unique_ptr<PortalRequest> portal_request(
    GDBusConnection* bus, const char* interface, const char* method, const std::string& token,
    const std::function<GVariant*(const std::string& token)>& make_args, PortalTimeouts timeouts,
    std::function<void(PortalAnswer)> done, std::function<void(PortalAnswer)> late) {
  auto request = std::make_unique<Request>(bus, timeouts, std::move(done), std::move(late));
  request->start(interface, method, make_args(token), token);
  return request;
}

}  // namespace shell::gtk
