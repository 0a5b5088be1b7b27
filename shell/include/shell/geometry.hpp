#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// Physical (device) pixels unless a name says otherwise.
struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  uint32_t width = 0;
  uint32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  Point position;
  Size size;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Monitor {
  std::string name;
  Rect rect;  // the monitor's full area, never its work area
  double scale_factor = 1.0;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

// A size in logical pixels.
struct LogicalSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

// The smallest window a user can still work in and resize back: room for
// a row of controls. A window declared smaller (a tool strip) has its
// declared size as its floor instead.
inline constexpr LogicalSize kUsableWindowFloor{300, 200};
// The largest window side a display server takes (X11 sizes are 16-bit).
inline constexpr double kMaxWindowSide = 32767;
// How much of a window must lie on a monitor, each way, for a user to find
// and grab it (logical pixels; less when the window itself is smaller).
inline constexpr double kVisibleGrip = 48;

// Whether a window at `position` (outer, physical pixels) of the logical
// size `size` shows at least a grip's worth on one of `monitors`. With no
// monitor known, nothing says it is not.
inline bool partly_visible(Point position, LogicalSize size, const std::vector<Monitor>& monitors) {
  if (monitors.empty()) return true;
  return std::any_of(monitors.begin(), monitors.end(), [&](const Monitor& m) {
    const double scale = m.scale_factor > 0 ? m.scale_factor : 1.0;
    const double w = size.width * scale;
    const double h = size.height * scale;
    const double mx = m.rect.position.x;
    const double my = m.rect.position.y;
    const double left = std::max<double>(position.x, mx);
    const double top = std::max<double>(position.y, my);
    const double right = std::min(position.x + w, mx + m.rect.size.width);
    const double bottom = std::min(position.y + h, my + m.rect.size.height);
    return right - left >= std::min(w, kVisibleGrip * scale) &&
           bottom - top >= std::min(h, kVisibleGrip * scale);
  });
}

}  // namespace shell
