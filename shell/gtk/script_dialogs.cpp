// The page's alert, confirm and prompt as dialogs of the program, titled
// with its name, instead of the web view's own dialogs titled with the
// page's address.

#include <string>

#include "internal.hpp"

namespace shell::gtk {
namespace {

struct OpenDialog {
  WebKitScriptDialog* script;  // referenced until answered
  GtkEntry* entry;             // the prompt's text, else null
};

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  const bool ok = response == GTK_RESPONSE_OK;
  switch (webkit_script_dialog_get_dialog_type(open->script)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(open->script, ok ? TRUE : FALSE);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      // Cancel leaves the prompt's answer null.
      if (ok) webkit_script_dialog_prompt_set_text(open->script, gtk_entry_get_text(open->entry));
      break;
    default:
      break;
  }
  webkit_script_dialog_close(open->script);
  webkit_script_dialog_unref(open->script);
  delete open;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* script, gpointer title) {
  // A WebDriver session answers the page's dialogs itself.
  if (webkit_web_view_is_controlled_by_automation(view) != FALSE) return FALSE;
  const auto type = webkit_script_dialog_get_dialog_type(script);
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWindow* parent = GTK_IS_WINDOW(top) && gtk_widget_get_visible(top) ? GTK_WINDOW(top) : nullptr;
  const bool question = type != WEBKIT_SCRIPT_DIALOG_ALERT;
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL,
                                             question ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                             question ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK,
                                             "%s", webkit_script_dialog_get_message(script));
  gtk_window_set_title(GTK_WINDOW(dialog), static_cast<const char*>(title));
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  auto* open = new OpenDialog{webkit_script_dialog_ref(script), nullptr};
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    open->entry = GTK_ENTRY(gtk_entry_new());
    gtk_entry_set_text(open->entry, webkit_script_dialog_prompt_get_default_text(script));
    gtk_entry_set_activates_default(open->entry, TRUE);
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
    gtk_container_add(GTK_CONTAINER(area), GTK_WIDGET(open->entry));
    gtk_widget_show(GTK_WIDGET(open->entry));
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  }
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), open);
  gtk_widget_show(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  return TRUE;
}

// The web view reports the Meta state for the Super key, which X11 carries
// as Mod4: pages then see `metaKey` while Super is held.
gboolean on_key(GtkWidget* /*view*/, GdkEventKey* event, gpointer /*data*/) {
  if ((event->state & (GDK_MOD4_MASK | GDK_SUPER_MASK)) != 0) {
    event->state = static_cast<GdkModifierType>(event->state | GDK_META_MASK);
  }
  return FALSE;
}

}  // namespace

void connect_page_dialogs_and_keys(WebKitWebView* view, const char* title) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), const_cast<char*>(title));
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_key), nullptr);
  g_signal_connect(view, "key-release-event", G_CALLBACK(on_key), nullptr);
}

}  // namespace shell::gtk
