#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/app.hpp"
#include "shell/desktop.hpp"
#include "shell/json.hpp"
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

// The X keyboard's symbol name of a key code name: "KeyA" gives "a",
// "Digit1" "1", "Numpad1" "KP_1", "Space" "space", "Quote" "apostrophe";
// empty for a name the parser does not produce.
std::string keysym_name(const std::string& code);

// The trigger text of the desktop's shortcut portal for a hotkey: the
// modifiers "CTRL", "ALT", "SHIFT", "LOGO", then the key's keysym name
// ("CTRL+SHIFT+space", "ALT+a", "LOGO+F5", "CTRL+bracketleft"); empty for
// a key without a symbol name.
std::string desktop_trigger(const Hotkey& hotkey);

inline constexpr const char* kGlobalShortcutStatusEvent = "global-shortcut-status";

// System-wide shortcuts. Every press and release of a registered shortcut
// goes to the one handler given at construction, on the main loop.
//
// A backend may take its time to register a key (a desktop portal may ask
// the user first), so registrations are asynchronous; every change of the
// registrations waits until the one before it has finished, and the
// backend never sees two at once.
class GlobalShortcutComponent final : public Component {
 public:
  using Handler = std::function<void(App&, const Hotkey&, HotkeyState)>;
  using Done = std::function<void(Result<void>)>;

  // `description` tells the desktop what the shortcut does, where it shows
  // that to the user.
  explicit GlobalShortcutComponent(Handler handler, std::string description = {})
      : handler_(std::move(handler)), description_(std::move(description)) {}
  // Releases every grab and detaches from the backend.
  ~GlobalShortcutComponent() override;
  GlobalShortcutComponent(const GlobalShortcutComponent&) = delete;
  GlobalShortcutComponent& operator=(const GlobalShortcutComponent&) = delete;
  [[nodiscard]] std::string_view name() const override { return "global-shortcut"; }
  Result<void> init(App& app) override;
  bool handle(std::string_view op, Invoke& call) override;

  // Registers one more hotkey; `done` gets the backend's description of
  // a refusal. It runs on the main loop, at once when nothing is pending.
  void register_hotkey(const Hotkey& hotkey, Done done);
  // Makes `hotkey` the only registration. When the backend refuses it, the
  // registrations from before are made again and `done` gets the refusal.
  void replace_all(const Hotkey& hotkey, Done done);
  void unregister_hotkey(const Hotkey& hotkey);
  // `done` runs once every registration is released.
  void unregister_all(const std::function<void()>& done = {});
  [[nodiscard]] bool is_registered(const Hotkey& hotkey) const;
  [[nodiscard]] const std::vector<Hotkey>& registered() const { return registered_; }
  // How shortcuts reach the program, and the desktop's own name for the
  // registered one: {"route": "key-grab" | "portal" |
  // "key-grab-without-portal", "trigger": text}. Also the payload of the
  // event kGlobalShortcutStatusEvent, sent whenever it changes, and the
  // answer of the page operation "status".
  [[nodiscard]] Json status_json() const;

 private:
  // One change of the registrations; it calls `finished` once, now or later.
  using Step = std::function<void(std::function<void()> finished)>;
  void enqueue(Step step);
  void advance();
  void grab(const Hotkey& hotkey, Done done);
  void release_all_now();

  App* app_ = nullptr;
  Handler handler_;
  std::string description_;
  std::vector<Hotkey> registered_;
  std::deque<Step> steps_;
  bool busy_ = false;
  bool advancing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // expires with the component
};

// Start at login for the current user: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/<identifier>.desktop) that starts the current
// executable with the given arguments.
//
// A desktop's session settings switch such an entry off by writing
// `Hidden=true` (or GNOME's `X-GNOME-Autostart-enabled=false`) into it. That
// is the user's choice: the entry then reads as off, and renewing it at start
// leaves it as the desktop wrote it. Only `enable` (the user switching start
// at login on in the program) writes it afresh.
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
  // Points the entry at the current executable unless the desktop switched
  // it off; answers whether it was written.
  Result<bool> renew();
  [[nodiscard]] std::string entry_path() const { return entry_; }

  // The entry's text for `executable` (quoted as the desktop-entry format
  // requires) with `args`, shown with the icon of that name.
  static std::string entry_text(const std::string& name, const std::string& icon,
                                const std::string& executable,
                                const std::vector<std::string>& args);
  // Whether an entry's text says the desktop switched it off.
  static bool switched_off(std::string_view text);

 private:
  std::vector<std::string> args_;
  std::string entry_;
  std::string name_;
  std::string icon_;
};

}  // namespace shell
