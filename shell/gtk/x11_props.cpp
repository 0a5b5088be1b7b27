/*
 * Turns raw X11 window properties into checked C++ values: numbers, lists, process ids and UTF-8
 * titles. Property reads go through one helper that fills an owning buffer. Callers then check
 * type, format and count, because a successful request can still bring back nothing usable.
 * Lookups with a second source, the owner's process and the title, try the property first and fall
 * back when it gives no value.
 */
#include "x11_props.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <glib.h>

namespace shell::gtk::x11 {
namespace {

// Titles longer than this are cut (in 32-bit units, as Xlib counts).
constexpr long kMaxTitleUnits = 8192;

// A property's raw value, freed with the object.
struct RawProperty {
  Atom type = 0;
  int format = 0;
  // Counts items of `format` bits, not bytes.
  unsigned long count = 0;
  unsigned char* data = nullptr;
  RawProperty() = default;
  // A copy would hold the same pointer, and the buffer would be freed twice.
  RawProperty(const RawProperty&) = delete;
  RawProperty& operator=(const RawProperty&) = delete;
  ~RawProperty() {
    if (data != nullptr) XFree(data);
  }
};

// True means only that the request went through: a missing property gives type 0, and a type
// mismatch gives the actual type with no items. `after` is dropped, so a longer value is cut
// silently.
bool read_property(Display* d, Window w, Atom property, Atom type, long max_units,
                   RawProperty& out) {
  unsigned long after = 0;
  return XGetWindowProperty(d, w, property, 0, max_units, False, type, &out.type, &out.format,
                            &out.count, &after, &out.data) == Success;
}

std::string valid_utf8(const char* text, size_t length) {
  gchar* valid = g_utf8_make_valid(text, static_cast<gssize>(length));
  std::string out(valid);
  g_free(valid);
  return out;
}

// WM_NAME in the client's encoding (Latin-1, compound text or UTF-8).
std::string legacy_title(Display* d, Window w) {
  RawProperty raw;
  if (!read_property(d, w, XA_WM_NAME, AnyPropertyType, kMaxTitleUnits, raw) ||
      raw.data == nullptr || raw.format != 8 || raw.count == 0) {
    return {};
  }
  XTextProperty text{};
  // Borrowed from `raw`, which must outlive the conversion and does the freeing.
  text.value = raw.data;
  text.encoding = raw.type;
  text.format = raw.format;
  text.nitems = raw.count;
  char** list = nullptr;
  int n = 0;
  std::string out;
  // Positive results count characters that could not be converted, and the list is still usable;
  // only negative ones are failures.
  if (Xutf8TextPropertyToTextList(d, &text, &list, &n) >= Success && list != nullptr) {
    // The value may hold several null-separated strings; they are joined with nothing between, so
    // "ab\0cd" gives "abcd".
    for (int i = 0; i < n; ++i) out += list[i];
    XFreeStringList(list);
    return valid_utf8(out.data(), out.size());
  }
  return valid_utf8(reinterpret_cast<const char*>(raw.data), raw.count);
}

}  // namespace

std::optional<unsigned long> property_item(Display* d, Window w, Atom property, Atom type) {
  RawProperty raw;
  // Asking for one unit makes a longer list yield its first item; an empty property fails the
  // count check below.
  if (!read_property(d, w, property, type, 1, raw)) return std::nullopt;
  if (raw.data == nullptr || raw.type != type || raw.format != 32 || raw.count != 1) {
    return std::nullopt;
  }
  return reinterpret_cast<unsigned long*>(raw.data)[0];  // Xlib hands 32-bit items as longs
}

std::vector<unsigned long> property_items(Display* d, Window w, Atom property, Atom type,
                                          long max_items) {
  RawProperty raw;
  if (!read_property(d, w, property, type, max_items, raw)) return {};
  if (raw.data == nullptr || raw.type != type || raw.format != 32) return {};
  const auto* items = reinterpret_cast<unsigned long*>(raw.data);
  // Copies the items out before `raw` frees them.
  return {items, items + raw.count};
}

bool has_property(Display* d, Window w, Atom property) {
  RawProperty raw;
  // Zero units are requested, as the type alone tells whether the property exists.
  return read_property(d, w, property, AnyPropertyType, 0, raw) && raw.type != 0;
}

std::optional<int32_t> pid_of(Display* d, Window w) {
  const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
  auto pid = property_item(d, w, pid_atom, XA_CARDINAL);
  // The bound is the largest int32_t; 0x80000000 would turn negative in the cast.
  if (!pid || *pid == 0 || *pid > 0x7fffffffUL) return std::nullopt;
  return static_cast<int32_t>(*pid);
}

std::optional<int32_t> client_pid(Display* d, Window w) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  // Version 1.1 is refused; 1.2 and 2.0 pass.
  if (XResQueryExtension(d, &event_base, &error_base) == False ||
      XResQueryVersion(d, &major, &minor) == 0 || major < 1 || (major == 1 && minor < 2)) {
    return std::nullopt;
  }
  XResClientIdSpec spec{w, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* ids = nullptr;
  if (XResQueryClientIds(d, 1, &spec, &count, &ids) != Success) return std::nullopt;
  std::optional<int32_t> pid;
  for (long i = 0; i < count && !pid; ++i) {
    // Gives -1 for an entry that holds no process id, so the loop moves on to the next.
    const pid_t p = XResGetClientPid(&ids[i]);
    if (p > 0) pid = static_cast<int32_t>(p);
  }
  XResClientIdsDestroy(count, ids);
  return pid;
}

std::optional<int32_t> owner_pid(Display* d, Window w) {
  if (auto pid = pid_of(d, w)) return pid;
  return client_pid(d, w);
}

bool window_manager_running(Display* d, Window root) {
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  auto w = property_item(d, root, check, XA_WINDOW);
  if (!w || *w == 0) return false;
  auto again = property_item(d, static_cast<Window>(*w), check, XA_WINDOW);
  // The check window must name itself: if root holds 0x400001, window 0x400001 must hold 0x400001
  // too. A reused id without the property fails here.
  return again && *again == *w;
}

std::string window_title(Display* d, Window w) {
  const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  RawProperty raw;
  // An empty _NET_WM_NAME counts as absent, so WM_NAME still gets its turn.
  if (read_property(d, w, net_name, utf8, kMaxTitleUnits, raw) && raw.data != nullptr &&
      raw.type == utf8 && raw.format == 8 && raw.count > 0) {
    return valid_utf8(reinterpret_cast<const char*>(raw.data), raw.count);
  }
  return legacy_title(d, w);
}

}  // namespace shell::gtk::x11
