#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "drop.hpp"
#include "shell/page_recovery.hpp"
#include "shell/platform.hpp"

namespace shell::gtk {

class GtkPlatform;

// Runs `fn` on the main loop (from any thread); never synchronously.
void post_to_main(std::function<void()> fn);
bool on_main_thread();

class GtkNativeWindow final : public NativeWindow {
 public:
  GtkNativeWindow(GtkPlatform& platform, const WindowConfig& config, const AppConfig& app,
                  WindowHost& host);
  ~GtkNativeWindow() override;
  GtkNativeWindow(const GtkNativeWindow&) = delete;
  GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;

  [[nodiscard]] const std::string& label() const override { return label_; }
  [[nodiscard]] std::string title() const override;
  void show() override;
  void hide() override;
  void minimize() override;
  void unminimize() override;
  void maximize() override;
  void unmaximize() override;
  void close() override;
  void set_focus() override;
  void center() override;
  Result<void> start_dragging() override;
  [[nodiscard]] bool is_visible() const override;
  [[nodiscard]] bool is_minimized() const override { return minimized_; }
  [[nodiscard]] bool is_maximized() const override { return maximized_; }
  [[nodiscard]] bool is_fullscreen() const override { return fullscreen_; }
  [[nodiscard]] bool is_focused() const override;
  [[nodiscard]] bool is_decorated() const override;
  [[nodiscard]] bool is_always_on_top() const override { return above_; }
  [[nodiscard]] bool is_resizable() const override;
  Result<void> set_decorations(bool on) override;
  Result<void> set_always_on_top(bool on) override;
  Result<void> set_skip_taskbar(bool on) override;
  Result<void> set_ignore_cursor_events(bool on) override;
  Result<void> set_size(double width, double height) override;
  Result<void> set_position(Point position) override;
  [[nodiscard]] Result<Size> inner_size() const override;
  [[nodiscard]] Result<Size> outer_size() const override;
  [[nodiscard]] Result<Point> inner_position() const override;
  [[nodiscard]] Result<Point> outer_position() const override;
  [[nodiscard]] double scale_factor() const override;
  [[nodiscard]] std::optional<Monitor> current_monitor() const override;
  [[nodiscard]] WindowGeometry geometry() const override;
  void apply_geometry(const WindowGeometry& g) override;
  void deliver_event(const std::string& name, const std::string& payload_json) override;
  void release_page_memory(std::function<void()> done) override;

  [[nodiscard]] WebKitWebView* web_view() const { return view_; }
  // True while the primary button that was pressed on the web view is
  // still held down.
  [[nodiscard]] bool primary_button_held() const;
  [[nodiscard]] GtkWindow* gtk_window() const { return window_; }

 private:
  static gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean on_button_release(GtkWidget* widget, GdkEventButton* event, gpointer self);
  // A key press or a scroll in the view: the user is at work in the window.
  static gboolean on_input(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
  static gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static void on_destroy(GtkWidget* widget, gpointer self);
  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void on_map_changed(GtkWidget* widget, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_focus_change(GtkWidget* widget, GdkEventFocus* event, gpointer self);
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer self);

  void emit(WindowEvent e);
  void center_on_primary();
  void center_on(GdkMonitor* m);

  GtkPlatform& platform_;
  WindowHost& host_;
  std::string label_;
  std::string product_name_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  bool minimized_ = false;
  bool maximized_ = false;
  bool fullscreen_ = false;
  bool above_ = false;
  bool focused_ = false;
  bool button_down_ = false;
  GdkEventButton last_press_{};
  Point last_position_{};
  Size last_size_{};
  std::unique_ptr<DropTarget> drops_;
  std::optional<std::pair<int, int>> pending_size_;  // asked for, not yet applied
  PageRecovery page_recovery_;
  guint page_reload_source_ = 0;  // the pending reload after a loss
};

class GtkDialogs final : public Dialogs {
 public:
  void message(NativeWindow* parent, const MessageDialogOptions& options,
               std::function<void(bool ok)> done) override;
  void open(NativeWindow* parent, const FileDialogOptions& options,
            std::function<void(std::optional<std::vector<std::string>>)> done) override;
  void save(NativeWindow* parent, const FileDialogOptions& options,
            std::function<void(std::optional<std::string>)> done) override;
  void choose(NativeWindow* parent, const MessageDialogOptions& options,
              const std::vector<std::string>& buttons,
              std::function<void(size_t chosen)> done) override;
  std::function<void()> notice(NativeWindow* parent, const MessageDialogOptions& options) override;
};

// Default programs through GIO, the file manager over D-Bus.
class GtkOpener final : public Opener {
 public:
  Result<void> open_url(const std::string& url) override;
  Result<void> open_path(const std::string& path) override;
  Result<void> open_in_text_editor(const std::string& path) override;
  std::optional<std::string> text_editor_entry() override;
  void reveal(const std::vector<std::string>& paths,
              std::function<void(Result<void>)> done) override;
};

// File icons from GIO and the GTK icon theme.
class GtkFileIcons final : public FileIcons {
 public:
  Result<RgbaPixels> icon(const std::string& path, uint32_t size) override;
};

// The X11 CLIPBOARD selection.
class GtkClipboardWriter final : public ClipboardWriter {
 public:
  Result<void> set_file_uris(const std::vector<std::string>& uris) override;
};

// The X11 CLIPBOARD selection's content, each read on a thread of its own
// with its own X connection; answers come on the main loop.
class GtkClipboardSource final : public ClipboardSource {
 public:
  GtkClipboardSource() = default;
  GtkClipboardSource(const GtkClipboardSource&) = delete;
  GtkClipboardSource& operator=(const GtkClipboardSource&) = delete;
  // Stops the reads under way and waits for their threads.
  ~GtkClipboardSource() override;
  void formats(ClipboardTimes times, std::function<void(Offer)> done) override;
  void bytes(const std::string& format, size_t max_bytes, ClipboardTimes times,
             std::function<void(Bytes)> done) override;
  [[nodiscard]] std::optional<std::string> picture_format(
      const std::vector<std::string>& offered) const override;
  void picture(const std::string& format, const PictureLimits& limits, ClipboardTimes times,
               Keep keep, std::function<void(ClipboardProgress)> progress,
               std::function<void(PictureRead)> done) override;

 private:
  struct Task {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  // Runs `work` on a thread of its own; `failed` when none can be started.
  void run(std::function<void()> work, const std::function<void()>& failed);
  const std::string& display_name();

  std::string display_name_;  // of the program's display, read on first use
  std::atomic<bool> stop_{false};
  std::vector<Task> tasks_;
};

class GtkSessionEnd;
struct GtkSessionEndDeleter {
  void operator()(GtkSessionEnd* watch) const;
};

class GtkPlatform final : public Platform {
 public:
  explicit GtkPlatform(const PlatformOptions& options);
  ~GtkPlatform() override;

  std::unique_ptr<NativeWindow> create_window(const WindowConfig& config, const AppConfig& app,
                                              WindowHost& host) override;
  int run(std::function<void()> on_ready) override;
  void quit(int code) override;
  void post(std::function<void()> fn) override;
  void post_delayed(unsigned ms, std::function<void()> fn) override;
  std::vector<Monitor> monitors() override;
  std::optional<Monitor> primary_monitor() override;
  std::optional<Point> cursor_position() override;
  Dialogs& dialogs() override { return dialogs_; }
  HotkeyBackend& hotkeys() override;
  Result<std::unique_ptr<TrayIcon>> create_tray(const TrayOptions& options,
                                                TrayCallbacks callbacks) override;
  std::optional<int32_t> foreground_process_id() override;
  std::vector<DesktopWindow> top_level_windows() override;
  void popup_menu(NativeWindow* window, const std::vector<MenuEntry>& entries,
                  std::function<void(std::optional<std::string> chosen)> done) override;
  Opener& opener() override { return opener_; }
  FileIcons& file_icons() override { return file_icons_; }
  ClipboardWriter& clipboard_writer() override { return clipboard_; }
  ClipboardReader& clipboard_reader() override { return clipboard_reader_; }
  std::filesystem::path trash_folder() override {
    return std::filesystem::path(g_get_user_data_dir()) / "Trash";
  }
  Result<void> start_file_drag(NativeWindow& window, const FileDrag& drag,
                               std::function<void(DragResult)> done) override;
  Result<std::unique_ptr<ScreenSampler>> open_screen_sampler() override;
  DesktopColorPicker* desktop_color_picker() override;
  void watch_session_end(const SessionEndHandlers& handlers) override;
  bool hold_session_end(const std::string& reason) override;
  void release_session_end() override;

  [[nodiscard]] WebKitWebContext* web_context() const { return context_; }
  // A context that keeps no data beyond the run, made on first use.
  WebKitWebContext* ephemeral_web_context();
  [[nodiscard]] WindowHost* host() const { return host_; }
  [[nodiscard]] bool automation() const { return options_.automation; }
  void register_window(GtkNativeWindow* w);
  void unregister_window(GtkNativeWindow* w);
  // The web view of the oldest open window, whose web process new windows
  // share; null while there is none.
  [[nodiscard]] WebKitWebView* first_web_view() const;
  [[nodiscard]] GtkNativeWindow* automation_window() const;

 private:
  void setup_context();
  void set_web_extensions(WebKitWebContext* context) const;

  PlatformOptions options_;
  WebKitWebContext* context_ = nullptr;
  WebKitWebContext* ephemeral_context_ = nullptr;
  WindowHost* host_ = nullptr;
  GtkDialogs dialogs_;
  GtkOpener opener_;
  GtkFileIcons file_icons_;
  GtkClipboardWriter clipboard_;
  GtkClipboardSource clipboard_source_;
  ClipboardReader clipboard_reader_;
  std::unique_ptr<HotkeyBackend> hotkeys_;            // created on first use
  std::unique_ptr<DesktopColorPicker> color_picker_;  // Wayland sessions, on first use
  std::unique_ptr<GtkSessionEnd, GtkSessionEndDeleter> session_end_;
  std::vector<GtkNativeWindow*> windows_;
  GtkNativeWindow* automation_target_ = nullptr;  // the first window, driven by WebDriver
  int exit_code_ = 0;
  bool running_ = false;
  bool quit_requested_ = false;
};

// Starts a drag of `uris` (text/uri-list, copy) from `source` while a
// button is held; `icon_file` (when not empty) is the picture under the
// pointer, else the first file's icon. `done` runs once when the drag ends.
Result<void> begin_uri_drag(GtkWidget* source, const std::vector<std::string>& uris,
                            const std::string& icon_file, std::function<void(DragResult)> done);

// Shows the page's alert, confirm and prompt as dialogs titled `title`
// (which must outlive the view), and lets the page see the Super key as
// its Meta state.
void connect_page_dialogs_and_keys(WebKitWebView* view, const char* title);

// Page and local-file schemes.
void register_schemes(WebKitWebContext* context, GtkPlatform& platform);
inline constexpr const char* kPageScheme = "lmx";
inline constexpr const char* kFileScheme = "lmx-asset";
inline constexpr const char* kPageOrigin = "lmx://app";

Monitor to_monitor(GdkMonitor* m);

// The global shortcuts of this session: `key_grabs` on X11, the desktop's
// shortcut portal in a Wayland session (with `key_grabs` where the portal
// is missing). `app_id` names the program to the portal.
std::unique_ptr<HotkeyBackend> make_session_hotkeys(std::unique_ptr<HotkeyBackend> key_grabs,
                                                    const std::string& app_id);

// The Screenshot portal's colour picker.
std::unique_ptr<DesktopColorPicker> make_portal_color_picker();

// A screen sampler on its own Xlib connection to `display_name`.
Result<std::unique_ptr<ScreenSampler>> open_x11_screen_sampler(const char* display_name);

}  // namespace shell::gtk
