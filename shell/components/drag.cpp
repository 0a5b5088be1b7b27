/*
 * Starts a native drag of files from the calling window. handle() checks the arguments, the window
 * and the paths before it asks the platform for a drag, so a refused call starts nothing. The call
 * stays open while the drag runs and is answered by the callback with "dropped" or "cancelled".
 */
#include "shell/components/drag.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "shell/args.hpp"
#include "shell/json_text.hpp"
#include "shell/text.hpp"

namespace shell {
namespace {

// The drag mode from {options: {mode}}; only copies are offered.
Result<void> check_mode(const Invoke& call) {
  // Absent or null options, and options without a mode, count as "copy".
  auto it = call.args.find("options");
  if (it == call.args.end() || it->is_null()) return {};
  if (!it->is_object()) {
    return err(invalid_args_text("options", call.cmd, invalid_type_text(*it, "a map")));
  }
  const Json mode = it->value("mode", Json("copy"));
  if (mode != "copy") return err("Unsupported drag mode: " + text_excerpt(json_text(mode)));
  return {};
}

}  // namespace

// All or nothing: one bad path refuses the whole list. Order and duplicates are kept.
Result<std::vector<std::string>> drag_paths(const std::vector<std::string>& paths) {
  if (paths.empty()) return err("Nothing to drag");
  std::vector<std::string> out;
  out.reserve(paths.size());
  for (const auto& p : paths) {
    struct stat st {};
    // stat() stops at the first NUL, so "/tmp/a\0b" would be tested as "/tmp/a"; such paths are
    // refused before that.
    if (p.empty() || p.find('\0') != std::string::npos || ::stat(p.c_str(), &st) != 0) {
      return err("Cannot drag " + text_excerpt(p) + ": the file or folder does not exist");
    }
    std::error_code ec;
    // Relative paths are taken from the process's current folder; symbolic links are not resolved.
    auto absolute = std::filesystem::absolute(p, ec);
    if (ec) return err("Cannot drag " + p + ": " + ec.message());
    out.push_back(absolute.string());
  }
  return out;
}

bool DragComponent::handle(std::string_view op, Invoke& call) {
  if (op != "start_drag") return false;
  const auto reply = call.reply;
  auto items = arg_text_list(call, "item");
  if (!items) return reply.reject(items.error()), true;
  auto image = opt_text(call, "image", "");
  if (!image) return reply.reject(image.error()), true;
  if (auto mode = check_mode(call); !mode) return reply.reject(mode.error()), true;
  if (call.window == nullptr) return reply.reject("The calling window is not known"), true;
  auto paths = drag_paths(*items);
  if (!paths) return reply.reject(paths.error()), true;

  FileDrag drag{std::move(*paths), std::move(*image)};
  auto started = call.app->platform().start_file_drag(*call.window, drag, [reply](DragResult r) {
    reply.resolve(Json{{"result", r == DragResult::Dropped ? "dropped" : "cancelled"}});
  });
  // A drag that fails to start is answered here, not by the callback.
  if (!started) reply.reject("Failed to start the drag: " + started.error());
  return true;
}

}  // namespace shell
