#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/acl.hpp"
#include "shell/assets.hpp"
#include "shell/geometry.hpp"
#include "shell/json.hpp"
#include "shell/result.hpp"

namespace shell {

// The declared attributes of one window and its web view.
struct WindowConfig {
  std::string label;
  std::string url;  // a path inside the embedded page
  std::string title;
  double width = 800;  // logical pixels
  double height = 600;
  bool create = true;
  bool visible = true;
  bool center = false;
  bool decorations = true;
  bool transparent = false;
  bool shadow = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool drag_drop_enabled = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool focus = true;
  bool focusable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool allow_link_preview = true;
  bool zoom_hotkeys_enabled = false;
  bool incognito = false;  // the web view keeps no data beyond the run
};

struct SecurityConfig {
  std::optional<std::string> csp;
  bool asset_protocol_enabled = false;
  std::vector<std::string> asset_scope;  // glob patterns; "**" is every path
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string description;
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  Acl acl;
  std::string window_icon;               // the default window icon's file, as declared
  std::vector<uint8_t> window_icon_png;  // its contents, the icon of every window
};

// Reads the declared configuration (the application document and the
// capability documents) into one value.
Result<AppConfig> parse_app_config(const Json& app, const std::vector<Json>& capabilities);

// The smallest logical size the window `label` may be given: the usable
// floor, or the window's declared size where that is smaller.
LogicalSize usable_floor(const AppConfig& config, std::string_view label);

// Fails, saying why, for a logical size no user could work with in the
// window `label`: not a size, below its floor, or beyond what a display
// server takes.
Result<void> check_window_size(const AppConfig& config, std::string_view label, double width,
                               double height);

// Everything the shell needs to build the application.
struct Context {
  AppConfig config;
  AssetTable assets;
};

}  // namespace shell
