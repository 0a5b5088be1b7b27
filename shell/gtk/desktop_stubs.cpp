// Desktop services that this backend does not provide yet.
#include "internal.hpp"

namespace shell::gtk {
namespace {

class NoHotkeys final : public HotkeyBackend {
 public:
  Result<void> grab(const Hotkey& /*hotkey*/) override {
    return err("global shortcuts are not available");
  }
  void ungrab(const Hotkey& /*hotkey*/) override {}
  void set_handler(std::function<void(const Hotkey&, HotkeyState)> /*handler*/) override {}
};

}  // namespace

HotkeyBackend& GtkPlatform::hotkeys() {
  static NoHotkeys none;
  return none;
}

Result<std::unique_ptr<TrayIcon>> GtkPlatform::create_tray(const TrayOptions& /*options*/,
                                                           TrayCallbacks /*callbacks*/) {
  return err("no notification area");
}

std::optional<int32_t> GtkPlatform::foreground_process_id() { return std::nullopt; }

}  // namespace shell::gtk
