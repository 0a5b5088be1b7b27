/*
 * Works out the window's position and size from plain values, without touching a window itself.
 * window_position first asks target_monitor for the monitor to aim at, then picks a rule by
 * display_position, and each point it returns goes through clamp_coordinate. fixed_size stands
 * apart and has to be applied before the facts are gathered, because outer_size is expected to
 * include it.
 */
#include "lib/placement.hpp"

#include <algorithm>
#include <cmath>

namespace lmx {

namespace {

constexpr int64_t kDefaultWidth = 540;
constexpr int64_t kDefaultHeight = 960;

shell::Point point(int64_t x, int64_t y) { return {clamp_coordinate(x), clamp_coordinate(y)}; }

}  // namespace

int32_t clamp_coordinate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -kMaxCoordinate, kMaxCoordinate));
}

std::optional<shell::Monitor> monitor_at(const std::vector<shell::Monitor>& monitors,
                                         shell::Point p) {
  for (const auto& m : monitors) {
    const int64_t x = m.rect.position.x;
    const int64_t y = m.rect.position.y;
    // Neighbouring monitors share an edge: with one spanning 0 to 1920 and the next starting at
    // 1920, x = 1920 fits both and the earlier in the list wins.
    if (x <= p.x && p.x <= x + m.rect.size.width && y <= p.y && p.y <= y + m.rect.size.height) {
      return m;
    }
  }
  return std::nullopt;
}

std::optional<shell::Monitor> target_monitor(const PlacementSettings& s, const PlacementFacts& f) {
  if (s.display_target != "mouse") return std::nullopt;
  if (!f.cursor) return f.window_monitor;
  return monitor_at(f.monitors, *f.cursor);
}

std::optional<LogicalSize> fixed_size(const PlacementSettings& s) {
  if (s.window_size != "fixed") return std::nullopt;
  const double w = s.fixed_width;
  const double h = s.fixed_height;
  // NaN passes both `<= 0` tests, so the finite check is needed as well.
  if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return std::nullopt;
  return LogicalSize{std::min<double>(w, kMaxCoordinate), std::min<double>(h, kMaxCoordinate)};
}

std::optional<shell::Point> window_position(const PlacementSettings& s, const PlacementFacts& f) {
  const auto target = target_monitor(s, f);
  const std::string& mode = s.display_position;

  if (mode == "mouse") {
    if (!f.cursor) return std::nullopt;
    return point(f.cursor->x, f.cursor->y);
  }

  if (mode == "center" || mode == "top-left" || mode == "top-right") {
    // Without a target, as when the cursor lies outside every monitor, the window's own monitor
    // serves.
    const auto m = target ? target : f.window_monitor;
    if (!m) return std::nullopt;
    const int64_t mx = m->rect.position.x;
    const int64_t my = m->rect.position.y;
    const int64_t mw = m->rect.size.width;
    const int64_t mh = m->rect.size.height;
    if (mode == "top-left") return point(mx + s.offset_x, my + s.offset_y);
    if (!f.outer_size) return std::nullopt;
    const int64_t w = f.outer_size->width;
    const int64_t h = f.outer_size->height;
    // A 540 wide window on a 1920 wide monitor at 0 gets x = 690; a 2000 wide one gets -40 and
    // overhangs both sides equally.
    if (mode == "center") return point(mx + (mw - w) / 2, my + (mh - h) / 2);
    // The offset counts inward from the right edge: 1920 - (20 + 540) = 1360.
    return point(mx + mw - (s.offset_x + w), my + s.offset_y);
  }

  // "previous" and every other value: stay, or carry the window over to
  // the cursor's monitor keeping its offset from the monitor's corner.
  if (s.display_target != "mouse" || !target) return std::nullopt;
  const auto& current = f.window_monitor;
  if (!current || current->name == target->name) return std::nullopt;
  if (!f.outer_position) return std::nullopt;
  const int64_t w = f.outer_size ? static_cast<int64_t>(f.outer_size->width) : kDefaultWidth;
  const int64_t h = f.outer_size ? static_cast<int64_t>(f.outer_size->height) : kDefaultHeight;
  const int64_t tx = target->rect.position.x;
  const int64_t ty = target->rect.position.y;
  const int64_t tw = target->rect.size.width;
  const int64_t th = target->rect.size.height;
  const int64_t x = f.outer_position->x - int64_t{current->rect.position.x} + tx;
  const int64_t y = f.outer_position->y - int64_t{current->rect.position.y} + ty;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires; a window larger than the monitor lands on its top-left corner. Example: x = 1500 on
  // a monitor at 0, carried to a 1280 wide one at 1920, gives 3420, and a 540 wide window is
  // pulled back to 2660.
  return point(std::clamp(x, tx, std::max(tx + tw - w, tx)),
               std::clamp(y, ty, std::max(ty + th - h, ty)));
}

}  // namespace lmx
