#pragma once

#include <string_view>

#include "shell/app.hpp"

namespace shell {

// The event that tells a page which files were dropped on its window:
// {"paths": [...], "position": {"x": X, "y": Y}}, the position in the
// window's client area in device pixels.
inline constexpr const char* kDragDropEvent = "drag-drop";

// Hands files dropped on a window to that window's pages, as the drag-drop
// event. A drop without files sends nothing.
class DropComponent final : public Component {
 public:
  [[nodiscard]] std::string_view name() const override { return "file-drop"; }
  void on_file_drop(App& app, NativeWindow& window, const FileDrop& drop) override;
};

}  // namespace shell
