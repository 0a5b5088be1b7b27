#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/app.hpp"
#include "shell/desktop.hpp"
#include "shell/result.hpp"

namespace shell {

enum class ShortcutParseError { UnsupportedKey, EmptyToken, InvalidFormat };

struct ShortcutParseFailure {
  ShortcutParseError kind;
  std::string token;  // the offending text
  // "UnsupportedKey(\"Foo\")", "EmptyToken(\"Control++\")", ...
  [[nodiscard]] std::string describe() const;
};

// Parses "Control+Shift+Space": modifiers ("Control", "Alt", "Shift",
// "Super" and their usual aliases) joined by "+", then exactly one key name
// ("KeyA".."KeyZ", "Digit0".."Digit9", "Numpad0".."Numpad9", "F1".."F24"
// and the named keys such as "Space", "Enter", "ArrowUp", "Backquote").
std::variant<Hotkey, ShortcutParseFailure> parse_shortcut(std::string_view text);

// The canonical text of a hotkey: "Control+Alt+Shift+Super+Code", with
// the modifiers that are present, in that order.
std::string hotkey_text(const Hotkey& hotkey);

// System-wide shortcuts. Every press and release of a registered shortcut
// goes to the one handler given at construction, on the main loop.
class GlobalShortcutComponent final : public Component {
 public:
  using Handler = std::function<void(App&, const Hotkey&, HotkeyState)>;

  explicit GlobalShortcutComponent(Handler handler) : handler_(std::move(handler)) {}
  // Releases every grab and detaches from the backend.
  ~GlobalShortcutComponent() override;
  GlobalShortcutComponent(const GlobalShortcutComponent&) = delete;
  GlobalShortcutComponent& operator=(const GlobalShortcutComponent&) = delete;
  [[nodiscard]] std::string_view name() const override { return "global-shortcut"; }
  Result<void> init(App& app) override;
  bool handle(std::string_view op, Invoke& call) override;

  // Fails with the backend's description when the key cannot be grabbed.
  Result<void> register_hotkey(const Hotkey& hotkey);
  void unregister_hotkey(const Hotkey& hotkey);
  void unregister_all();
  [[nodiscard]] bool is_registered(const Hotkey& hotkey) const;
  [[nodiscard]] const std::vector<Hotkey>& registered() const { return registered_; }

 private:
  App* app_ = nullptr;
  Handler handler_;
  std::vector<Hotkey> registered_;
};

// Start at login for the current user: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/<identifier>.desktop) that starts the current
// executable with the given arguments.
class AutostartComponent final : public Component {
 public:
  explicit AutostartComponent(std::vector<std::string> launch_args)
      : args_(std::move(launch_args)) {}
  [[nodiscard]] std::string_view name() const override { return "autostart"; }
  Result<void> init(App& app) override;
  bool handle(std::string_view op, Invoke& call) override;

  Result<void> enable();
  Result<void> disable();
  [[nodiscard]] Result<bool> is_enabled() const;
  [[nodiscard]] std::string entry_path() const { return entry_; }

  // The entry's text for `executable` (quoted as the desktop-entry format
  // requires) with `args`.
  static std::string entry_text(const std::string& name, const std::string& executable,
                                const std::vector<std::string>& args);

 private:
  std::vector<std::string> args_;
  std::string entry_;
  std::string name_;
};

}  // namespace shell
