#pragma once

#include <string>
#include <vector>

#include "shell/app.hpp"

namespace shell {

// Drags files out of the calling window with the system's drag-and-drop
// ("plugin:drag|start_drag" with {item: [paths], image, options: {mode}}).
// The call settles when the drag has ended, with {result: "dropped"} or
// {result: "cancelled"}; it fails when the drag cannot start, and a path
// that names nothing is refused before anything starts.
class DragComponent final : public Component {
 public:
  [[nodiscard]] std::string_view name() const override { return "drag"; }
  bool handle(std::string_view op, Invoke& call) override;
};

// The absolute forms of `paths`, or the error that refuses the drag: an
// empty list, or a path that is empty or names no existing file or folder.
Result<std::vector<std::string>> drag_paths(const std::vector<std::string>& paths);

}  // namespace shell
