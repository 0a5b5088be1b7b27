#pragma once

// Reading the properties that clients and the window manager put on X11
// windows. Every function may meet a window that has just vanished: call
// them between gdk_x11_display_error_trap_push and _pop.

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell::gtk::x11 {

// One 32-bit item (a window or a cardinal) of a property, when present.
std::optional<unsigned long> property_item(Display* d, Window w, Atom property, Atom type);

// The 32-bit items of a property (a window list, a list of atoms), at most
// `max_items` of them.
std::vector<unsigned long> property_items(Display* d, Window w, Atom property, Atom type,
                                          long max_items);

// Whether the window carries the property at all.
bool has_property(Display* d, Window w, Atom property);

// The process that the window names in _NET_WM_PID; none when absent or 0.
std::optional<int32_t> pid_of(Display* d, Window w);

// The process of the client that created the window, as the X server knows
// it (X Resource extension 1.2); none for a client on another machine, or
// when the server does not offer the extension.
std::optional<int32_t> client_pid(Display* d, Window w);

// The process that owns the window: the one it names in _NET_WM_PID, else
// the one the X server knows (X toolkit programs, for example, name none).
std::optional<int32_t> owner_pid(Display* d, Window w);

// Whether a window manager announces itself and its check window still
// exists (a manager that died leaves the root property behind).
bool window_manager_running(Display* d, Window root);

// The window's title: _NET_WM_NAME, else WM_NAME in whatever encoding the
// client used, as UTF-8 with invalid bytes replaced by U+FFFD. Titles are
// read up to 32 KiB. Empty when the window has neither.
std::string window_title(Display* d, Window w);

}  // namespace shell::gtk::x11
