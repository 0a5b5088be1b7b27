#pragma once

// The host's reading of the page's settings record (key "settings" of the
// store "store.json"): single keys, each with the page's default when it is
// missing or of another type.

#include <cstdint>
#include <optional>
#include <string>

#include "shell/json.hpp"

namespace shell {
class App;
}

namespace lmx {

inline constexpr const char* kStoreFile = "store.json";
inline constexpr const char* kSettingsKey = "settings";

// The stored settings object; none when the store cannot be opened, the
// key is missing or its value is not an object.
std::optional<shell::Json> read_settings(shell::App& app);

// True only for the JSON boolean true; false only for the JSON boolean false.
bool setting_is_true(const std::optional<shell::Json>& settings, const char* key);
bool setting_is_false(const std::optional<shell::Json>& settings, const char* key);
// The string under `key`, or `fallback` for any other value.
std::string setting_text(const std::optional<shell::Json>& settings, const char* key,
                         const std::string& fallback);
// Any JSON number as a double, or `fallback`.
double setting_number(const std::optional<shell::Json>& settings, const char* key, double fallback);

// Truncates toward zero and saturates at the 32-bit limits (NaN gives 0).
int32_t to_i32_saturating(double v);

// The range of the fixed window size, as the settings page offers it.
inline constexpr double kMinFixedWidth = 300;
inline constexpr double kMaxFixedWidth = 4000;
inline constexpr double kMinFixedHeight = 200;
inline constexpr double kMaxFixedHeight = 3000;

// The keys that place the main window; the fixed size is clamped to its
// range.
struct PlacementSettings {
  std::string display_target = "mouse";
  std::string display_position = "previous";
  int32_t offset_x = 0;
  int32_t offset_y = 0;
  std::string window_size = "previous";
  double fixed_width = 540;
  double fixed_height = 960;
  bool always_on_top = false;
};

PlacementSettings placement_settings(const std::optional<shell::Json>& settings);

// When the page trims the working set after the window hid, in milliseconds
// after the hide (`memoryTrimDelaySeconds`, 0 to 120 s as the settings page
// offers it, 30 s when missing); none when that trim is off
// (`memoryTrimEnabled` false).
std::optional<unsigned> hidden_trim_delay_ms(const std::optional<shell::Json>& settings);

}  // namespace lmx
