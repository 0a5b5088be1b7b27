/*
 * Answers a page's message, confirm, open and save calls with native dialogs. handle() reads and
 * checks the arguments first, so a refused argument rejects the call before a dialog is asked for.
 * It then fills an options struct, with texts cut to a bounded size by shown_title() and
 * shown_message(), and passes it to the platform's Dialogs. The reply object is copied into the
 * callback, because the user's answer may come after handle() has returned. The script from
 * init_scripts() sends the page's own alert() and confirm() through the same calls.
 */
#include <algorithm>
#include <string>

#include "shell/args.hpp"
#include "shell/components/core_plugins.hpp"

namespace shell {
namespace {

// An absent or null list means no filters. One malformed entry fails the whole list.
Result<std::vector<FileFilter>> read_filters(const Invoke& call) {
  std::vector<FileFilter> out;
  auto it = call.args.find("filters");
  if (it == call.args.end() || it->is_null()) return out;
  if (!it->is_array()) return err(invalid_args_text("filters", call.cmd, "expected a sequence"));
  for (const auto& f : *it) {
    // The object test must come first, since value() throws on other types. A missing key reads as
    // null and so fails its type test.
    if (!f.is_object() || !f.value("name", Json()).is_string() ||
        !f.value("extensions", Json()).is_array()) {
      return err(invalid_args_text("filters", call.cmd, "expected {name, extensions}"));
    }
    FileFilter ff{f["name"].get<std::string>(), {}};
    for (const auto& e : f["extensions"]) {
      // Entries that are not strings are skipped, not refused: ["png", 3] gives just "png".
      if (e.is_string()) ff.extensions.push_back(e.get<std::string>());
    }
    out.push_back(std::move(ff));
  }
  return out;
}

// UTF-8 bytes of the form 10xxxxxx continue a character. In "é" (C3 A9), A9 & C0 is 80, so it
// continues; C3 & C0 is C0, so it starts one.
bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U; }

// The buttons win over the kind: a warning with OkCancel is titled "Confirm".
std::string_view purpose_of(const MessageDialogOptions& o) {
  if (o.buttons != MessageDialogOptions::Buttons::Ok) return "Confirm";
  switch (o.kind) {
    case MessageDialogOptions::Kind::Warning:
      return "Warning";
    case MessageDialogOptions::Kind::Error:
      return "Error";
    default:
      return "Message";
  }
}

std::string_view purpose_of(const FileDialogOptions& o, bool save) {
  if (save) return "Save File";
  if (o.directory) return o.multiple ? "Open Folders" : "Open Folder";
  return o.multiple ? "Open Files" : "Open File";
}

// An absent or unknown kind falls back to Info and does not reject the call.
MessageDialogOptions::Kind read_kind(const Invoke& call) {
  const Json kind = call.args.value("kind", Json());
  if (kind == "warning") return MessageDialogOptions::Kind::Warning;
  if (kind == "error") return MessageDialogOptions::Kind::Error;
  return MessageDialogOptions::Kind::Info;
}

}  // namespace

// For the product "Notes", an empty title on an open dialog gives "Notes - Open File", while
// "About Notes" stays as it is because it already holds the name.
std::string DialogComponent::window_title(std::string_view product, std::string_view given,
                                          std::string_view purpose) {
  // A title that is only the program's name says nothing of the dialog.
  std::string what = shown_title(given.empty() || given == product ? purpose : given);
  if (product.empty() || what.find(product) != std::string::npos) return what;
  std::string title(product);
  title += " - ";
  title += what;
  return title;
}

std::string DialogComponent::shown_title(std::string_view text) {
  // A title is one line on the window's title bar: the window system
  // refuses a window name longer than it can take in one request, and
  // ends the program.
  std::size_t end = std::min(text.size(), kTitleBytes);
  while (end < text.size() && end > 0 && continues_character(text[end])) --end;
  // The loop has moved end back to the first byte of a character, so none is cut in half: if a
  // three-byte character starts one byte before the limit, it is dropped whole.
  std::string shown(text.substr(0, end));
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  if (end < text.size()) shown += "\u2026";
  return shown;
}

// Cuts at the byte limit or the line limit, whichever comes first, and says how many characters
// were left out.
std::string DialogComponent::shown_message(std::string_view text) {
  std::size_t end = std::min(text.size(), kShownBytes);
  while (end < text.size() && end > 0 && continues_character(text[end])) --end;
  std::size_t lines = 0;
  for (std::size_t i = 0; i < end; ++i) {
    // A line break that is the last byte does not cut the text. With a limit of 2 lines, "a\nb\nc"
    // is cut at the second break, and the rest, "\nc", counts as 2 characters.
    if (text[i] == '\n' && ++lines >= kShownLines && i + 1 < text.size()) {
      end = i;
      break;
    }
  }
  if (end == text.size()) return std::string(text);
  const auto rest = static_cast<std::size_t>(
      std::count_if(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(),
                    [](char c) { return !continues_character(c); }));
  std::string shown(text.substr(0, end));
  shown += "\n\u2026\n(";
  shown += std::to_string(rest);
  shown += rest == 1 ? " more character not shown)" : " more characters not shown)";
  return shown;
}

// Callers of confirm() must await it, since a promise is itself truthy. A failed call or any
// answer but true comes out as false, and a null or undefined message is sent as empty text.
std::vector<std::string> DialogComponent::init_scripts() const {
  // alert() returns at once; confirm() returns a promise of the answer.
  return {R"JS((() => {
  const post = (op, message) =>
    window.webkit.messageHandlers.lmx.postMessage({
      cmd: "plugin:dialog|" + op,
      args: { message: String(message ?? "") },
    });
  window.alert = (message) => { post("message", message).catch(() => undefined); };
  window.confirm = (message) =>
    post("confirm", message).then((r) => !!(r && r.ok && r.value === true), () => false);
})();)JS"};
}

// Returns true for each op it knows, even when the call was rejected; false means that the op is
// not one of its own.
bool DialogComponent::handle(std::string_view op, Invoke& call) {
  const auto reply = call.reply;
  Dialogs& dialogs = call.app->platform().dialogs();
  if (op == "message" || op == "confirm") {
    auto text = arg_text(call, "message");
    if (!text) return reply.reject(text.error()), true;
    auto title = opt_text(call, "title", "");
    if (!title) return reply.reject(title.error()), true;
    auto buttons = opt_text(call, "buttons", op == "confirm" ? "OkCancel" : "Ok");
    if (!buttons) return reply.reject(buttons.error()), true;
    MessageDialogOptions o;
    o.message = shown_message(*text);
    o.kind = read_kind(call);
    // Any text other than "OkCancel" gives the single Ok button, also for confirm.
    o.buttons = *buttons == "OkCancel" ? MessageDialogOptions::Buttons::OkCancel
                                       : MessageDialogOptions::Buttons::Ok;
    // purpose_of() reads kind and buttons, so both must be set before this.
    o.title = window_title(call.app->config().product_name, *title, purpose_of(o));
    // A confirm or a two-button message answers true or false; a plain message answers null once
    // closed.
    const bool answer_bool =
        op == "confirm" || o.buttons == MessageDialogOptions::Buttons::OkCancel;
    dialogs.message(call.window, o, [reply, answer_bool](bool ok) {
      if (answer_bool) {
        reply.resolve(ok);
      } else {
        reply.resolve(nullptr);
      }
    });
    return true;
  }
  if (op == "open" || op == "save") {
    FileDialogOptions o;
    auto title = opt_text(call, "title", "");
    if (!title) return reply.reject(title.error()), true;
    auto path = opt_text(call, "defaultPath", "");
    if (!path) return reply.reject(path.error()), true;
    auto multiple = opt_bool(call, "multiple", false);
    if (!multiple) return reply.reject(multiple.error()), true;
    auto directory = opt_bool(call, "directory", false);
    if (!directory) return reply.reject(directory.error()), true;
    auto filters = read_filters(call);
    if (!filters) return reply.reject(filters.error()), true;
    o.default_path = *path;
    o.multiple = *multiple;
    o.directory = *directory;
    o.filters = std::move(*filters);
    // multiple and directory must be set by now, as the default title depends on them.
    o.title = window_title(call.app->config().product_name, *title, purpose_of(o, op == "save"));
    if (op == "open") {
      const bool multiple_answer = o.multiple;
      dialogs.open(call.window, o,
                   [reply, multiple_answer](std::optional<std::vector<std::string>> files) {
                     // Cancelling and an empty selection both answer null. With multiple set the
                     // answer is a list even for one file; otherwise it is a single path.
                     if (!files || files->empty()) return reply.resolve(nullptr);
                     if (multiple_answer) return reply.resolve(Json(*files));
                     reply.resolve(files->front());
                   });
    } else {
      dialogs.save(call.window, o, [reply](std::optional<std::string> file) {
        reply.resolve(file ? Json(*file) : Json(nullptr));
      });
    }
    return true;
  }
  return false;
}

}  // namespace shell
