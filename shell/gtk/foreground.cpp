// The process that owns the window in front.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "internal.hpp"

namespace shell::gtk {
namespace {

// One 32-bit item (a window or a cardinal) of a property, when present.
std::optional<unsigned long> property_item(Display* d, Window w, Atom property, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, property, 0, 1, False, type, &actual, &format, &count, &after,
                         &data) != Success) {
    return std::nullopt;
  }
  std::optional<unsigned long> out;
  if (data != nullptr && actual == type && format == 32 && count == 1) {
    out = reinterpret_cast<unsigned long*>(data)[0];  // Xlib hands 32-bit items as longs
  }
  if (data != nullptr) XFree(data);
  return out;
}

bool has_property(Display* d, Window w, Atom property) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, property, 0, 0, False, AnyPropertyType, &actual, &format, &count,
                         &after, &data) != Success) {
    return false;
  }
  if (data != nullptr) XFree(data);
  return actual != 0;
}

std::optional<int32_t> pid_of(Display* d, Window w) {
  const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
  auto pid = property_item(d, w, pid_atom, XA_CARDINAL);
  if (!pid || *pid == 0 || *pid > 0x7fffffffUL) return std::nullopt;
  return static_cast<int32_t>(*pid);
}

// A window manager that announces itself and whose check window still
// exists (a manager that died leaves the root property behind).
bool window_manager_running(Display* d, Window root) {
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  auto w = property_item(d, root, check, XA_WINDOW);
  if (!w || *w == 0) return false;
  auto again = property_item(d, static_cast<Window>(*w), check, XA_WINDOW);
  return again && *again == *w;
}

// Without a window manager: the window with the input focus, walked up to
// the top-level window that names its process.
std::optional<int32_t> focused_pid(Display* d, Window root) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  if (focus == None || focus == PointerRoot) return std::nullopt;
  const Atom wm_state = XInternAtom(d, "WM_STATE", False);
  for (Window w = focus; w != 0 && w != root;) {
    if (auto pid = pid_of(d, w)) return pid;
    if (has_property(d, w, wm_state)) return std::nullopt;  // the client names no process
    Window parent = 0;
    Window root_return = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, w, &root_return, &parent, &children, &n) == 0) return std::nullopt;
    if (children != nullptr) XFree(children);
    w = parent;
  }
  return std::nullopt;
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
  if (window_manager_running(d, root)) {
    const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    auto w = property_item(d, root, active, XA_WINDOW);
    if (w && *w != 0) pid = pid_of(d, static_cast<Window>(*w));
  } else {
    pid = focused_pid(d, root);
  }
  if (gdk_x11_display_error_trap_pop(display) != 0) return std::nullopt;
  return pid;
}

}  // namespace shell::gtk
