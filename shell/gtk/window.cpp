#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "internal.hpp"
#include "shell/json_text.hpp"
#include "shell/log.hpp"

namespace shell::gtk {
namespace {

// X11 carries window coordinates and sizes as 16-bit values.
constexpr double kMaxExtent = 32767;

std::string page_url(const std::string& path) {
  std::string p = path.empty() ? "/index.html" : path;
  if (p.front() != '/') p.insert(p.begin(), '/');
  return std::string(kPageOrigin) + p;
}

bool is_our_page(const char* uri) {
  if (uri == nullptr) return false;
  const std::string u(uri);
  const std::string origin = std::string(kPageOrigin) + "/";
  return u.compare(0, origin.size(), origin) == 0;
}

int32_t clamp_coord(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -static_cast<int64_t>(kMaxExtent) - 1,
                                                  static_cast<int64_t>(kMaxExtent)));
}

// The page draws its own tooltips for its elements' titles. WebKit's native
// ones would be GTK tooltip windows under the pointer: over the page, taking
// the clicks meant for it, and kept until the pointer moves even when their
// element is gone. Stopping the query before WebKit answers it shows none.
gboolean on_query_tooltip(GtkWidget* widget, gint /*x*/, gint /*y*/, gboolean /*keyboard*/,
                          GtkTooltip* /*tooltip*/, gpointer /*self*/) {
  g_signal_stop_emission_by_name(widget, "query-tooltip");
  return FALSE;
}

}  // namespace

GtkNativeWindow::GtkNativeWindow(GtkPlatform& platform, const WindowConfig& config,
                                 const AppConfig& app, WindowHost& host)
    : platform_(platform), host_(host), label_(config.label), product_name_(app.product_name) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_object_ref_sink(window_);
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, static_cast<int>(std::lround(config.width)),
                              static_cast<int>(std::lround(config.height)));
  gtk_window_set_decorated(window_, config.decorations ? TRUE : FALSE);
  gtk_window_set_resizable(window_, config.resizable ? TRUE : FALSE);
  gtk_window_set_keep_above(window_, config.always_on_top ? TRUE : FALSE);
  above_ = config.always_on_top;
  if (config.always_on_bottom) gtk_window_set_keep_below(window_, TRUE);
  if (config.visible_on_all_workspaces) gtk_window_stick(window_);
  gtk_window_set_deletable(window_, config.closable ? TRUE : FALSE);
  gtk_window_set_skip_taskbar_hint(window_, config.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_skip_pager_hint(window_, config.skip_taskbar ? TRUE : FALSE);
  gtk_window_set_focus_on_map(window_, config.focus ? TRUE : FALSE);
  gtk_window_set_accept_focus(window_, config.focusable ? TRUE : FALSE);
  gtk_window_set_role(window_, config.label.c_str());
  // A window's drop shadow belongs to the window manager on X11; the
  // declared shadow has no separate switch here. Link previews, autofill,
  // content protection, browser extensions, a hidden title and first-mouse
  // clicks have no counterpart in GTK or WebKitGTK, and WebKitGTK has no
  // zoom keys of its own to switch off.
  if (!app.window_icon_png.empty()) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (loader != nullptr) {
      if (gdk_pixbuf_loader_write(loader, app.window_icon_png.data(), app.window_icon_png.size(),
                                  nullptr) != FALSE &&
          gdk_pixbuf_loader_close(loader, nullptr) != FALSE) {
        if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader)) {
          gtk_window_set_icon(window_, icon);
        }
      }
      g_object_unref(loader);
    }
  }
  // Only a compositing manager blends a window's alpha channel with what
  // lies behind it. Without one, the page gets an opaque ground (below) and
  // an alpha channel would show nothing, yet every show of such a window
  // took the X server 15-40 ms longer to put on screen: the window gets one
  // only where it can be seen through.
  const bool composited =
      gdk_screen_is_composited(gtk_widget_get_screen(GTK_WIDGET(window_))) != FALSE;
  if (config.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window_));
    GdkVisual* rgba = composited ? gdk_screen_get_rgba_visual(screen) : nullptr;
    if (rgba != nullptr) gtk_widget_set_visual(GTK_WIDGET(window_), rgba);
    gtk_widget_set_app_paintable(GTK_WIDGET(window_), TRUE);
  }

  content_ = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, "lmx", nullptr);
  g_signal_connect(content_, "script-message-with-reply-received::lmx",
                   G_CALLBACK(on_script_message), this);
  for (const auto& src : host_.init_scripts(label_)) {
    WebKitUserScript* s =
        webkit_user_script_new(src.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, s);
    webkit_user_script_unref(s);
  }

  const bool automated = platform_.automation() && platform_.automation_window() == nullptr;
  // Every later window's page runs in the first window's web process, so a
  // window kept hidden costs its page, not a web process of its own. A
  // related view takes the first view's web context, and its settings too:
  // pages of one web process must agree on them (all windows set the same).
  // A window that keeps no data gets a web context of its own that stores
  // nothing.
  const gboolean controlled = automated ? TRUE : FALSE;
  WebKitWebView* related = config.incognito ? nullptr : platform_.first_web_view();
  if (related != nullptr) {
    view_ =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings",
                                     webkit_web_view_get_settings(related), "user-content-manager",
                                     content_, "is-controlled-by-automation", controlled, nullptr));
  } else {
    WebKitWebContext* context =
        config.incognito ? platform_.ephemeral_web_context() : platform_.web_context();
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                         "user-content-manager", content_,
                                         "is-controlled-by-automation", controlled, nullptr));
  }
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
  webkit_settings_set_enable_smooth_scrolling(settings, TRUE);
  webkit_settings_set_enable_webaudio(settings, TRUE);
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (config.transparent) {
    // Without a compositing manager nothing blends a translucent window with
    // what lies behind it, and WebKit would draw the page's translucent parts
    // over its previous frame: give the page an opaque black ground instead.
    const GdkRGBA ground{0, 0, 0, composited ? 0.0 : 1.0};
    webkit_web_view_set_background_color(view_, &ground);
  }
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  connect_page_dialogs_and_keys(view_, product_name_.c_str());
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(on_button_release), this);
  g_signal_connect(view_, "key-press-event", G_CALLBACK(on_input), this);
  g_signal_connect(view_, "scroll-event", G_CALLBACK(on_input), this);
  g_signal_connect(view_, "query-tooltip", G_CALLBACK(on_query_tooltip), nullptr);
  drops_ = std::make_unique<DropTarget>(
      GTK_WIDGET(view_), config.drag_drop_enabled,
      [this](FileDrop drop) { host_.on_file_drop(*this, std::move(drop)); });
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));

  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "map", G_CALLBACK(on_map_changed), this);
  g_signal_connect(window_, "unmap", G_CALLBACK(on_map_changed), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_change), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_change), this);

  gtk_widget_realize(GTK_WIDGET(window_));
  if (!config.minimizable || !config.maximizable) {
    // The window manager offers only the functions left in this list.
    auto functions = static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE |
                                                (config.resizable ? GDK_FUNC_RESIZE : 0) |
                                                (config.minimizable ? GDK_FUNC_MINIMIZE : 0) |
                                                (config.maximizable ? GDK_FUNC_MAXIMIZE : 0));
    gdk_window_set_functions(gtk_widget_get_window(GTK_WIDGET(window_)), functions);
  }
  if (config.center) center_on_primary();
  if (config.maximized) gtk_window_maximize(window_);
  if (config.fullscreen) gtk_window_fullscreen(window_);
  platform_.register_window(this);
  webkit_web_view_load_uri(view_, page_url(config.url).c_str());
  if (config.visible) show();
}

GtkNativeWindow::~GtkNativeWindow() {
  if (page_reload_source_ != 0) g_source_remove(page_reload_source_);
  platform_.unregister_window(this);
  if (window_ != nullptr) {
    drops_.reset();
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
    g_object_unref(window_);
  }
  if (content_ != nullptr) {
    g_signal_handlers_disconnect_by_data(content_, this);
    g_object_unref(content_);
  }
}

void GtkNativeWindow::emit(WindowEvent e) { host_.on_window_event(*this, e); }

std::string GtkNativeWindow::title() const {
  if (window_ == nullptr) return {};
  const char* t = gtk_window_get_title(window_);
  return t != nullptr ? t : "";
}

void GtkNativeWindow::show() {
  if (window_ != nullptr) gtk_widget_show(GTK_WIDGET(window_));
}
void GtkNativeWindow::hide() {
  if (window_ != nullptr) gtk_widget_hide(GTK_WIDGET(window_));
}
void GtkNativeWindow::minimize() {
  if (window_ != nullptr) gtk_window_iconify(window_);
}
void GtkNativeWindow::unminimize() {
  if (window_ != nullptr) gtk_window_deiconify(window_);
}
void GtkNativeWindow::maximize() {
  if (window_ != nullptr) gtk_window_maximize(window_);
}
void GtkNativeWindow::unmaximize() {
  if (window_ != nullptr) gtk_window_unmaximize(window_);
}
void GtkNativeWindow::close() {
  if (window_ != nullptr) gtk_window_close(window_);
}

void GtkNativeWindow::set_focus() {
  if (window_ == nullptr) return;
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_));
  guint32 ts = GDK_CURRENT_TIME;
  if (gw != nullptr && GDK_IS_X11_WINDOW(gw)) ts = gdk_x11_get_server_time(gw);
  gtk_window_present_with_time(window_, ts);
}

void GtkNativeWindow::center() {
  if (window_ == nullptr) return;
  // The monitor the window is on, as the display server places it; it
  // keeps its place while the window is hidden.
  GdkDisplay* d = gdk_display_get_default();
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_));
  GdkMonitor* m = nullptr;
  if (gw != nullptr) {
    GdkRectangle r{};
    gdk_window_get_frame_extents(gw, &r);
    m = gdk_display_get_monitor_at_point(d, r.x + r.width / 2, r.y + r.height / 2);
  }
  center_on(m);
}

void GtkNativeWindow::center_on_primary() {
  GdkDisplay* d = gdk_display_get_default();
  GdkMonitor* m = gdk_display_get_primary_monitor(d);
  if (m == nullptr && gdk_display_get_n_monitors(d) > 0) m = gdk_display_get_monitor(d, 0);
  center_on(m);
}

void GtkNativeWindow::center_on(GdkMonitor* m) {
  if (window_ == nullptr || m == nullptr) return;
  GdkRectangle r{};
  gdk_monitor_get_geometry(m, &r);
  int w = 0;
  int h = 0;
  gtk_window_get_size(window_, &w, &h);
  // A size just asked for is not reported until the display server has
  // applied it: centre the window at the size it is about to have.
  if (pending_size_) {
    w = pending_size_->first;
    h = pending_size_->second;
  }
  gtk_window_move(window_, r.x + (r.width - w) / 2, r.y + (r.height - h) / 2);
}

Result<void> GtkNativeWindow::start_dragging() {
  if (window_ == nullptr) return err("the window is gone");
  if (!button_down_) return err("no mouse button is held on the window");
  gtk_window_begin_move_drag(window_, static_cast<int>(last_press_.button),
                             static_cast<int>(last_press_.x_root),
                             static_cast<int>(last_press_.y_root), last_press_.time);
  button_down_ = false;
  return {};
}

bool GtkNativeWindow::primary_button_held() const {
  if (!button_down_ || view_ == nullptr) return false;
  // The press was seen; the pointer's state tells whether it is still down
  // (a release that went to another window's grab is never seen here).
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(view_));
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (gw == nullptr || pointer == nullptr) return false;
  GdkModifierType mask{};
  gdk_window_get_device_position(gw, pointer, nullptr, nullptr, &mask);
  return (mask & GDK_BUTTON1_MASK) != 0;
}

bool GtkNativeWindow::is_visible() const {
  return window_ != nullptr && gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE;
}
bool GtkNativeWindow::is_focused() const {
  return window_ != nullptr && gtk_window_is_active(window_) != FALSE;
}
bool GtkNativeWindow::is_decorated() const {
  return window_ != nullptr && gtk_window_get_decorated(window_) != FALSE;
}
bool GtkNativeWindow::is_resizable() const {
  return window_ != nullptr && gtk_window_get_resizable(window_) != FALSE;
}

Result<void> GtkNativeWindow::set_decorations(bool on) {
  if (window_ == nullptr) return err("the window is gone");
  gtk_window_set_decorated(window_, on ? TRUE : FALSE);
  return {};
}

Result<void> GtkNativeWindow::set_always_on_top(bool on) {
  if (window_ == nullptr) return err("the window is gone");
  gtk_window_set_keep_above(window_, on ? TRUE : FALSE);
  above_ = on;
  return {};
}

Result<void> GtkNativeWindow::set_skip_taskbar(bool on) {
  if (window_ == nullptr) return err("the window is gone");
  gtk_window_set_skip_taskbar_hint(window_, on ? TRUE : FALSE);
  gtk_window_set_skip_pager_hint(window_, on ? TRUE : FALSE);
  return {};
}

Result<void> GtkNativeWindow::set_ignore_cursor_events(bool on) {
  if (window_ == nullptr) return err("the window is gone");
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gw == nullptr) return err("the window is not realized");
  if (on) {
    cairo_region_t* empty = cairo_region_create();
    gdk_window_input_shape_combine_region(gw, empty, 0, 0);
    cairo_region_destroy(empty);
  } else {
    gdk_window_input_shape_combine_region(gw, nullptr, 0, 0);
  }
  return {};
}

Result<void> GtkNativeWindow::set_size(double width, double height) {
  if (window_ == nullptr) return err("the window is gone");
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
    return err("invalid window size " + std::to_string(width) + " x " + std::to_string(height));
  }
  const int w = static_cast<int>(std::clamp(std::lround(width), 1L, static_cast<long>(kMaxExtent)));
  const int h =
      static_cast<int>(std::clamp(std::lround(height), 1L, static_cast<long>(kMaxExtent)));
  gtk_window_resize(window_, w, h);
  pending_size_ = {w, h};
  return {};
}

Result<void> GtkNativeWindow::set_position(Point position) {
  if (window_ == nullptr) return err("the window is gone");
  const int scale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
  gtk_window_move(window_, clamp_coord(position.x / scale), clamp_coord(position.y / scale));
  return {};
}

Result<Size> GtkNativeWindow::inner_size() const {
  if (window_ == nullptr) return err("the window is gone");
  int w = 0;
  int h = 0;
  gtk_window_get_size(window_, &w, &h);
  const int s = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
  return Size{static_cast<uint32_t>(std::max(0, w * s)), static_cast<uint32_t>(std::max(0, h * s))};
}

Result<Size> GtkNativeWindow::outer_size() const {
  if (window_ == nullptr) return err("the window is gone");
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_));
  int w = 0;
  int h = 0;
  gtk_window_get_size(window_, &w, &h);
  int outer_w = w;
  int outer_h = h;
  if (gw != nullptr && is_visible()) {
    GdkRectangle r{};
    gdk_window_get_frame_extents(gw, &r);
    outer_w = r.width;
    outer_h = r.height;
  }
  // A size just asked for is not reported until the display server has
  // applied it: the window is placed by the size it is about to have, its
  // frame around it as now.
  if (pending_size_) {
    outer_w += pending_size_->first - w;
    outer_h += pending_size_->second - h;
  }
  const int s = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
  return Size{static_cast<uint32_t>(std::max(0, outer_w * s)),
              static_cast<uint32_t>(std::max(0, outer_h * s))};
}

Result<Point> GtkNativeWindow::inner_position() const {
  if (window_ == nullptr) return err("the window is gone");
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gw == nullptr) return outer_position();
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gw, &x, &y);
  const int s = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
  return Point{x * s, y * s};
}

Result<Point> GtkNativeWindow::outer_position() const {
  if (window_ == nullptr) return err("the window is gone");
  int x = 0;
  int y = 0;
  gtk_window_get_position(window_, &x, &y);
  const int s = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
  return Point{x * s, y * s};
}

double GtkNativeWindow::scale_factor() const {
  if (window_ == nullptr) return 1.0;
  return std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
}

std::optional<Monitor> GtkNativeWindow::current_monitor() const {
  if (window_ == nullptr) return std::nullopt;
  GdkDisplay* d = gdk_display_get_default();
  GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(window_));
  GdkMonitor* m = gw != nullptr ? gdk_display_get_monitor_at_window(d, gw) : nullptr;
  if (m == nullptr) return std::nullopt;
  return to_monitor(m);
}

WindowGeometry GtkNativeWindow::geometry() const {
  WindowGeometry g;
  if (window_ == nullptr) return g;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  gtk_window_get_position(window_, &x, &y);
  gtk_window_get_size(window_, &w, &h);
  const int s = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
  g.position = {x * s, y * s};
  g.width = w;
  g.height = h;
  g.maximized = maximized_;
  g.fullscreen = fullscreen_;
  return g;
}

void GtkNativeWindow::apply_geometry(const WindowGeometry& g) {
  if (window_ == nullptr) return;
  (void)set_size(g.width, g.height);
  (void)set_position(g.position);
  if (g.maximized) gtk_window_maximize(window_);
  if (g.fullscreen) gtk_window_fullscreen(window_);
}

void GtkNativeWindow::deliver_event(const std::string& name, const std::string& payload_json) {
  if (view_ == nullptr) return;
  GVariantDict dict;
  g_variant_dict_init(&dict, nullptr);
  g_variant_dict_insert(&dict, "name", "s", name.c_str());
  g_variant_dict_insert(&dict, "payload", "s", payload_json.c_str());
  GVariant* args = g_variant_dict_end(&dict);
  static constexpr char kBody[] =
      "if (typeof window.__lmxEvent === 'function') window.__lmxEvent(name, payload);";
  webkit_web_view_call_async_javascript_function(view_, kBody, -1, args, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
}

namespace {

constexpr const char* kReleaseMemoryMessage = "release-memory";

// The web process extension's answer: whether the engine's own release ran
// and how long it held the web process. Logged once per kind of answer, so
// a run shows that it works (or why not) without a line at every hide.
// Whatever the answer, the caller's follow-up (`data`) runs after it.
void on_memory_released(GObject* view, GAsyncResult* result, gpointer data) {
  static bool told_missing = false;
  const std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
  const auto run_done = [&done] {
    if (*done) (*done)();
  };
  GError* error = nullptr;
  WebKitUserMessage* reply =
      webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (reply == nullptr) {
    // A page that went away meanwhile cancels the message; anything else
    // means no extension answered.
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) && !told_missing) {
      told_missing = true;
      log_err(std::string("the page's memory cannot be released: ") + error->message);
    }
    g_error_free(error);
    run_done();
    return;
  }
  GVariant* params = webkit_user_message_get_parameters(reply);
  gboolean engine = FALSE;
  guint32 ms = 0;
  if (params != nullptr && g_variant_is_of_type(params, G_VARIANT_TYPE("(bu)"))) {
    g_variant_get(params, "(bu)", &engine, &ms);
  }
  if (engine == FALSE && !told_missing) {
    told_missing = true;
    log_err("the web engine has no memory release of its own: only free pages were given back");
  } else if (engine != FALSE) {
    // Each release is told: at most one after a load, a hide or a large change.
    log_out("page memory released (" + std::to_string(ms) + " ms)");
  }
  g_object_unref(reply);
  run_done();
}

}  // namespace

void GtkNativeWindow::release_page_memory(std::function<void()> done) {
  if (view_ == nullptr) {
    if (done) done();
    return;
  }
  webkit_web_view_send_message_to_page(
      view_, webkit_user_message_new(kReleaseMemoryMessage, nullptr), nullptr, on_memory_released,
      new std::function<void()>(std::move(done)));
}

namespace {

// The text of a string value, with its length: a NUL inside it must not cut
// it short.
std::string string_value_text(JSCValue* value) {
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data != nullptr ? data : "", size);
  g_bytes_unref(bytes);
  return text;
}

// How many UTF-16 code units the UTF-8 text `text` counts (a character of
// four bytes is a pair).
size_t utf16_units(std::string_view text) {
  size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// The whole text of a string argument. A lone surrogate has no UTF-8 form
// and the engine's conversion stops at the first one, cutting the text
// short: it is replaced with U+FFFD first, as the page replaces them. A
// text that still does not arrive whole is refused, never taken cut.
Result<std::string> whole_string_text(JSCValue* value) {
  JSCValue* length = jsc_value_object_get_property(value, "length");
  const double units = jsc_value_to_double(length);
  g_object_unref(length);
  JSCValue* checked = jsc_value_object_invoke_method(value, "isWellFormed", G_TYPE_NONE);
  const bool repair =
      jsc_value_is_boolean(checked) != FALSE && jsc_value_to_boolean(checked) == FALSE;
  g_object_unref(checked);
  std::string text;
  if (repair) {
    JSCValue* repaired = jsc_value_object_invoke_method(value, "toWellFormed", G_TYPE_NONE);
    if (jsc_value_is_string(repaired) != FALSE) text = string_value_text(repaired);
    g_object_unref(repaired);
  } else {
    text = string_value_text(value);
  }
  if (static_cast<double>(utf16_units(text)) != units) {
    return err("invalid bridge message: a text argument could not be read whole");
  }
  return text;
}

// [call text, text of the argument it attaches]
Result<void> decode_call_with_text(JSCValue* value, BridgeMessage& msg) {
  JSCValue* length = jsc_value_object_get_property(value, "length");
  const bool pair = jsc_value_is_number(length) != FALSE && jsc_value_to_int32(length) == 2;
  g_object_unref(length);
  if (!pair) return err("invalid bridge message");
  JSCValue* call = jsc_value_object_get_property_at_index(value, 0);
  JSCValue* text = jsc_value_object_get_property_at_index(value, 1);
  Result<void> decoded = err("invalid bridge message");
  if (jsc_value_is_string(call) != FALSE && jsc_value_is_string(text) != FALSE) {
    auto attached = whole_string_text(text);
    decoded = attached ? decode_bridge_message(string_value_text(call), std::move(*attached), msg)
                       : Result<void>(err(attached.error()));
  }
  g_object_unref(call);
  g_object_unref(text);
  return decoded;
}

}  // namespace

gboolean GtkNativeWindow::on_script_message(WebKitUserContentManager* /*manager*/, JSCValue* value,
                                            WebKitScriptMessageReply* reply, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  w->page_recovery_.answered();
  JSCContext* context = jsc_value_get_context(value);
  g_object_ref(context);
  webkit_script_message_reply_ref(reply);
  // The page sends its calls as JSON text and reads the answer as JSON text:
  // one string crosses the process boundary instead of an object the engine
  // copies member by member. A call with a long text argument comes as two
  // strings, the call's text and that argument beside it, unescaped. A call
  // posted as an object (a test driving the page) is answered with an object.
  const bool with_text = jsc_value_is_array(value) != FALSE;
  const bool as_text = with_text || jsc_value_is_string(value) != FALSE;
  // The reply may come later and from another thread; its text is made
  // there, and it is always given back on the main loop.
  auto send = [reply, context, as_text](Json envelope) {
    auto give = [reply, context, as_text, text = json_text(envelope)] {
      JSCValue* v = as_text ? jsc_value_new_string(context, text.c_str())
                            : jsc_value_new_from_json(context, text.c_str());
      webkit_script_message_reply_return_value(reply, v);
      g_object_unref(v);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_main_thread()) {
      give();
    } else {
      post_to_main(std::move(give));
    }
  };

  BridgeMessage msg;
  msg.reply = send;
  msg.local_origin = is_our_page(webkit_web_view_get_uri(w->view_));
  Result<void> decoded = err("invalid bridge message");
  if (with_text) {
    decoded = decode_call_with_text(value, msg);
  } else if (as_text) {
    // With its length: a NUL inside the text must not cut it short.
    GBytes* bytes = jsc_value_to_string_as_bytes(value);
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    decoded = decode_bridge_message(std::string_view(data != nullptr ? data : "", size), msg);
    g_bytes_unref(bytes);
  } else if (gchar* json = jsc_value_to_json(value, 0)) {
    decoded = decode_bridge_message(json, msg);
    g_free(json);
  }
  if (!decoded) {
    send(Json{{"ok", false}, {"error", decoded.error()}});
    return TRUE;
  }
  w->host_.on_message(*w, std::move(msg));
  return TRUE;
}

gboolean GtkNativeWindow::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer /*self*/) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  // Only the program's own page may be shown; everything else is refused.
  if (is_our_page(uri) || (uri != nullptr && std::string(uri) == "about:blank")) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean GtkNativeWindow::on_button_press(GtkWidget* /*widget*/, GdkEventButton* event,
                                          gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (event->type == GDK_BUTTON_PRESS && event->button == 1) {
    w->last_press_ = *event;
    w->button_down_ = true;
  }
  w->emit(WindowEvent::Input);
  return FALSE;
}

gboolean GtkNativeWindow::on_input(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) {
  static_cast<GtkNativeWindow*>(self)->emit(WindowEvent::Input);
  return FALSE;
}

gboolean GtkNativeWindow::on_button_release(GtkWidget* /*widget*/, GdkEventButton* event,
                                            gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (event->button == 1) w->button_down_ = false;
  return FALSE;
}

gboolean GtkNativeWindow::on_configure(GtkWidget* /*widget*/, GdkEventConfigure* /*event*/,
                                       gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  auto pos = w->outer_position();
  auto size = w->inner_size();
  if (pos && *pos != w->last_position_) {
    w->last_position_ = *pos;
    w->emit(WindowEvent::Moved);
  }
  w->pending_size_.reset();
  if (size && *size != w->last_size_) {
    w->last_size_ = *size;
    w->emit(WindowEvent::Resized);
  }
  return FALSE;
}

gboolean GtkNativeWindow::on_window_state(GtkWidget* /*widget*/, GdkEventWindowState* event,
                                          gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  const auto s = event->new_window_state;
  w->minimized_ = (s & GDK_WINDOW_STATE_ICONIFIED) != 0;
  w->maximized_ = (s & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  w->fullscreen_ = (s & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  if ((event->changed_mask & GDK_WINDOW_STATE_ABOVE) != 0) {
    w->above_ = (s & GDK_WINDOW_STATE_ABOVE) != 0;
  }
  if ((event->changed_mask & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) != 0) {
    w->emit(WindowEvent::Resized);
  }
  return FALSE;
}

void GtkNativeWindow::on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event,
                                      gpointer self) {
  if (event == WEBKIT_LOAD_FINISHED)
    static_cast<GtkNativeWindow*>(self)->emit(WindowEvent::PageLoaded);
}

void GtkNativeWindow::on_map_changed(GtkWidget* widget, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  w->emit(gtk_widget_get_mapped(widget) != FALSE ? WindowEvent::Shown : WindowEvent::Hidden);
}

gboolean GtkNativeWindow::on_focus_change(GtkWidget* /*widget*/, GdkEventFocus* event,
                                          gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  w->focused_ = event->in != 0;
  w->emit(w->focused_ ? WindowEvent::Focused : WindowEvent::Unfocused);
  return FALSE;
}

// A web process that dies (killed, crashed, or over its memory limit) takes
// the page with it; the window would stay empty for good. The page is loaded
// again in a new web process, after a pause that grows while it keeps dying
// soon after each reload; the host hears of each loss, and of the page
// given up on when it keeps dying before it can make a single call.
void GtkNativeWindow::on_web_process_terminated(WebKitWebView* /*view*/,
                                                WebKitWebProcessTerminationReason reason,
                                                gpointer self) {
  auto* window = static_cast<GtkNativeWindow*>(self);
  const bool memory = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT;
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed"
                    : memory                             ? "went over its memory limit"
                                                         : "was ended";
  const std::string what = "the web process of window \"" + window->label_ + "\" " + why;
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    log_err(what);
    return;
  }
  const PageLoss loss =
      window->page_recovery_.lost(memory ? PageLossReason::MemoryLimit : PageLossReason::Crashed,
                                  g_get_monotonic_time() / 1000);
  if (window->page_reload_source_ != 0) {
    g_source_remove(window->page_reload_source_);
    window->page_reload_source_ = 0;
  }
  if (loss.reloading) {
    log_err(what + "; reloading the page" +
            (loss.pause_ms > 0 ? " in " + std::to_string(loss.pause_ms) + " ms" : "") + " (" +
            std::to_string(loss.in_a_row) + " in a row)");
    window->page_reload_source_ = g_timeout_add(
        static_cast<guint>(loss.pause_ms),
        [](gpointer data) -> gboolean {
          auto* w = static_cast<GtkNativeWindow*>(data);
          w->page_reload_source_ = 0;
          if (w->view_ != nullptr) webkit_web_view_reload(w->view_);
          return G_SOURCE_REMOVE;
        },
        window);
  } else {
    log_err(what + "; it did so before the page could start, " +
            std::to_string(PageRecovery::kMostSilentLosses) +
            " times in a row, so the page is not loaded again");
  }
  window->host_.on_page_lost(*window, loss);
}

gboolean GtkNativeWindow::on_delete(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer self) {
  // The window manager's close (or gtk_window_close): the host decides
  // whether the window goes.
  auto* w = static_cast<GtkNativeWindow*>(self);
  return w->host_.on_close_requested(*w) ? TRUE : FALSE;
}

void GtkNativeWindow::on_destroy(GtkWidget* /*widget*/, gpointer self) {
  auto* w = static_cast<GtkNativeWindow*>(self);
  if (w->page_reload_source_ != 0) {
    g_source_remove(w->page_reload_source_);
    w->page_reload_source_ = 0;
  }
  // The window was destroyed (a close the host let through): drop our
  // handles and tell the host, which forgets the window.
  g_signal_handlers_disconnect_by_data(w->window_, w);
  g_signal_handlers_disconnect_by_data(w->view_, w);
  w->drops_.reset();
  GtkWindow* gone = w->window_;
  w->window_ = nullptr;
  w->view_ = nullptr;
  w->platform_.unregister_window(w);
  w->emit(WindowEvent::Destroyed);
  g_object_unref(gone);
}

}  // namespace shell::gtk
