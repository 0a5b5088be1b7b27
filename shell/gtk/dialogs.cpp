#include <cctype>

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

GtkFileChooserNative* make_chooser(NativeWindow* parent, const FileDialogOptions& o,
                                   GtkFileChooserAction action) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      o.title.empty() ? nullptr : o.title.c_str(), parent_of(parent), action, nullptr, nullptr);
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
      if (g_path_is_absolute(o.default_path.c_str()) != FALSE) {
        gtk_file_chooser_set_current_folder(fc, dir);
      }
      gtk_file_chooser_set_current_name(fc, base);
      g_free(dir);
      g_free(base);
    } else {
      gtk_file_chooser_set_filename(fc, o.default_path.c_str());
    }
  }
  return chooser;
}

template <class Fn>
struct Pending {
  Fn done;
};

}  // namespace

void GtkDialogs::message(NativeWindow* parent, const MessageDialogOptions& o,
                         std::function<void(bool ok)> done) {
  GtkMessageType type = GTK_MESSAGE_INFO;
  if (o.kind == MessageDialogOptions::Kind::Warning) type = GTK_MESSAGE_WARNING;
  if (o.kind == MessageDialogOptions::Kind::Error) type = GTK_MESSAGE_ERROR;
  if (o.kind == MessageDialogOptions::Kind::Question) type = GTK_MESSAGE_QUESTION;
  GtkButtonsType buttons = GTK_BUTTONS_OK;
  if (o.buttons == MessageDialogOptions::Buttons::OkCancel) buttons = GTK_BUTTONS_OK_CANCEL;
  if (o.buttons == MessageDialogOptions::Buttons::YesNo) buttons = GTK_BUTTONS_YES_NO;
  GtkWindow* p = parent_of(parent);
  // The text is given as a format argument, never as markup.
  GtkWidget* dialog =
      gtk_message_dialog_new(p, p != nullptr ? GTK_DIALOG_DESTROY_WITH_PARENT : GtkDialogFlags{},
                             type, buttons, "%s", o.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), o.title.c_str());
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  auto* pending = new Pending<std::function<void(bool)>>{std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     std::unique_ptr<Pending<std::function<void(bool)>>> pd(
                         static_cast<Pending<std::function<void(bool)>>*>(data));
                     gtk_widget_destroy(GTK_WIDGET(d));
                     pd->done(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
                   }),
                   pending);
  gtk_widget_show(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
}

void GtkDialogs::open(NativeWindow* parent, const FileDialogOptions& o,
                      std::function<void(std::optional<std::vector<std::string>>)> done) {
  GtkFileChooserNative* chooser = make_chooser(
      parent, o,
      o.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN);
  using Fn = std::function<void(std::optional<std::vector<std::string>>)>;
  auto* pending = new Pending<Fn>{std::move(done)};
  g_signal_connect(chooser, "response",
                   G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                     std::unique_ptr<Pending<Fn>> pd(static_cast<Pending<Fn>*>(data));
                     std::optional<std::vector<std::string>> out;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       out.emplace();
                       GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
                       for (GSList* it = files; it != nullptr; it = it->next) {
                         out->emplace_back(static_cast<char*>(it->data));
                       }
                       g_slist_free_full(files, g_free);
                     }
                     g_object_unref(d);
                     pd->done(std::move(out));
                   }),
                   pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void GtkDialogs::save(NativeWindow* parent, const FileDialogOptions& o,
                      std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* chooser = make_chooser(parent, o, GTK_FILE_CHOOSER_ACTION_SAVE);
  using Fn = std::function<void(std::optional<std::string>)>;
  auto* pending = new Pending<Fn>{std::move(done)};
  g_signal_connect(chooser, "response",
                   G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                     std::unique_ptr<Pending<Fn>> pd(static_cast<Pending<Fn>*>(data));
                     std::optional<std::string> out;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       if (gchar* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
                         out = f;
                         g_free(f);
                       }
                     }
                     g_object_unref(d);
                     pd->done(std::move(out));
                   }),
                   pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace shell::gtk
