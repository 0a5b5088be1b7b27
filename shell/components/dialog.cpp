#include "shell/args.hpp"
#include "shell/components/core_plugins.hpp"

namespace shell {
namespace {

Result<std::vector<FileFilter>> read_filters(const Invoke& call) {
  std::vector<FileFilter> out;
  auto it = call.args.find("filters");
  if (it == call.args.end() || it->is_null()) return out;
  if (!it->is_array()) return err(invalid_args_text("filters", call.cmd, "expected a sequence"));
  for (const auto& f : *it) {
    if (!f.is_object() || !f.value("name", Json()).is_string() ||
        !f.value("extensions", Json()).is_array()) {
      return err(invalid_args_text("filters", call.cmd, "expected {name, extensions}"));
    }
    FileFilter ff{f["name"].get<std::string>(), {}};
    for (const auto& e : f["extensions"]) {
      if (e.is_string()) ff.extensions.push_back(e.get<std::string>());
    }
    out.push_back(std::move(ff));
  }
  return out;
}

MessageDialogOptions::Kind read_kind(const Invoke& call) {
  const Json kind = call.args.value("kind", Json());
  if (kind == "warning") return MessageDialogOptions::Kind::Warning;
  if (kind == "error") return MessageDialogOptions::Kind::Error;
  return MessageDialogOptions::Kind::Info;
}

}  // namespace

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

bool DialogComponent::handle(std::string_view op, Invoke& call) {
  const auto reply = call.reply;
  Dialogs& dialogs = call.app->platform().dialogs();
  if (op == "message" || op == "confirm") {
    auto text = arg_text(call, "message");
    if (!text) return reply.reject(text.error()), true;
    auto title = opt_text(call, "title", call.app->config().product_name);
    if (!title) return reply.reject(title.error()), true;
    auto buttons = opt_text(call, "buttons", op == "confirm" ? "OkCancel" : "Ok");
    if (!buttons) return reply.reject(buttons.error()), true;
    MessageDialogOptions o;
    o.title = *title;
    o.message = *text;
    o.kind = read_kind(call);
    o.buttons = *buttons == "OkCancel" ? MessageDialogOptions::Buttons::OkCancel
                                       : MessageDialogOptions::Buttons::Ok;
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
    o.title = *title;
    o.default_path = *path;
    o.multiple = *multiple;
    o.directory = *directory;
    o.filters = std::move(*filters);
    if (op == "open") {
      const bool multiple_answer = o.multiple;
      dialogs.open(call.window, o,
                   [reply, multiple_answer](std::optional<std::vector<std::string>> files) {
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
