// The floor the program's start-up, memory and bridge are measured against:
// a bare WebKitGTK window that serves one small page from a custom scheme and
// answers one bridge message. It renders the way the program does (no
// hardware acceleration) and shows its content only after the bridge answer,
// as the board does after its store is read. With --automation a WebDriver
// session may drive its web view, as with the program; --print-page writes
// the page out for a browser window to show. With --shortcut, Ctrl+Shift+Space
// grabbed on the root window hides the window when it is shown and shows and
// focuses it when it is hidden: the window system's own share of the
// program's shortcut path.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kPage = R"(<!doctype html>
<html lang="en">
<head><meta charset="UTF-8"><title>Floor</title>
<style>
  body { margin: 0; font: 14px system-ui, sans-serif; background: #0f172a; color: #e2e8f0; }
  main { padding: 24px; display: none; }
  .cards { display: grid; grid-template-columns: repeat(4, 96px); gap: 16px; }
  .card { height: 96px; border-radius: 12px; background: #1e293b; display: flex;
          align-items: center; justify-content: center; }
</style></head>
<body><main id="m"><h1 id="t"></h1>
<div class="cards"><div class="card">One</div><div class="card">Two</div>
<div class="card">Three</div><div class="card">Four</div></div></main>
<script>
  // Shown in a browser for comparison, the page has no bridge to ask.
  const bridge = window.webkit?.messageHandlers?.floor;
  const answer = bridge ? bridge.postMessage({ cmd: "hello", args: {} }) : Promise.resolve({ value: "Floor" });
  answer.then((r) => {
    document.getElementById("t").textContent = r.value;
    document.getElementById("m").style.display = "block";
  });
</script></body></html>
)";

struct Floor {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  KeyCode shortcut = 0;
};

// Shows and focuses the window, or hides it, as the program does on its
// global shortcut.
void toggle(Floor& floor) {
  if (gtk_widget_get_visible(floor.window) != FALSE) {
    gtk_widget_hide(floor.window);
    return;
  }
  gtk_widget_show(floor.window);
  GdkWindow* gw = gtk_widget_get_window(floor.window);
  gtk_window_present_with_time(GTK_WINDOW(floor.window), gdk_x11_get_server_time(gw));
}

GdkFilterReturn on_root_event(GdkXEvent* xevent, GdkEvent* /*event*/, gpointer data) {
  auto* floor = static_cast<Floor*>(data);
  const auto* ev = static_cast<XEvent*>(xevent);
  if (ev->type != KeyPress || ev->xkey.keycode != floor->shortcut) return GDK_FILTER_CONTINUE;
  toggle(*floor);
  return GDK_FILTER_REMOVE;
}

void grab_shortcut(Floor& floor) {
  Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  floor.shortcut = XKeysymToKeycode(d, XK_space);
  for (unsigned lock : {0U, static_cast<unsigned>(LockMask), static_cast<unsigned>(Mod2Mask),
                        static_cast<unsigned>(LockMask | Mod2Mask)}) {
    XGrabKey(d, floor.shortcut, ControlMask | ShiftMask | lock, DefaultRootWindow(d), False,
             GrabModeAsync, GrabModeAsync);
  }
  gdk_window_add_filter(nullptr, on_root_event, &floor);
}

void serve(WebKitURISchemeRequest* request, gpointer /*data*/) {
  GInputStream* stream =
      g_memory_input_stream_new_from_data(kPage.data(), static_cast<gssize>(kPage.size()), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(kPage.size()), "text/html");
  g_object_unref(stream);
}

// Every message is answered with one envelope, whatever it asks.
gboolean on_message(WebKitUserContentManager* /*manager*/, JSCValue* value,
                    WebKitScriptMessageReply* reply, gpointer /*data*/) {
  JSCContext* ctx = jsc_value_get_context(value);
  JSCValue* answer = jsc_value_new_object(ctx, nullptr, nullptr);
  JSCValue* ok = jsc_value_new_boolean(ctx, TRUE);
  JSCValue* text = jsc_value_new_string(ctx, "Floor");
  jsc_value_object_set_property(answer, "ok", ok);
  jsc_value_object_set_property(answer, "value", text);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(text);
  g_object_unref(ok);
  g_object_unref(answer);
  return TRUE;
}

WebKitWebView* on_create_web_view(WebKitAutomationSession* /*session*/, gpointer data) {
  return static_cast<Floor*>(data)->view;
}

void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                           gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Floor");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

int main(int argc, char** argv) {
  bool automation = false;
  bool shortcut = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--print-page") == 0) {
      std::fwrite(kPage.data(), 1, kPage.size(), stdout);
      return 0;
    }
    automation = automation || std::strcmp(argv[i], "--automation") == 0;
    shortcut = shortcut || std::strcmp(argv[i], "--shortcut") == 0;
  }
  gtk_init(nullptr, nullptr);

  Floor floor;
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "floor", serve, nullptr, nullptr);
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &floor);
  }
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "floor", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::floor", G_CALLBACK(on_message),
                   nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  floor.window = window;
  gtk_window_set_title(GTK_WINDOW(window), "Floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 540, 960);
  floor.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content,
                                            "is-controlled-by-automation", automation, nullptr));
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(floor.view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(floor.view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(floor.view, "floor://app/index.html");
  gtk_widget_show_all(window);
  if (shortcut) grab_shortcut(floor);
  gtk_main();
  return 0;
}
