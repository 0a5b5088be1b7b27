#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

#include "internal.hpp"

namespace shell::gtk {
namespace {

GtkWindow* parent_of(NativeWindow* w) {
  auto* g = dynamic_cast<GtkNativeWindow*>(w);
  if (g == nullptr || g->gtk_window() == nullptr || !g->is_visible()) return nullptr;
  return g->gtk_window();
}

// "*.png" matching any letter case.
std::string any_case_pattern(const std::string& ext) {
  std::string p = "*.";
  for (char c : ext) {
    if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
      p += '[';
      p += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      p += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      p += ']';
    } else {
      p += c;
    }
  }
  return p;
}

// Ctrl+L, or a typed "/", gives the chooser's location field the focus
// before the field is realized at the next frame; keys that came in between
// went to an unrealized widget and were lost, with a GTK critical each.
// Realizing the focused field first lets them land in it.
gboolean realize_focus_first(GtkWidget* window, GdkEventKey* /*event*/, gpointer /*data*/) {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  if (focus != nullptr && gtk_widget_get_visible(focus) && !gtk_widget_get_realized(focus)) {
    gtk_widget_realize(focus);
  }
  return FALSE;
}

const char* accept_label(GtkFileChooserAction action) {
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) return "_Save";
  if (action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER) return "_Select";
  return "_Open";
}

// GTK's own file chooser dialog rather than GtkFileChooserNative, whose
// fallback dialog hides itself in the middle of the key press that answers
// it (Return in the location field), which then reaches unrealized widgets.
GtkWidget* make_chooser(NativeWindow* parent, const FileDialogOptions& o,
                        GtkFileChooserAction action) {
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      o.title.empty() ? nullptr : o.title.c_str(), parent_of(parent), action, "_Cancel",
      GTK_RESPONSE_CANCEL, accept_label(action), GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  g_signal_connect(chooser, "key-press-event", G_CALLBACK(realize_focus_first), nullptr);
  g_signal_connect(chooser, "key-release-event", G_CALLBACK(realize_focus_first), nullptr);
  GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_select_multiple(fc, o.multiple ? TRUE : FALSE);
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE)
    gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
  for (const auto& f : o.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& e : f.extensions) {
      gtk_file_filter_add_pattern(filter, e == "*" ? "*" : any_case_pattern(e).c_str());
    }
    gtk_file_chooser_add_filter(fc, filter);
  }
  if (!o.default_path.empty()) {
    if (g_file_test(o.default_path.c_str(), G_FILE_TEST_IS_DIR) != FALSE) {
      gtk_file_chooser_set_current_folder(fc, o.default_path.c_str());
    } else if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      gchar* dir = g_path_get_dirname(o.default_path.c_str());
      gchar* base = g_path_get_basename(o.default_path.c_str());
      // A bare file name starts in the user's home folder, never in the
      // folder the program happened to be started from.
      gtk_file_chooser_set_current_folder(
          fc, g_path_is_absolute(o.default_path.c_str()) != FALSE ? dir : g_get_home_dir());
      gtk_file_chooser_set_current_name(fc, base);
      g_free(dir);
      g_free(base);
    } else {
      gtk_file_chooser_set_filename(fc, o.default_path.c_str());
    }
  }
  return chooser;
}

// GTK is still delivering the event that answered a dialog (a Return key
// press, a click) when the response signal runs: hiding or destroying the
// dialog there makes GTK hand the rest of that event to unrealized widgets.
// The dialog goes once the main loop is idle again. (Its own reference keeps
// it valid should its parent destroy it first.)
void destroy_later(GtkWidget* dialog) {
  g_idle_add(
      +[](gpointer d) {
        gtk_widget_destroy(GTK_WIDGET(d));
        g_object_unref(d);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(dialog));
}

// Texts longer than this, or of more lines, are shown in a scrolled area of
// bounded size instead of the box's own label, which lays the whole text out
// at once and grows with it.
constexpr std::size_t kLabelBytes = 600;
constexpr long kLabelLines = 12;

bool needs_scrolling(const std::string& text) {
  return text.size() > kLabelBytes || std::count(text.begin(), text.end(), '\n') >= kLabelLines;
}

void add_scrolled_text(GtkMessageDialog* dialog, const std::string& text) {
  GtkWidget* view = gtk_text_view_new();
  GtkTextView* tv = GTK_TEXT_VIEW(view);
  gtk_text_view_set_editable(tv, FALSE);
  gtk_text_view_set_cursor_visible(tv, FALSE);
  gtk_text_view_set_wrap_mode(tv, GTK_WRAP_WORD_CHAR);

  gtk_text_buffer_set_text(gtk_text_view_get_buffer(tv), text.c_str(),
                           static_cast<gint>(text.size()));
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
  gtk_widget_set_size_request(scroller, 440, 280);
  // The keys go to the buttons, as in a box with a short text (Return
  // answers, Escape cancels); the text scrolls and is selected with the
  // mouse.
  gtk_widget_set_can_focus(view, FALSE);
  gtk_widget_set_can_focus(scroller, FALSE);
  gtk_container_add(GTK_CONTAINER(scroller), view);
  GtkWidget* area = gtk_message_dialog_get_message_area(dialog);
  gtk_box_pack_start(GTK_BOX(area), scroller, TRUE, TRUE, 0);
  gtk_widget_show_all(scroller);
}

// A message box with the text of `o` and GTK's own `buttons`.
GtkWidget* message_box(NativeWindow* parent, const MessageDialogOptions& o,
                       GtkButtonsType buttons) {
  GtkMessageType type = GTK_MESSAGE_INFO;
  if (o.kind == MessageDialogOptions::Kind::Warning) type = GTK_MESSAGE_WARNING;
  if (o.kind == MessageDialogOptions::Kind::Error) type = GTK_MESSAGE_ERROR;
  if (o.kind == MessageDialogOptions::Kind::Question) type = GTK_MESSAGE_QUESTION;
  GtkWindow* p = parent_of(parent);
  const GtkDialogFlags flags = p != nullptr ? GTK_DIALOG_DESTROY_WITH_PARENT : GtkDialogFlags{};
  const bool scrolled = needs_scrolling(o.message);
  // The text is given as a format argument or as the text view's text,
  // never as markup.
  GtkWidget* dialog =
      scrolled ? gtk_message_dialog_new(p, flags, type, buttons, nullptr)
               : gtk_message_dialog_new(p, flags, type, buttons, "%s", o.message.c_str());
  if (scrolled) add_scrolled_text(GTK_MESSAGE_DIALOG(dialog), o.message);
  gtk_window_set_title(GTK_WINDOW(dialog), o.title.c_str());
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  return dialog;
}

// Shows `dialog` and runs `respond` once, at its first response (while the
// dialog can still be read); the dialog goes once the main loop is idle.
void show_until_answered(GtkWidget* dialog, std::function<void(GtkDialog*, gint)> respond) {
  using Respond = std::function<void(GtkDialog*, gint)>;
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     g_signal_handlers_disconnect_by_data(d, data);
                     std::unique_ptr<Respond> respond(static_cast<Respond*>(data));
                     destroy_later(GTK_WIDGET(d));
                     (*respond)(d, response);
                   }),
                   new Respond(std::move(respond)));
  gtk_widget_show(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace

void GtkDialogs::message(NativeWindow* parent, const MessageDialogOptions& o,
                         std::function<void(bool ok)> done) {
  GtkButtonsType buttons = GTK_BUTTONS_OK;
  if (o.buttons == MessageDialogOptions::Buttons::OkCancel) buttons = GTK_BUTTONS_OK_CANCEL;
  if (o.buttons == MessageDialogOptions::Buttons::YesNo) buttons = GTK_BUTTONS_YES_NO;
  show_until_answered(message_box(parent, o, buttons),
                      [done = std::move(done)](GtkDialog* /*dialog*/, gint response) {
                        done(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
                      });
}

void GtkDialogs::choose(NativeWindow* parent, const MessageDialogOptions& o,
                        const std::vector<std::string>& buttons,
                        std::function<void(size_t chosen)> done) {
  GtkWidget* dialog = message_box(parent, o, GTK_BUTTONS_NONE);
  for (size_t i = 0; i < buttons.size(); ++i) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), static_cast<gint>(i));
  }
  if (!buttons.empty()) {
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
  }
  const size_t last = buttons.empty() ? 0 : buttons.size() - 1;
  show_until_answered(dialog, [done = std::move(done), last](GtkDialog* /*dialog*/, gint response) {
    // Closed without a button (Escape, the window's close): the last one.
    done(response >= 0 && static_cast<size_t>(response) <= last ? static_cast<size_t>(response)
                                                                : last);
  });
}

std::function<void()> GtkDialogs::notice(NativeWindow* parent, const MessageDialogOptions& o) {
  GtkWidget* dialog = message_box(parent, o, GTK_BUTTONS_NONE);
  gtk_window_set_deletable(GTK_WINDOW(dialog), FALSE);
  // Closing it would not end the wait it tells of.
  g_signal_connect(dialog, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
  g_object_ref(dialog);
  gtk_widget_show(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  auto shown = std::make_shared<GtkWidget*>(dialog);
  return [shown] {
    if (*shown == nullptr) return;
    gtk_widget_destroy(*shown);
    g_object_unref(*shown);
    *shown = nullptr;
  };
}

void GtkDialogs::open(NativeWindow* parent, const FileDialogOptions& o,
                      std::function<void(std::optional<std::vector<std::string>>)> done) {
  GtkWidget* chooser = make_chooser(
      parent, o,
      o.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN);
  show_until_answered(chooser, [done = std::move(done)](GtkDialog* d, gint response) {
    std::optional<std::vector<std::string>> out;
    if (response == GTK_RESPONSE_ACCEPT) {
      out.emplace();
      GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
      for (GSList* it = files; it != nullptr; it = it->next) {
        out->emplace_back(static_cast<char*>(it->data));
      }
      g_slist_free_full(files, g_free);
    }
    done(std::move(out));
  });
}

void GtkDialogs::save(NativeWindow* parent, const FileDialogOptions& o,
                      std::function<void(std::optional<std::string>)> done) {
  GtkWidget* chooser = make_chooser(parent, o, GTK_FILE_CHOOSER_ACTION_SAVE);
  show_until_answered(chooser, [done = std::move(done)](GtkDialog* d, gint response) {
    std::optional<std::string> out;
    if (response == GTK_RESPONSE_ACCEPT) {
      if (gchar* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
        out = f;
        g_free(f);
      }
    }
    done(std::move(out));
  });
}

}  // namespace shell::gtk
