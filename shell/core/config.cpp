/*
 * Builds an AppConfig from parsed JSON and checks window sizes against it. parse_app_config reads
 * the top-level fields, sends each entry of "windows" through parse_window and hands the
 * capabilities to c.acl; the first error ends it, and no partial configuration comes out.
 * check_window_size takes its lower bound from usable_floor, which looks the window up by label in
 * that configuration.
 */
#include "shell/config.hpp"

#include <algorithm>
#include <cmath>

namespace shell {
namespace {

// An absent key or a null leaves out as it was, so the defaults of the config types stand. A value
// of the wrong type makes get throw, so calls belong inside a try block that catches
// Json::exception.
template <class T>
void read(const Json& obj, const char* key, T& out) {
  auto it = obj.find(key);
  if (it != obj.end() && !it->is_null()) out = it->get<T>();
}

Result<WindowConfig> parse_window(const Json& w) {
  // The label is checked ahead of the other fields because the messages below name the window by
  // it.
  if (!w.is_object() || !w.contains("label") || !w["label"].is_string()) {
    return err("configuration: every window needs a label");
  }
  WindowConfig c;
  try {
    read(w, "label", c.label);
    read(w, "url", c.url);
    read(w, "title", c.title);
    read(w, "width", c.width);
    read(w, "height", c.height);
    read(w, "create", c.create);
    read(w, "visible", c.visible);
    read(w, "center", c.center);
    read(w, "decorations", c.decorations);
    read(w, "transparent", c.transparent);
    read(w, "shadow", c.shadow);
    read(w, "alwaysOnTop", c.always_on_top);
    read(w, "skipTaskbar", c.skip_taskbar);
    read(w, "dragDropEnabled", c.drag_drop_enabled);
    read(w, "resizable", c.resizable);
    read(w, "maximizable", c.maximizable);
    read(w, "minimizable", c.minimizable);
    read(w, "closable", c.closable);
    read(w, "focus", c.focus);
    read(w, "focusable", c.focusable);
    read(w, "fullscreen", c.fullscreen);
    read(w, "maximized", c.maximized);
    read(w, "alwaysOnBottom", c.always_on_bottom);
    read(w, "visibleOnAllWorkspaces", c.visible_on_all_workspaces);
    read(w, "allowLinkPreview", c.allow_link_preview);
    read(w, "zoomHotkeysEnabled", c.zoom_hotkeys_enabled);
    read(w, "incognito", c.incognito);
  } catch (const Json::exception& e) {
    return err("configuration: window " + c.label + ": " + e.what());
  }
  // Written as a negation so that NaN, which compares false with everything, is refused too.
  if (!(c.width > 0) || !(c.height > 0)) {
    return err("configuration: window " + c.label + " needs a positive size");
  }
  return c;
}

// A window length as the page might read it: whole numbers without a
// fraction.
std::string length_text(double v) {
  // 800.0 prints as "800" and 800.5 as "800.5". Below 1e15 a whole double converts to int64_t
  // exactly; larger ones stay doubles.
  const Json j = v == std::floor(v) && std::abs(v) < 1e15 ? Json(static_cast<int64_t>(v)) : Json(v);
  return j.dump();
}

}  // namespace

LogicalSize usable_floor(const AppConfig& config, std::string_view label) {
  LogicalSize floor = kUsableWindowFloor;
  for (const auto& w : config.windows) {
    if (w.label != label) continue;
    // The configuration can lower the floor but not raise it: against a floor 300 wide, a window
    // configured 200 wide may shrink to 200, and one configured 900 wide still stops at 300. An
    // unknown label keeps the general floor.
    floor.width = std::min(floor.width, w.width);
    floor.height = std::min(floor.height, w.height);
  }
  return floor;
}

Result<void> check_window_size(const AppConfig& config, std::string_view label, double width,
                               double height) {
  // NaN has to be caught here, since it would pass both range checks below.
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
    return err("invalid window size " + Json(width).dump() + " x " + Json(height).dump());
  }
  const std::string size = length_text(width) + " x " + length_text(height);
  const LogicalSize floor = usable_floor(config, label);
  if (width < floor.width || height < floor.height) {
    return err("the window size " + size + " is too small to use (the smallest is " +
               length_text(floor.width) + " x " + length_text(floor.height) + ")");
  }
  // Both bounds are inclusive: a side equal to the floor or to kMaxWindowSide is accepted.
  if (width > kMaxWindowSide || height > kMaxWindowSide) {
    return err("the window size " + size + " is larger than a window can be (at most " +
               length_text(kMaxWindowSide) + " x " + length_text(kMaxWindowSide) + ")");
  }
  return {};
}

Result<AppConfig> parse_app_config(const Json& app, const std::vector<Json>& capabilities) {
  if (!app.is_object()) return err("configuration: not an object");
  AppConfig c;
  try {
    read(app, "productName", c.product_name);
    read(app, "version", c.version);
    read(app, "identifier", c.identifier);
    read(app, "description", c.description);
    if (auto build = app.find("build"); build != app.end() && build->is_object()) {
      read(*build, "windowIcon", c.window_icon);
    }
    if (auto sec = app.find("security"); sec != app.end() && sec->is_object()) {
      // A policy that is not a string is passed over without an error, and the default stays.
      if (auto csp = sec->find("csp"); csp != sec->end() && csp->is_string()) {
        c.security.csp = csp->get<std::string>();
      }
      if (auto ap = sec->find("assetProtocol"); ap != sec->end() && ap->is_object()) {
        read(*ap, "enable", c.security.asset_protocol_enabled);
        read(*ap, "scope", c.security.asset_scope);
      }
    }
  } catch (const Json::exception& e) {
    return err(std::string("configuration: ") + e.what());
  }
  if (c.identifier.empty()) return err("configuration: the identifier is missing");
  if (auto ws = app.find("windows"); ws != app.end()) {
    // A null is refused here, unlike in read; leaving the key out gives no windows.
    if (!ws->is_array()) return err("configuration: \"windows\" must be a list");
    for (const auto& w : *ws) {
      auto wc = parse_window(w);
      if (!wc) return err(wc.error());
      // Labels must be unique because windows are looked up by them, as in usable_floor.
      for (const auto& existing : c.windows) {
        if (existing.label == wc->label) return err("configuration: window label used twice");
      }
      c.windows.push_back(std::move(*wc));
    }
  }
  for (const auto& cap : capabilities) {
    auto r = c.acl.add_capability(cap);
    if (!r) return err(r.error());
  }
  return c;
}

}  // namespace shell
