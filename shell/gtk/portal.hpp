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
    Unavailable,  // no portal, no such interface or method, or no answer in time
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

// Calls `interface`.`method` on the portal. `make_args(token)` builds the
// parameters, with `token` as the `handle_token` of the options. `done`
// runs once, on the main loop.
std::unique_ptr<PortalRequest> portal_request(
    GDBusConnection* bus, const char* interface, const char* method,
    const std::function<GVariant*(const std::string& token)>& make_args, PortalTimeouts timeouts,
    std::function<void(PortalAnswer)> done);

// A fresh token for a request or session path element.
std::string portal_token();

// Looks a key up in an a{sv} dictionary; null when absent.
VariantRef lookup(const VariantRef& dict, const char* key);

}  // namespace shell::gtk
