/*
 * Reads the user's stored settings and turns them into values the program can use even when they
 * are missing or of the wrong type. read_settings yields the settings object or nothing. The typed
 * readers look a key up through one helper and fall back when it finds nothing fitting; the trim
 * delay and the window placement are built on them, with their numbers brought into range.
 */
#include "lib/host_settings.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "shell/app.hpp"
#include "shell/components/store.hpp"

namespace lmx {

namespace {

// The result points into `settings`, so it must not be used after that object is changed or
// destroyed.
const shell::Json* member(const std::optional<shell::Json>& settings, const char* key) {
  if (!settings || !settings->is_object()) return nullptr;
  auto it = settings->find(key);
  return it == settings->end() ? nullptr : &*it;
}

// A stored fixed width or height within the range the settings page lets
// the user type: a stored 1 would give a window too small to use, which
// the page then stores back. Sizes of zero or less are never applied and
// stay as they are.
double fixed_length(double stored, double min, double max) {
  // With limits of 200 and 800, a stored 1 becomes 200 and 900 becomes 800, while 0 and -5 pass
  // unchanged.
  return stored > 0 ? std::clamp(stored, min, max) : stored;
}

}  // namespace

std::optional<shell::Json> read_settings(shell::App& app) {
  auto* store = app.component<shell::StoreComponent>();
  if (store == nullptr) return std::nullopt;
  auto opened = store->open(kStoreFile);
  if (!opened) return std::nullopt;
  auto value = (*opened)->get(kSettingsKey);
  if (!value || !value->is_object()) return std::nullopt;
  return value;
}

bool setting_is_true(const std::optional<shell::Json>& settings, const char* key) {
  const auto* v = member(settings, key);
  return v != nullptr && v->is_boolean() && v->get<bool>();
}

// Not the opposite of setting_is_true: for a missing or non-boolean value both return false, which
// lets a caller choose what absence means.
bool setting_is_false(const std::optional<shell::Json>& settings, const char* key) {
  const auto* v = member(settings, key);
  return v != nullptr && v->is_boolean() && !v->get<bool>();
}

std::string setting_text(const std::optional<shell::Json>& settings, const char* key,
                         const std::string& fallback) {
  const auto* v = member(settings, key);
  return v != nullptr && v->is_string() ? v->get<std::string>() : fallback;
}

double setting_number(const std::optional<shell::Json>& settings, const char* key,
                      double fallback) {
  const auto* v = member(settings, key);
  return v != nullptr && v->is_number() ? v->get<double>() : fallback;
}

// Converting an out-of-range double to an integer is undefined in C++, so NaN and both ends are
// handled first: 3e9 gives 2147483647, and -2.7 gives -2.
int32_t to_i32_saturating(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
    return std::numeric_limits<int32_t>::max();
  }
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(std::trunc(v));
}

std::optional<unsigned> hidden_trim_delay_ms(const std::optional<shell::Json>& settings) {
  // Only a stored false turns the trim off; a missing setting leaves it on.
  if (setting_is_false(settings, "memoryTrimEnabled")) return std::nullopt;
  const double seconds = setting_number(settings, "memoryTrimDelaySeconds", 30);
  // Caught before the clamp, which does not bound NaN.
  if (std::isnan(seconds)) return 30000;
  // Rounded to whole seconds before scaling: 2.4 gives 2000, 2.5 gives 3000 and 500 gives 120000.
  return static_cast<unsigned>(std::round(std::clamp(seconds, 0.0, 120.0))) * 1000;
}

PlacementSettings placement_settings(const std::optional<shell::Json>& s) {
  PlacementSettings p;
  // The values `p` holds from its construction serve as fallbacks for the texts and sizes, so
  // those defaults are changed in PlacementSettings, not here.
  p.display_target = setting_text(s, "displayTarget", p.display_target);
  p.display_position = setting_text(s, "displayPosition", p.display_position);
  p.offset_x = to_i32_saturating(setting_number(s, "displayOffsetX", 0));
  p.offset_y = to_i32_saturating(setting_number(s, "displayOffsetY", 0));
  p.window_size = setting_text(s, "windowSize", p.window_size);
  p.fixed_width = fixed_length(setting_number(s, "fixedWindowWidth", p.fixed_width), kMinFixedWidth,
                               kMaxFixedWidth);
  p.fixed_height = fixed_length(setting_number(s, "fixedWindowHeight", p.fixed_height),
                                kMinFixedHeight, kMaxFixedHeight);
  p.always_on_top = setting_is_true(s, "alwaysOnTop");
  return p;
}

}  // namespace lmx
