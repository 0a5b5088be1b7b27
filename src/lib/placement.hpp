#pragma once

// Where the main window goes when it is shown: a pure function of the
// stored settings and what the desktop reports, so every mode can be
// checked with exact numbers.

#include <cstdint>
#include <optional>
#include <vector>

#include "lib/host_settings.hpp"
#include "shell/geometry.hpp"

namespace lmx {

// X11 carries window coordinates and sizes in 16 bits.
inline constexpr int64_t kMaxCoordinate = 32767;

// What the desktop reports at the moment of showing (physical pixels).
struct PlacementFacts {
  std::optional<shell::Point> cursor;            // none: cannot be read
  std::vector<shell::Monitor> monitors;          // in the system's order
  std::optional<shell::Monitor> window_monitor;  // the window's current monitor
  std::optional<shell::Size> outer_size;         // after the fixed size was applied
  std::optional<shell::Point> outer_position;
};

struct LogicalSize {
  double width = 0;
  double height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

// The first monitor whose full rectangle holds `p`, edges included.
std::optional<shell::Monitor> monitor_at(const std::vector<shell::Monitor>& monitors,
                                         shell::Point p);

// The monitor the window should go to: the one under the cursor when the
// target is "mouse" (the window's own monitor when the cursor cannot be
// read); none otherwise or when no monitor holds the cursor.
std::optional<shell::Monitor> target_monitor(const PlacementSettings& s, const PlacementFacts& f);

// The logical size to apply: the fixed size when `windowSize` is "fixed"
// and both values are finite and positive; none otherwise.
std::optional<LogicalSize> fixed_size(const PlacementSettings& s);

// The window's new top-left corner, or none to leave it where it is. All
// arithmetic is 64-bit; the result is clamped to what X11 can carry.
std::optional<shell::Point> window_position(const PlacementSettings& s, const PlacementFacts& f);

// Clamps a coordinate to the range X11 can carry.
int32_t clamp_coordinate(int64_t v);

}  // namespace lmx
