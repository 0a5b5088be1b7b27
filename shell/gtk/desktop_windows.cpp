// The desktop's top-level windows, for the list of running programs.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>

#include "internal.hpp"
#include "x11_props.hpp"

namespace shell::gtk {
namespace {

// More clients than this are not listed.
constexpr long kMaxClients = 4096;

// The window manager's list of managed clients, topmost first.
std::vector<Window> managed_clients(Display* d, Window root) {
  auto list = x11::property_items(d, root, XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False),
                                  XA_WINDOW, kMaxClients);
  if (list.empty()) {
    list = x11::property_items(d, root, XInternAtom(d, "_NET_CLIENT_LIST", False), XA_WINDOW,
                               kMaxClients);
  }
  std::vector<Window> out(list.rbegin(), list.rend());  // the lists run bottom to top
  return out;
}

// Without a window manager: the root's mapped children that a client put
// there as windows of its own (menus and tooltips left out), topmost first.
std::vector<Window> mapped_top_levels(Display* d, Window root) {
  Window root_return = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(d, root, &root_return, &parent, &children, &n) == 0) return {};
  std::vector<Window> out;
  const Atom wm_state = XInternAtom(d, "WM_STATE", False);
  const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  for (unsigned int i = n; i > 0; --i) {
    const Window w = children[i - 1];
    XWindowAttributes attrs{};
    if (XGetWindowAttributes(d, w, &attrs) == 0) continue;
    if (attrs.map_state != IsViewable || attrs.override_redirect != 0) continue;
    if (x11::has_property(d, w, wm_state) || x11::has_property(d, w, net_name) ||
        x11::has_property(d, w, XA_WM_NAME)) {
      out.push_back(w);
    }
  }
  if (children != nullptr) XFree(children);
  return out;
}

bool is_desktop_or_dock(Display* d, Window w) {
  const Atom desktop = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
  const Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
  const auto types =
      x11::property_items(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32);
  return std::any_of(types.begin(), types.end(),
                     [&](unsigned long t) { return t == desktop || t == dock; });
}

}  // namespace

std::vector<DesktopWindow> GtkPlatform::top_level_windows() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return {};
  Display* d = GDK_DISPLAY_XDISPLAY(display);
  const Window root = DefaultRootWindow(d);
  // Windows may vanish while they are read: a window whose reading fails is
  // left out, the others stay.
  gdk_x11_display_error_trap_push(display);
  const std::vector<Window> windows =
      x11::window_manager_running(d, root) ? managed_clients(d, root) : mapped_top_levels(d, root);
  gdk_x11_display_error_trap_pop_ignored(display);
  std::vector<DesktopWindow> out;
  out.reserve(windows.size());
  for (const Window w : windows) {
    gdk_x11_display_error_trap_push(display);
    DesktopWindow entry;
    entry.pid = x11::owner_pid(d, w);
    entry.title = x11::window_title(d, w);
    entry.desktop_or_dock = is_desktop_or_dock(d, w);
    if (gdk_x11_display_error_trap_pop(display) == 0) out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace shell::gtk
