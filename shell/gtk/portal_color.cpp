// The screen colour pick of a Wayland session: the Screenshot portal's
// PickColor, where the desktop itself lets the user point at a pixel.

#include <memory>
#include <utility>

#include "internal.hpp"
#include "portal.hpp"

namespace shell::gtk {
namespace {

// The method answers at once; the user then takes what time they need.
constexpr PortalTimeouts kPickTimeouts{5000, 10 * 60 * 1000};

// Holds at most one pick at a time. The constructor takes over the caller's reference to `bus`,
// which may be null.
class PortalColorPicker final : public DesktopColorPicker {
 public:
  explicit PortalColorPicker(GDBusConnection* bus) : bus_(bus) {}
  ~PortalColorPicker() override {
    // Dropping a pending request keeps its callback, which captures `this`, from running later.
    request_.reset();
    if (bus_ != nullptr) g_object_unref(bus_);
  }
  PortalColorPicker(const PortalColorPicker&) = delete;
  PortalColorPicker& operator=(const PortalColorPicker&) = delete;

  void pick(std::function<void(DesktopPick)> done) override {
    if (bus_ == nullptr) {
      done({DesktopPick::Kind::Unavailable, 0, 0, 0, "no session bus"});
      return;
    }
    // Assigning over a pending request abandons it, so the earlier pick's `done` never runs. The
    // two don't clash: the first uses token lmx_pick_1, the second lmx_pick_2.
    request_ = portal_request(
        bus_, "org.freedesktop.portal.Screenshot", "PickColor", tokens_.next(),
        [](const std::string& token) {
          GVariantBuilder options;
          g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
          // Must be the same token whose path the request already listens on, or an early answer
          // is missed.
          g_variant_builder_add(&options, "{sv}", "handle_token",
                                g_variant_new_string(token.c_str()));
          return g_variant_new("(s@a{sv})", "", g_variant_builder_end(&options));
        },
        kPickTimeouts,
        [this, done = std::move(done)](const PortalAnswer& a) {
          // The request is over; it goes once this function has returned.
          auto finished = std::move(request_);
          // With `request_` already empty, `done` may start another pick or destroy the picker
          // without ending the request that is calling it.
          done(read(a));
        });
  }

 private:
  static DesktopPick read(const PortalAnswer& a) {
    DesktopPick p;
    // Running out of time counts as unavailable too: 10 * 60 * 1000 = 600000 ms without a pick
    // ends here.
    if (a.kind == PortalAnswer::Kind::Unavailable || a.kind == PortalAnswer::Kind::NoAnswer) {
      p.kind = DesktopPick::Kind::Unavailable;
      p.error = a.error;
      return p;
    }
    if (a.kind == PortalAnswer::Kind::Failed) {
      p.error = a.error;
      return p;
    }
    // Tested before the colour, since a cancelled pick need not carry one.
    if (a.response == 1) {
      p.kind = DesktopPick::Kind::Cancelled;
      return p;
    }
    auto color = lookup(a.results, "color");
    // Reading with "(ddd)" needs exactly that type, so response 0 with a missing or differently
    // typed colour becomes an error.
    if (a.response != 0 || !color || !g_variant_is_of_type(color.get(), G_VARIANT_TYPE("(ddd)"))) {
      p.error = "the desktop could not pick a colour";
      return p;
    }
    g_variant_get(color.get(), "(ddd)", &p.red, &p.green, &p.blue);
    p.kind = DesktopPick::Kind::Picked;
    return p;
  }

  GDBusConnection* bus_;
  PortalTokens tokens_{"lmx_pick"};
  std::unique_ptr<PortalRequest> request_;
};

}  // namespace

std::unique_ptr<DesktopColorPicker> make_portal_color_picker() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  // Without a bus the picker is still made, and `pick` reports the failure.
  if (error != nullptr) g_error_free(error);
  return std::make_unique<PortalColorPicker>(bus);
}

DesktopColorPicker* GtkPlatform::desktop_color_picker() {
  if (!wayland_session()) return nullptr;
  // Made on first use and kept; the platform owns it.
  if (!color_picker_) color_picker_ = make_portal_color_picker();
  return color_picker_.get();
}

}  // namespace shell::gtk
