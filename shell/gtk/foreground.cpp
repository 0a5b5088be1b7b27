// The process that owns the window in front.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "internal.hpp"
#include "portal.hpp"
#include "x11_props.hpp"

namespace shell::gtk {
namespace {

// Without a window manager: the window with the input focus, walked up to
// the top-level window that names its process; when none names it, the
// process the X server knows as the focused window's client.
std::optional<int32_t> focused_pid(Display* d, Window root) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  if (focus == None || focus == PointerRoot) return std::nullopt;
  const Atom wm_state = XInternAtom(d, "WM_STATE", False);
  for (Window w = focus; w != 0 && w != root;) {
    if (auto pid = x11::pid_of(d, w)) return pid;
    if (x11::has_property(d, w, wm_state)) break;  // the client's top level names no process
    Window parent = 0;
    Window root_return = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, w, &root_return, &parent, &children, &n) == 0) return std::nullopt;
    if (children != nullptr) XFree(children);
    w = parent;
  }
  return x11::client_pid(d, focus);
}

// Whether the X input focus is `top` or a window inside it. In a Wayland
// session the X server only knows the X11 windows: while a Wayland program
// has the focus, the active-window property may still name the X11 window
// that had it last, and the input focus is elsewhere.
bool focus_within(Display* d, Window root, Window top) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  for (Window w = focus; w != None && w != PointerRoot && w != root;) {
    if (w == top) return true;
    Window parent = 0;
    Window root_return = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, w, &root_return, &parent, &children, &n) == 0) return false;
    if (children != nullptr) XFree(children);
    w = parent;
  }
  return false;
}

}  // namespace

std::optional<int32_t> GtkPlatform::foreground_process_id() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return std::nullopt;
  Display* d = GDK_DISPLAY_XDISPLAY(display);
  const Window root = DefaultRootWindow(d);
  // Windows may vanish between two calls: errors are expected, not fatal.
  gdk_x11_display_error_trap_push(display);
  std::optional<int32_t> pid;
  if (x11::window_manager_running(d, root)) {
    const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    auto w = x11::property_item(d, root, active, XA_WINDOW);
    const bool trusted =
        w && *w != 0 && (!wayland_session() || focus_within(d, root, static_cast<Window>(*w)));
    if (trusted) pid = x11::owner_pid(d, static_cast<Window>(*w));
  } else {
    pid = focused_pid(d, root);
  }
  if (gdk_x11_display_error_trap_pop(display) != 0) return std::nullopt;
  return pid;
}

}  // namespace shell::gtk
