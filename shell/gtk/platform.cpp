#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "internal.hpp"
#include "shell/log.hpp"

namespace shell::gtk {
namespace {

gboolean run_posted(gpointer data) {
  std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(data));
  (*fn)();
  return G_SOURCE_REMOVE;
}

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession* /*session*/, gpointer data) {
  auto* platform = static_cast<GtkPlatform*>(data);
  GtkNativeWindow* w = platform->automation_window();
  return w != nullptr ? w->web_view() : nullptr;
}

void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                           gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Lumarix");
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), data);
}

// Sets an environment variable for as long as it lives, then puts back what
// was there (or nothing).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ScopedEnv(ScopedEnv&&) = delete;
  ScopedEnv& operator=(ScopedEnv&&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The host process draws nothing with OpenGL: GTK paints its windows with
// cairo, and the web views show what the web process painted (hardware
// acceleration is off). Yet GTK probes GLX when it opens the display, and the
// web engine's side in the host opens an EGL display when its web context is
// made; each loads the system's OpenGL driver, whose relocated tables alone
// are some 10 MB of dirty memory and which starts a rendering thread per core.
// While it lives, GTK's OpenGL is off and the EGL loader finds no driver
// (both read their variable once, at first use). It must end before any web
// engine process starts: they inherit the environment, and the web process
// paints through EGL and stops at once without it.
class HostWithoutOpenGl {
 private:
  ScopedEnv gdk_gl_{"GDK_GL", "disable"};
  ScopedEnv egl_vendors_{"__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent"};
};

}  // namespace

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()) != FALSE; }

void post_to_main(std::function<void()> fn) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(fn)),
                  nullptr);
}

Monitor to_monitor(GdkMonitor* m) {
  GdkRectangle r{};
  gdk_monitor_get_geometry(m, &r);
  const int scale = gdk_monitor_get_scale_factor(m);
  Monitor out;
  const char* model = gdk_monitor_get_model(m);
  out.name = model != nullptr ? model : "";
  out.rect.position = {r.x * scale, r.y * scale};
  out.rect.size = {static_cast<uint32_t>(std::max(0, r.width * scale)),
                   static_cast<uint32_t>(std::max(0, r.height * scale))};
  out.scale_factor = scale;
  return out;
}

GtkPlatform::GtkPlatform(const PlatformOptions& options)
    : options_(options), clipboard_reader_(clipboard_source_) {
  // Ends with this constructor, before the first window starts a web process.
  const HostWithoutOpenGl no_opengl;
  // The program speaks X11 (Wayland sessions run it through XWayland).
  gdk_set_allowed_backends("x11");
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    log_err("cannot open the display");
    std::exit(1);
  }
  // The page is always dark: native menus and dialogs follow it.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  setup_context();
}

GtkPlatform::~GtkPlatform() {
  if (ephemeral_context_ != nullptr) g_object_unref(ephemeral_context_);
  if (context_ != nullptr) g_object_unref(context_);
}

WebKitWebContext* GtkPlatform::ephemeral_web_context() {
  if (ephemeral_context_ == nullptr) {
    ephemeral_context_ = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(ephemeral_context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    set_web_extensions(ephemeral_context_);
    register_schemes(ephemeral_context_, *this);
  }
  return ephemeral_context_;
}

// Before the context starts its web process, which loads the extensions.
void GtkPlatform::set_web_extensions(WebKitWebContext* context) const {
  if (options_.web_extensions_dir.empty()) return;
  webkit_web_context_set_web_extensions_directory(context, options_.web_extensions_dir.c_str());
}

void GtkPlatform::setup_context() {
  namespace fs = std::filesystem;
  const fs::path base =
      options_.local_data_dir.empty() ? fs::path() : fs::path(options_.local_data_dir);
  const std::string data = (base / "webview").string();
  const std::string cache = (base / "cache").string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  set_web_extensions(context_);
  register_schemes(context_, *this);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started), this);
  }
}

std::unique_ptr<NativeWindow> GtkPlatform::create_window(const WindowConfig& config,
                                                         const AppConfig& app, WindowHost& host) {
  host_ = &host;
  return std::make_unique<GtkNativeWindow>(*this, config, app, host);
}

void GtkPlatform::register_window(GtkNativeWindow* w) {
  windows_.push_back(w);
  if (options_.automation && automation_target_ == nullptr) automation_target_ = w;
}

void GtkPlatform::unregister_window(GtkNativeWindow* w) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
  if (automation_target_ == w) automation_target_ = nullptr;
}

GtkNativeWindow* GtkPlatform::automation_window() const { return automation_target_; }

WebKitWebView* GtkPlatform::first_web_view() const {
  return windows_.empty() ? nullptr : windows_.front()->web_view();
}

int GtkPlatform::run(std::function<void()> on_ready) {
  running_ = true;
  post_to_main([this, ready = std::move(on_ready)] {
    if (!quit_requested_) ready();
  });
  if (!quit_requested_) gtk_main();
  running_ = false;
  return exit_code_;
}

void GtkPlatform::quit(int code) {
  exit_code_ = code;
  if (quit_requested_) return;
  quit_requested_ = true;
  if (running_ && gtk_main_level() > 0) gtk_main_quit();
}

void GtkPlatform::post(std::function<void()> fn) { post_to_main(std::move(fn)); }

void GtkPlatform::post_delayed(unsigned ms, std::function<void()> fn) {
  g_timeout_add_full(G_PRIORITY_DEFAULT, ms, run_posted, new std::function<void()>(std::move(fn)),
                     nullptr);
}

std::vector<Monitor> GtkPlatform::monitors() {
  std::vector<Monitor> out;
  GdkDisplay* d = gdk_display_get_default();
  const int n = gdk_display_get_n_monitors(d);
  for (int i = 0; i < n; ++i) out.push_back(to_monitor(gdk_display_get_monitor(d, i)));
  return out;
}

std::optional<Monitor> GtkPlatform::primary_monitor() {
  GdkDisplay* d = gdk_display_get_default();
  GdkMonitor* m = gdk_display_get_primary_monitor(d);
  if (m == nullptr && gdk_display_get_n_monitors(d) > 0) m = gdk_display_get_monitor(d, 0);
  if (m == nullptr) return std::nullopt;
  return to_monitor(m);
}

std::optional<Point> GtkPlatform::cursor_position() {
  GdkDisplay* d = gdk_display_get_default();
  GdkSeat* seat = gdk_display_get_default_seat(d);
  if (seat == nullptr) return std::nullopt;
  GdkDevice* pointer = gdk_seat_get_pointer(seat);
  if (pointer == nullptr) return std::nullopt;
  int x = 0;
  int y = 0;
  GdkScreen* screen = nullptr;
  gdk_device_get_position(pointer, &screen, &x, &y);
  GdkMonitor* m = gdk_display_get_monitor_at_point(d, x, y);
  const int scale = m != nullptr ? gdk_monitor_get_scale_factor(m) : 1;
  return Point{x * scale, y * scale};
}

Result<std::unique_ptr<ScreenSampler>> GtkPlatform::open_screen_sampler() {
  GdkDisplay* d = gdk_display_get_default();
  if (d == nullptr || !GDK_IS_X11_DISPLAY(d)) return err("the display is not an X11 display");
  return open_x11_screen_sampler(gdk_display_get_name(d));
}

}  // namespace shell::gtk

namespace shell {
std::unique_ptr<Platform> make_platform(const PlatformOptions& options) {
  return std::make_unique<gtk::GtkPlatform>(options);
}
}  // namespace shell
