#pragma once

// Calls of the freedesktop desktop portals on the session bus. Most portal
// methods answer at once with the path of a Request object and give their
// result later through that object's Response signal; a call here waits
// for both, each within its own time limit, on the main loop.

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace shell::gtk {

inline constexpr const char* kPortalBus = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

// Whether the desktop session is a Wayland one. The program itself still
// talks to the display through XWayland, which neither sees keys pressed in
// Wayland programs nor holds their pixels.
bool wayland_session();

// A GVariant reference that unrefs itself.
using VariantRef = std::shared_ptr<GVariant>;
VariantRef adopt_variant(GVariant* v);

struct PortalAnswer {
  enum class Kind {
    Answered,     // the Response signal came: see `response` and `results`
    Unavailable,  // no portal, or no such interface or method
    NoAnswer,     // the portal took longer than its time limit
    Failed,       // the portal refused the call itself: see `error`
  };
  Kind kind = Kind::Failed;
  uint32_t response = 2;  // 0 done, 1 cancelled by the user, 2 ended otherwise
  VariantRef results;     // a{sv}
  std::string error;
};

struct PortalTimeouts {
  unsigned call_ms = 5000;       // for the method's own reply
  unsigned response_ms = 30000;  // for the Response signal after it
};

// One portal request under way. Dropping it abandons the request (the
// portal is told to close it) and `done` never runs.
class PortalRequest {
 public:
  virtual ~PortalRequest() = default;
};

// Request tokens of one caller: "<prefix>_1", "<prefix>_2", ... The
// portal puts the token into the Request object's path beside the
// caller's bus name, so two requests under way never share a path as long
// as each caller in the process has a prefix of its own.
class PortalTokens {
 public:
  explicit PortalTokens(std::string prefix) : prefix_(std::move(prefix)) {}
  std::string next() { return prefix_ + "_" + std::to_string(++count_); }

 private:
  std::string prefix_;
  unsigned long count_ = 0;
};

// Calls `interface`.`method` on the portal. `make_args(token)` builds the
// parameters, with `token` as the `handle_token` of the options. `done`
// runs once, on the main loop. With `late`, a Response that comes after
// the time limit (`done` then had NoAnswer) still goes to `late`, for as
// long as the request is kept.
std::unique_ptr<PortalRequest> portal_request(
    GDBusConnection* bus, const char* interface, const char* method, const std::string& token,
    const std::function<GVariant*(const std::string& token)>& make_args, PortalTimeouts timeouts,
    std::function<void(PortalAnswer)> done, std::function<void(PortalAnswer)> late = nullptr);

// The path the portal gives the session created with `token`.
std::string session_path(GDBusConnection* bus, const std::string& token);

// Looks a key up in an a{sv} dictionary; null when absent.
VariantRef lookup(const VariantRef& dict, const char* key);

}  // namespace shell::gtk
