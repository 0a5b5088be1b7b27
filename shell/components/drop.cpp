/*
 * Reports files dropped on a window as an event sent to that window's label, with paths and
 * position; a drop without paths sends nothing.
 */
#include "shell/components/drop.hpp"

namespace shell {

void DropComponent::on_file_drop(App& app, NativeWindow& window, const FileDrop& drop) {
  if (drop.paths.empty()) return;
  Json paths = Json::array();
  for (const auto& p : drop.paths) paths.push_back(p);
  app.emit_to(window.label(), kDragDropEvent,
              Json{{"paths", std::move(paths)},
                   {"position", {{"x", drop.position.x}, {"y", drop.position.y}}}});
}

}  // namespace shell
