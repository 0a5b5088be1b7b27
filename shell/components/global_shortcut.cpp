#include "shell/components/global_shortcut.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "shell/args.hpp"

namespace shell {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<uint32_t> modifier_of(const std::string& name) {
  if (name == "control" || name == "ctrl" || name == "commandorcontrol" || name == "cmdorctrl") {
    return kCtrl;
  }
  if (name == "alt" || name == "option") return kAlt;
  if (name == "shift") return kShift;
  if (name == "super" || name == "meta" || name == "cmd" || name == "command" || name == "win") {
    return kSuper;
  }
  return std::nullopt;
}

struct NamedKey {
  const char* code;     // the canonical name
  const char* aliases;  // other accepted names, lower case, separated by '|'
};

constexpr std::array kNamedKeys{
    NamedKey{"Escape", "esc"},
    NamedKey{"Space", ""},
    NamedKey{"Enter", "return"},
    NamedKey{"Tab", ""},
    NamedKey{"Backspace", ""},
    NamedKey{"Delete", "del"},
    NamedKey{"Insert", "ins"},
    NamedKey{"Home", ""},
    NamedKey{"End", ""},
    NamedKey{"PageUp", "pgup"},
    NamedKey{"PageDown", "pgdn"},
    NamedKey{"ArrowUp", "up"},
    NamedKey{"ArrowDown", "down"},
    NamedKey{"ArrowLeft", "left"},
    NamedKey{"ArrowRight", "right"},
    NamedKey{"Minus", ""},
    NamedKey{"Equal", ""},
    NamedKey{"BracketLeft", ""},
    NamedKey{"BracketRight", ""},
    NamedKey{"Backslash", ""},
    NamedKey{"Semicolon", ""},
    NamedKey{"Quote", ""},
    NamedKey{"Backquote", ""},
    NamedKey{"Comma", ""},
    NamedKey{"Period", ""},
    NamedKey{"Slash", ""},
    NamedKey{"NumpadAdd", ""},
    NamedKey{"NumpadSubtract", ""},
    NamedKey{"NumpadMultiply", ""},
    NamedKey{"NumpadDivide", ""},
    NamedKey{"NumpadDecimal", ""},
    NamedKey{"NumpadEnter", ""},
    NamedKey{"PrintScreen", ""},
    NamedKey{"Pause", ""},
};

bool alias_matches(std::string_view aliases, std::string_view name) {
  while (!aliases.empty()) {
    const auto bar = aliases.find('|');
    if (aliases.substr(0, bar) == name) return true;
    if (bar == std::string_view::npos) break;
    aliases.remove_prefix(bar + 1);
  }
  return false;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return c >= 'a' && c <= 'z'; }

// The canonical key name for `token`, compared without regard to case.
std::optional<std::string> key_of(std::string_view token) {
  const std::string name = lower(token);
  // "KeyA" or "A"
  if (name.size() == 4 && name.starts_with("key") && is_letter(name[3])) {
    return std::string("Key") + static_cast<char>(std::toupper(name[3]));
  }
  if (name.size() == 1 && is_letter(name[0])) {
    return std::string("Key") + static_cast<char>(std::toupper(name[0]));
  }
  // "Digit1" or "1"
  if (name.size() == 6 && name.starts_with("digit") && is_digit(name[5])) {
    return std::string("Digit") + name[5];
  }
  if (name.size() == 1 && is_digit(name[0])) return std::string("Digit") + name[0];
  // "Numpad1" or "Num1"
  if (name.size() == 7 && name.starts_with("numpad") && is_digit(name[6])) {
    return std::string("Numpad") + name[6];
  }
  if (name.size() == 4 && name.starts_with("num") && is_digit(name[3])) {
    return std::string("Numpad") + name[3];
  }
  // "F1".."F24"
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
      std::all_of(name.begin() + 1, name.end(), is_digit) && name[1] != '0') {
    const int n = std::stoi(name.substr(1));
    if (n >= 1 && n <= 24) return std::string(1, 'F').append(std::to_string(n));
  }
  for (const auto& k : kNamedKeys) {
    if (lower(k.code) == name || alias_matches(k.aliases, name)) return std::string(k.code);
  }
  return std::nullopt;
}

// Text in double quotes with quotes and backslashes escaped.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// The "shortcut" argument, or each entry of "shortcuts".
Result<std::vector<std::string>> shortcut_args(const Invoke& call) {
  if (call.args.is_object() && call.args.contains("shortcuts")) {
    return arg_text_list(call, "shortcuts");
  }
  auto one = arg_text(call, "shortcut");
  if (!one) return err(one.error());
  return std::vector<std::string>{*one};
}

Result<Hotkey> parse_or_error(const std::string& text) {
  auto parsed = parse_shortcut(text);
  if (auto* failure = std::get_if<ShortcutParseFailure>(&parsed)) return err(failure->describe());
  return std::get<Hotkey>(parsed);
}

}  // namespace

std::string ShortcutParseFailure::describe() const {
  const char* name = "InvalidFormat";
  if (kind == ShortcutParseError::UnsupportedKey) name = "UnsupportedKey";
  if (kind == ShortcutParseError::EmptyToken) name = "EmptyToken";
  return std::string(name) + "(" + quoted(token) + ")";
}

std::variant<Hotkey, ShortcutParseFailure> parse_shortcut(std::string_view text) {
  const std::string whole(text);
  Hotkey hotkey;
  bool have_key = false;
  size_t start = 0;
  while (true) {
    const size_t plus = text.find('+', start);
    const std::string_view token = trim(
        text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    if (token.empty()) return ShortcutParseFailure{ShortcutParseError::EmptyToken, whole};
    // Nothing may follow the key: "Control+KeyA+Shift", "KeyA+KeyB".
    if (have_key) return ShortcutParseFailure{ShortcutParseError::InvalidFormat, whole};
    if (auto m = modifier_of(lower(token))) {
      hotkey.modifiers |= *m;
    } else if (auto key = key_of(token)) {
      hotkey.code = *key;
      have_key = true;
    } else {
      return ShortcutParseFailure{ShortcutParseError::UnsupportedKey, std::string(token)};
    }
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  if (!have_key) return ShortcutParseFailure{ShortcutParseError::InvalidFormat, whole};
  return hotkey;
}

std::string hotkey_text(const Hotkey& hotkey) {
  std::string out;
  if ((hotkey.modifiers & kCtrl) != 0) out += "Control+";
  if ((hotkey.modifiers & kAlt) != 0) out += "Alt+";
  if ((hotkey.modifiers & kShift) != 0) out += "Shift+";
  if ((hotkey.modifiers & kSuper) != 0) out += "Super+";
  return out + hotkey.code;
}

GlobalShortcutComponent::~GlobalShortcutComponent() {
  if (app_ == nullptr) return;
  unregister_all();
  app_->platform().hotkeys().set_handler(nullptr);
}

Result<void> GlobalShortcutComponent::init(App& app) {
  app_ = &app;
  app.platform().hotkeys().set_handler([this](const Hotkey& hotkey, HotkeyState state) {
    // The backend calls on the main loop; the handler gets its own copy so
    // that it may change the registrations.
    const Hotkey copy = hotkey;  // NOLINT(performance-unnecessary-copy-initialization)
    if (handler_) handler_(*app_, copy, state);
  });
  return {};
}

Result<void> GlobalShortcutComponent::register_hotkey(const Hotkey& hotkey) {
  if (app_ == nullptr) return err("the global-shortcut component is not initialised");
  if (is_registered(hotkey)) return {};
  auto grabbed = app_->platform().hotkeys().grab(hotkey);
  if (!grabbed) return grabbed;
  registered_.push_back(hotkey);
  return {};
}

void GlobalShortcutComponent::unregister_hotkey(const Hotkey& hotkey) {
  if (app_ == nullptr || !is_registered(hotkey)) return;
  app_->platform().hotkeys().ungrab(hotkey);
  std::erase(registered_, hotkey);
}

void GlobalShortcutComponent::unregister_all() {
  const auto all = registered_;
  for (const auto& h : all) unregister_hotkey(h);
}

bool GlobalShortcutComponent::is_registered(const Hotkey& hotkey) const {
  return std::find(registered_.begin(), registered_.end(), hotkey) != registered_.end();
}

bool GlobalShortcutComponent::handle(std::string_view op, Invoke& call) {
  const auto& reply = call.reply;
  if (op != "register" && op != "unregister" && op != "is_registered") return false;
  auto texts = shortcut_args(call);
  if (!texts) return reply.reject(texts.error()), true;
  // Parse everything first, so a bad entry changes nothing.
  std::vector<Hotkey> hotkeys;
  for (const auto& t : *texts) {
    auto h = parse_or_error(t);
    if (!h) return reply.reject(h.error()), true;
    hotkeys.push_back(*h);
  }
  if (op == "is_registered") {
    const bool all = std::all_of(hotkeys.begin(), hotkeys.end(),
                                 [this](const Hotkey& h) { return is_registered(h); });
    return reply.resolve(all && !hotkeys.empty()), true;
  }
  if (op == "unregister") {
    for (const auto& h : hotkeys) unregister_hotkey(h);
    return reply.resolve(nullptr), true;
  }
  for (const auto& h : hotkeys) {
    auto r = register_hotkey(h);
    if (!r) return reply.reject(r.error()), true;
  }
  return reply.resolve(nullptr), true;
}

}  // namespace shell
