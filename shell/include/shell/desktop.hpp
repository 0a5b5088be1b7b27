#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/result.hpp"

namespace shell {

// ---- Global keyboard shortcuts ------------------------------------------

enum Modifier : uint32_t { kCtrl = 1, kAlt = 2, kShift = 4, kSuper = 8 };

// One key with modifiers; `code` is a key code name such as "KeyE",
// "Digit1", "Numpad0", "F5", "Space", "ArrowUp".
struct Hotkey {
  uint32_t modifiers = 0;
  std::string code;
  friend bool operator==(const Hotkey&, const Hotkey&) = default;
};

enum class HotkeyState { Pressed, Released };

// System-wide key grabs. Main thread only; events arrive on the main loop.
// A key held down is reported as one press and one release.
class HotkeyBackend {
 public:
  virtual ~HotkeyBackend() = default;
  // Fails with a text when the key cannot be grabbed (for example another
  // program holds it).
  virtual Result<void> grab(const Hotkey& hotkey) = 0;
  virtual void ungrab(const Hotkey& hotkey) = 0;
  virtual void set_handler(std::function<void(const Hotkey&, HotkeyState)> handler) = 0;
};

// ---- Notification-area icon ----------------------------------------------

struct TrayMenuItem {
  std::string id;
  std::string text;  // plain text, never markup
  bool enabled = true;
};

struct TrayOptions {
  std::string id;
  std::vector<uint8_t> icon_rgba;  // width * height * 4 bytes
  uint32_t icon_width = 0;
  uint32_t icon_height = 0;
  std::string tooltip;
  std::vector<TrayMenuItem> menu;
  bool menu_on_left_click = true;
};

enum class MouseButton { Left, Right, Middle };
enum class MouseButtonState { Up, Down };

struct TrayCallbacks {
  std::function<void(const std::string& item_id)> on_menu_item;  // main loop
  std::function<void(MouseButton, MouseButtonState)> on_icon_click;  // main loop
};

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // Safe from any thread; the change is applied on the main loop.
  virtual void set_item_text(const std::string& item_id, const std::string& text) = 0;
  virtual void set_tooltip(const std::string& text) = 0;
};

// ---- Native menus ---------------------------------------------------------

struct MenuEntry {
  enum class Kind { Item, Submenu, Separator };
  Kind kind = Kind::Item;
  std::string id;    // reported when the item is chosen
  std::string text;  // plain text, never markup or mnemonics
  bool enabled = true;
  std::vector<MenuEntry> items;  // a submenu's entries
};

}  // namespace shell
