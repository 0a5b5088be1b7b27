#pragma once

#include <cstdint>
#include <string>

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

}  // namespace shell
