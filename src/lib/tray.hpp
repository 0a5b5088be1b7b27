#pragma once

// The notification-area icon: its menu (memory line, "Show / Hide",
// "WindowReset", "Quit"), the toggle of the main window and the delayed
// hide.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/desktop.hpp"
#include "shell/result.hpp"

namespace lmx {

class MemoryLinePacer;

inline constexpr const char* kTrayTooltip = "Lumarix (LMX)";
inline constexpr const char* kTrayIconFile = "icons/tray.png";
inline constexpr const char* kMemoryItem = "memory_info";
inline constexpr unsigned kTrayHideDelayMs = 100;

// The tray icon once it exists, and the memory item's text, shared with
// the memory-line thread. The text can be set before the icon exists; the
// icon then starts with it.
class TrayHandle {
 public:
  // Any thread.
  void set_memory_text(std::string text);
  [[nodiscard]] std::string memory_text() const;
  [[nodiscard]] bool has_icon() const;
  // Main thread.
  void attach(std::unique_ptr<shell::TrayIcon> icon);

 private:
  mutable std::mutex mutex_;
  std::unique_ptr<shell::TrayIcon> icon_;
  std::string memory_text_ = "Memory: Calculating...";
};

// The menu, top to bottom.
std::vector<shell::TrayMenuItem> tray_menu_items();

// An RGBA image decoded from PNG bytes.
struct RgbaImage {
  std::vector<uint8_t> pixels;  // rows top to bottom, R G B A
  uint32_t width = 0;
  uint32_t height = 0;
};
shell::Result<RgbaImage> decode_png_rgba(const uint8_t* data, size_t size);

struct TrayDeps {
  // When the memory line is measured; told when the tray's menu opens and
  // closes. Without one, the tray makes its own.
  std::shared_ptr<MemoryLinePacer> pacer;
  // Starts the memory-line thread with the handle (the default: a detached
  // thread running run_memory_display with the pacer).
  std::function<void(std::shared_ptr<TrayHandle>)> start_memory_line;
  // When the icon cannot be created, it is tried again after these delays.
  std::vector<unsigned> retry_delays_ms{2000, 10000, 30000};
};

// Tells the memory line's pacer when the main window shows and hides.
class MemoryLineWatch final : public shell::Component {
 public:
  explicit MemoryLineWatch(std::shared_ptr<MemoryLinePacer> pacer) : pacer_(std::move(pacer)) {}
  [[nodiscard]] std::string_view name() const override { return "memory-line"; }
  void on_window_event(shell::App& app, shell::NativeWindow& window,
                       shell::WindowEvent event) override;

 private:
  std::shared_ptr<MemoryLinePacer> pacer_;
};

// Builds the tray on the main thread: the menu, the memory-line thread,
// then the icon. A failure to create the icon is logged and tried again
// later; the handle is returned either way.
std::shared_ptr<TrayHandle> build_tray(shell::App& app, const TrayDeps& deps = {});

void handle_tray_menu_event(shell::App& app, const std::string& id);
void handle_tray_icon_event(shell::App& app, shell::MouseButton button,
                            shell::MouseButtonState state);

// Hides the main window (after "window-hidden") when it is shown, else
// shows and places it.
void toggle_main_window(shell::App& app);

// Hides the main window 100 ms from now, unless it was shown again
// meanwhile.
void hide_main_window_later(shell::App& app);

}  // namespace lmx
