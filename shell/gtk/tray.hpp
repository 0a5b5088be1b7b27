#pragma once

// The notification-area icon's two faces: a StatusNotifierItem on the
// session bus (with its menu exported over dbusmenu) and the XEmbed icon
// used when no StatusNotifierWatcher is there.

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/desktop.hpp"
#include "shell/result.hpp"

namespace shell::gtk {

struct SniEvents {
  // Activate (left), SecondaryActivate (middle), ContextMenu (right).
  std::function<void(MouseButton)> click;
  std::function<void(const std::string& item_id)> menu_item;
  // The host is about to show the menu or opened it (true), or closed it
  // (false).
  std::function<void(bool shown)> menu_shown;
};

// An org.kde.StatusNotifierItem exported on `bus` under
// "org.kde.StatusNotifierItem-<pid>-<id>", object /StatusNotifierItem, with
// its menu at /MenuBar. It does not register itself with a watcher.
class SniItem {
 public:
  static Result<std::unique_ptr<SniItem>> create(GDBusConnection* bus, const TrayOptions& options,
                                                 SniEvents events);
  virtual ~SniItem() = default;
  [[nodiscard]] virtual const std::string& bus_name() const = 0;
  virtual void set_item_text(const std::string& item_id, const std::string& text) = 0;
  virtual void set_tooltip(const std::string& text) = 0;
};

inline constexpr const char* kSniItemPath = "/StatusNotifierItem";
inline constexpr const char* kSniMenuPath = "/MenuBar";
inline constexpr const char* kSniWatcherName = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kSniWatcherPath = "/StatusNotifierWatcher";

}  // namespace shell::gtk
