#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/assets.hpp"
#include "shell/clipboard.hpp"
#include "shell/config.hpp"
#include "shell/desktop.hpp"
#include "shell/geometry.hpp"
#include "shell/json.hpp"
#include "shell/page_recovery.hpp"
#include "shell/result.hpp"

namespace shell {

// Size, place and state of a window, as the window-geometry store keeps it.
struct WindowGeometry {
  Point position;    // outer position, physical pixels
  double width = 0;  // inner size, logical pixels
  double height = 0;
  bool maximized = false;
  bool fullscreen = false;
  friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// PageLoaded: the window's page has loaded (at start, and after every
// reload).
// Input: the user pressed a key or a mouse button, or scrolled, in the window.
enum class WindowEvent {
  Moved,
  Resized,
  Focused,
  Unfocused,
  Shown,
  Hidden,
  Destroyed,
  PageLoaded,
  Input
};

// One top-level window carrying one web view. Main thread only.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  [[nodiscard]] virtual const std::string& label() const = 0;
  [[nodiscard]] virtual std::string title() const = 0;

  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void minimize() = 0;
  virtual void unminimize() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void close() = 0;
  virtual void set_focus() = 0;
  // Centres the window on the monitor it is on.
  virtual void center() = 0;
  virtual Result<void> start_dragging() = 0;

  [[nodiscard]] virtual bool is_visible() const = 0;
  [[nodiscard]] virtual bool is_minimized() const = 0;
  [[nodiscard]] virtual bool is_maximized() const = 0;
  [[nodiscard]] virtual bool is_fullscreen() const = 0;
  [[nodiscard]] virtual bool is_focused() const = 0;
  [[nodiscard]] virtual bool is_decorated() const = 0;
  [[nodiscard]] virtual bool is_always_on_top() const = 0;
  [[nodiscard]] virtual bool is_resizable() const = 0;

  virtual Result<void> set_decorations(bool on) = 0;
  virtual Result<void> set_always_on_top(bool on) = 0;
  virtual Result<void> set_skip_taskbar(bool on) = 0;
  virtual Result<void> set_ignore_cursor_events(bool on) = 0;
  // Logical pixels, scaled with the window's scale factor.
  virtual Result<void> set_size(double width, double height) = 0;
  // Outer position in physical pixels.
  virtual Result<void> set_position(Point position) = 0;

  [[nodiscard]] virtual Result<Size> inner_size() const = 0;  // physical
  [[nodiscard]] virtual Result<Size> outer_size() const = 0;
  [[nodiscard]] virtual Result<Point> inner_position() const = 0;
  [[nodiscard]] virtual Result<Point> outer_position() const = 0;
  [[nodiscard]] virtual double scale_factor() const = 0;
  [[nodiscard]] virtual std::optional<Monitor> current_monitor() const = 0;

  [[nodiscard]] virtual WindowGeometry geometry() const = 0;
  virtual void apply_geometry(const WindowGeometry& g) = 0;

  // Hands a host event to the page: the page's event function is called
  // with the name and the payload's JSON text as arguments.
  virtual void deliver_event(const std::string& name, const std::string& payload_json) = 0;

  // Asks the web engine behind the page to give back the memory it can
  // spare now: its caches, compiled script and unreachable script objects.
  // The page keeps its state; what it uses next is built again on demand.
  // `done` runs on the main thread once the engine has answered, or could
  // not (no page, no extension, the page went away).
  virtual void release_page_memory(std::function<void()> done) = 0;
};

// A call of the page through the bridge.
struct BridgeMessage {
  std::string cmd;
  Json args;
  bool local_origin = false;  // sent by a page the program served itself
  std::function<void(Json envelope)> reply;
};

// Reads the JSON text of a page call, {"cmd": text, "args": value}, into
// the command and arguments of `out` (absent arguments are null). Fails for
// anything else and for text nested deeper than the shell accepts.
Result<void> decode_bridge_message(std::string_view text, BridgeMessage& out);
// Reads a call whose long text argument travels beside its JSON text rather
// than escaped inside it: the call's object names that argument
// ({"cmd": ..., "args": {...}, "attach": name}) and `attached` becomes its
// value. Fails as above, counting both texts against the size a call may
// carry, and when the call names no argument or one it already holds.
Result<void> decode_bridge_message(std::string_view text, std::string attached, BridgeMessage& out);

// Files dropped on a window's web view.
struct FileDrop {
  std::vector<std::string> paths;  // in the order the drag source gave them
  Point position;                  // the drop point in the window's client area, device pixels
};

// What the core gives a native window: its messages, page requests and
// events go here.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual void on_message(NativeWindow& window, BridgeMessage message) = 0;
  virtual void on_window_event(NativeWindow& window, WindowEvent event) = 0;
  // Files were dropped on the window: reported once per drop that carries
  // at least one local file.
  virtual void on_file_drop(NativeWindow& window, FileDrop drop) = 0;
  // The window's page died with its web process; `loss` says whether and
  // when it is loaded again.
  virtual void on_page_lost(NativeWindow& window, const PageLoss& loss) = 0;
  // The desktop asks to close the window (its window manager's close, a
  // close of the window itself): true when the host has dealt with it and
  // the window stays, false to let it be destroyed.
  [[nodiscard]] virtual bool on_close_requested(NativeWindow& window) = 0;
  [[nodiscard]] virtual Result<ServedAsset> serve_page(std::string_view path) = 0;
  [[nodiscard]] virtual std::vector<std::string> init_scripts(const std::string& label) = 0;
  [[nodiscard]] virtual bool local_file_allowed(const std::string& path) = 0;
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct MessageDialogOptions {
  enum class Kind { Info, Warning, Error, Question };
  enum class Buttons { Ok, OkCancel, YesNo };
  std::string title;
  std::string message;
  Kind kind = Kind::Info;
  Buttons buttons = Buttons::Ok;
};

struct FileDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;
  std::string default_path;
  bool multiple = false;
  bool directory = false;
};

// Native dialogs. Non-blocking: the answer comes later on the main loop.
// A message's answer is true for OK or Yes.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void message(NativeWindow* parent, const MessageDialogOptions& options,
                       std::function<void(bool ok)> done) = 0;
  virtual void open(NativeWindow* parent, const FileDialogOptions& options,
                    std::function<void(std::optional<std::vector<std::string>>)> done) = 0;
  virtual void save(NativeWindow* parent, const FileDialogOptions& options,
                    std::function<void(std::optional<std::string>)> done) = 0;
  // A message with buttons of its own, `buttons` from left to right (the
  // last one also answers Escape); the answer is the index of the button
  // chosen.
  virtual void choose(NativeWindow* parent, const MessageDialogOptions& options,
                      const std::vector<std::string>& buttons,
                      std::function<void(size_t chosen)> done) = 0;
  // Shows a message without buttons while the user waits for something;
  // it stays until the returned function is called.
  virtual std::function<void()> notice(NativeWindow* parent,
                                       const MessageDialogOptions& options) = 0;
};

// Files dragged out of a window with the system's drag-and-drop.
struct FileDrag {
  std::vector<std::string> paths;  // absolute paths of existing files or folders
  std::string image;               // a picture file shown at the pointer; empty: the file's icon
};

enum class DragResult { Dropped, Cancelled };

// How the end of the desktop session reaches the program.
struct SessionEndHandlers {
  // The desktop asks whether its session may end (main loop). It waits for
  // the program only while hold_session_end() holds it, asked for from
  // here, and where it allows that.
  std::function<void()> query_end;
  // The session ends now, or the process is asked to end (SIGTERM, SIGHUP,
  // SIGINT): nobody can be asked any more (main loop). The program ends
  // itself from here, promptly.
  std::function<void()> ending;
  // The display went away: called where that is found, on the main thread,
  // in no state to run the loop; the process ends as soon as it returns.
  std::function<void()> display_lost;
};

struct PlatformOptions {
  std::string identifier;
  std::string local_data_dir;  // web view data and cache go below it
  bool automation = false;     // let a WebDriver session drive the main web view
  // The folder of the web process extensions that give the pages' memory
  // back on request; empty: none (release_page_memory() then does nothing).
  std::string web_extensions_dir;
};

// The desktop backend: event loop, windows with web views, monitors,
// cursor and dialogs.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual std::unique_ptr<NativeWindow> create_window(const WindowConfig& config,
                                                      const AppConfig& app, WindowHost& host) = 0;
  // Runs the event loop on the calling thread; `on_ready` runs once the
  // loop is running. Returns the exit code given to quit().
  virtual int run(std::function<void()> on_ready) = 0;
  virtual void quit(int code) = 0;
  // Thread-safe: runs `fn` on the main loop.
  virtual void post(std::function<void()> fn) = 0;
  // Main thread: runs `fn` on the main loop after `ms` milliseconds.
  virtual void post_delayed(unsigned ms, std::function<void()> fn) = 0;

  virtual std::vector<Monitor> monitors() = 0;
  virtual std::optional<Monitor> primary_monitor() = 0;
  virtual std::optional<Point> cursor_position() = 0;
  virtual Dialogs& dialogs() = 0;

  virtual HotkeyBackend& hotkeys() = 0;
  virtual Result<std::unique_ptr<TrayIcon>> create_tray(const TrayOptions& options,
                                                        TrayCallbacks callbacks) = 0;
  // Pops a menu up at the mouse cursor over `window`. `done` runs once on
  // the main loop when the menu has closed, with the chosen item's id.
  virtual void popup_menu(NativeWindow* window, const std::vector<MenuEntry>& entries,
                          std::function<void(std::optional<std::string> chosen)> done) = 0;
  // The process id of the window in front, when it can be told.
  virtual std::optional<int32_t> foreground_process_id() = 0;
  // The desktop's top-level windows, topmost first: every window a user can
  // switch to, minimized ones included, hidden ones not. Main thread.
  virtual std::vector<DesktopWindow> top_level_windows() = 0;
  // Default programs, the file manager, file icons and the clipboard.
  virtual Opener& opener() = 0;
  virtual FileIcons& file_icons() = 0;
  virtual ClipboardWriter& clipboard_writer() = 0;
  virtual ClipboardReader& clipboard_reader() = 0;
  // The user's own trash folder (the freedesktop home trash); files are
  // moved into it through their folder's descriptor, never by path.
  virtual std::filesystem::path trash_folder() = 0;
  // Starts the system's drag-and-drop of files, as copies, from `window`
  // while the primary button is held on it. `done` runs once, on the main
  // loop, when the drag has ended. Fails when no drag can be started.
  virtual Result<void> start_file_drag(NativeWindow& window, const FileDrag& drag,
                                       std::function<void(DragResult)> done) = 0;
  // Opens a screen sampler with its own display connection; main thread.
  // The sampler may then be handed to one worker thread.
  virtual Result<std::unique_ptr<ScreenSampler>> open_screen_sampler() = 0;
  // The desktop's own colour picker where the session needs one (Wayland:
  // the X server holds no other program's pixels); null where a screen
  // sampler reads the screen. Main thread.
  virtual DesktopColorPicker* desktop_color_picker() { return nullptr; }
  // Starts telling `handlers` of the session's end; once, main thread.
  virtual void watch_session_end(const SessionEndHandlers& /*handlers*/) {}
  // Asks the desktop to keep its session from ending, giving `reason`,
  // until release_session_end(). False where the desktop takes no such
  // request (no session monitor). Main thread.
  virtual bool hold_session_end(const std::string& reason) {
    (void)reason;
    return false;
  }
  virtual void release_session_end() {}
};

// Defined by the backend linked into the program.
std::unique_ptr<Platform> make_platform(const PlatformOptions& options);

}  // namespace shell
