#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/geometry.hpp"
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

// How system-wide shortcuts reach the program.
enum class HotkeyRoute {
  KeyGrab,  // key grabs on the X server (an X11 session)
  Portal,   // the desktop's shortcut portal (a Wayland session)
  // A Wayland session whose desktop offers no shortcut portal: key grabs on
  // the X server, which only see keys while an X11 window has the focus.
  KeyGrabWithoutPortal,
};

struct HotkeyStatus {
  HotkeyRoute route = HotkeyRoute::KeyGrab;
  // How the desktop says the registered shortcut is triggered, when it
  // chose or showed the keys itself; empty otherwise.
  std::string trigger;
  friend bool operator==(const HotkeyStatus&, const HotkeyStatus&) = default;
};

// System-wide key grabs. Main thread only; events arrive on the main loop.
// A key held down is reported as one press and one release.
class HotkeyBackend {
 public:
  virtual ~HotkeyBackend() = default;
  // Fails with a text when the key cannot be grabbed (for example another
  // program holds it).
  virtual Result<void> grab(const Hotkey& hotkey) = 0;
  // The same, for backends that must wait for an answer: `done` runs once,
  // on the main loop, possibly before this returns. `description` says
  // what the shortcut does, for desktops that show it to the user.
  virtual void grab_async(const Hotkey& hotkey, const std::string& description,
                          std::function<void(Result<void>)> done) {
    (void)description;
    const auto answer = std::move(done);
    answer(grab(hotkey));
  }
  virtual void ungrab(const Hotkey& hotkey) = 0;
  virtual void set_handler(std::function<void(const Hotkey&, HotkeyState)> handler) = 0;
  [[nodiscard]] virtual HotkeyStatus status() const { return {}; }
  // `changed` runs on the main loop whenever status() changes.
  virtual void set_status_handler(std::function<void()> changed) { changed = nullptr; }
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
  std::function<void(const std::string& item_id)> on_menu_item;      // main loop
  std::function<void(MouseButton, MouseButtonState)> on_icon_click;  // main loop
  // The menu is about to open or opened (true), or closed (false); main
  // loop. A host may open the menu without telling when it closes.
  std::function<void(bool shown)> on_menu_shown;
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

// ---- Files and addresses on the desktop ----------------------------------

// Hands files and addresses to the programs the user chose for them.
// Main thread only.
class Opener {
 public:
  virtual ~Opener() = default;
  // Opens an address (web page, mail, telephone) with its default handler.
  virtual Result<void> open_url(const std::string& url) = 0;
  // Opens a file or folder with its default program. A program (an
  // executable file, an application's desktop entry, or a bare program
  // name found on the search path) is started instead.
  virtual Result<void> open_path(const std::string& path) = 0;
  // Opens a text file in the user's text editor, without waiting for it.
  virtual Result<void> open_in_text_editor(const std::string& path) = 0;
  // The desktop entry (launcher file) of the user's text editor: the
  // default program for plain text, else the first program that opens it.
  virtual std::optional<std::string> text_editor_entry() = 0;
  // Shows the items selected in the file manager, or else opens the folder
  // that holds the first one. `done` runs once, on the main loop.
  virtual void reveal(const std::vector<std::string>& paths,
                      std::function<void(Result<void>)> done) = 0;
};

// Pixels with 8 bits per channel, red, green, blue, alpha, rows top down.
struct RgbaPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> data;
};

// The icons the desktop shows for files. Main thread only.
class FileIcons {
 public:
  virtual ~FileIcons() = default;
  // The icon of the file or folder at `path`, `size` pixels square.
  virtual Result<RgbaPixels> icon(const std::string& path, uint32_t size) = 0;
};

// Puts content on the system clipboard. Main thread only.
class ClipboardWriter {
 public:
  virtual ~ClipboardWriter() = default;
  // Offers files (as file: URIs) for pasting as copies in a file manager.
  virtual Result<void> set_file_uris(const std::vector<std::string>& uris) = 0;
};

// ---- Windows of other programs -------------------------------------------

// A top-level window shown on the desktop, as the window list reports it.
struct DesktopWindow {
  std::optional<int32_t> pid;    // the owning process, when it is known
  std::string title;             // UTF-8, as the window gives it (not trimmed)
  bool desktop_or_dock = false;  // the desktop background or a panel
  friend bool operator==(const DesktopWindow&, const DesktopWindow&) = default;
};

// ---- Screen sampling -------------------------------------------------------

// 8 bits per channel.
struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A colour the user picked with the desktop's own picker.
struct DesktopPick {
  enum class Kind {
    Picked,
    Cancelled,    // the user called the pick off
    Unavailable,  // the desktop offers no picker (or never answered)
    Failed,       // see `error`
  };
  Kind kind = Kind::Failed;
  double red = 0;  // 0 to 1
  double green = 0;
  double blue = 0;
  std::string error;
};

// The desktop's own screen colour picker, for sessions whose display
// server cannot show the program other programs' pixels. Main thread.
class DesktopColorPicker {
 public:
  virtual ~DesktopColorPicker() = default;
  // Lets the user pick a point anywhere on the screen; `done` runs once,
  // on the main loop.
  virtual void pick(std::function<void(DesktopPick)> done) = 0;
};

// Reads the pointer, the mouse buttons, the Escape key and single screen
// pixels, system-wide; it captures no input unless it takes the pointer. It
// owns its own connection to the display, so one worker thread may use it
// while the main loop runs; it is used by one thread at a time.
class ScreenSampler {
 public:
  // A pointer button pressed while the sampler held the pointer.
  struct Press {
    unsigned button = 0;  // 1 left, 2 middle, 3 right
    Point at;             // where, on the whole desktop
    friend bool operator==(const Press&, const Press&) = default;
  };

  virtual ~ScreenSampler() = default;
  // The pointer's position on the whole desktop, physical pixels; none
  // when it cannot be read.
  virtual std::optional<Point> cursor_position() = 0;
  [[nodiscard]] virtual bool left_button_down() = 0;
  [[nodiscard]] virtual bool right_button_down() = 0;
  [[nodiscard]] virtual bool escape_down() = 0;
  // The colour shown at `at`; none when the pixel cannot be read.
  virtual std::optional<Rgb> pixel(Point at) = 0;
  // Takes the pointer: until release_pointer (or the sampler's end) every
  // button press goes to the sampler, however short, and to no window.
  // False while another client holds the pointer; true when held already.
  virtual bool grab_pointer() = 0;
  virtual void release_pointer() = 0;
  // The presses since the last call, oldest first; none without the pointer.
  virtual std::vector<Press> take_presses() = 0;
};

}  // namespace shell
