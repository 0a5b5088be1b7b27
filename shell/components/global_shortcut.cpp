/*
 * Turns shortcut texts such as "Ctrl+Shift+A" into hotkeys and registers them with the platform's
 * hotkey backend, which may answer a grab later. Requests to register, replace or unregister
 * become steps in a queue that runs one at a time, so a change never overlaps a grab still waiting
 * for its answer. init() must run first: until then registering is refused and unregistering does
 * nothing. Late answers check a weak pointer to alive_, so they do not touch a destroyed
 * component. Key presses go to handler_, and status changes go out as an event.
 */
#include "shell/components/global_shortcut.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>

#include "shell/args.hpp"

namespace shell {
namespace {

// The cast to unsigned char is needed because tolower() is undefined for negative values, which
// bytes above 127 can be as plain char.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The result points into the caller's text and is valid only as long as that text.
std::string_view trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Expects lower case. "commandorcontrol" means Control, while "command" alone means Super.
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

// One row ties a key's spellings together: key_of() goes from code or alias to code, keysym_name()
// from code to keysym.
struct NamedKey {
  const char* code;     // the canonical name
  const char* aliases;  // other accepted names, lower case, separated by '|'
  const char* keysym;   // the key's name in the X keyboard's symbol table
};

// Letters, digits and function keys are matched by pattern in key_of() and keysym_name(), so they
// have no row here. Aliases must be lower case, as they are compared with a lowered name.
constexpr std::array kNamedKeys{
    NamedKey{"Escape", "esc", "Escape"},
    NamedKey{"Space", "", "space"},
    NamedKey{"Enter", "return", "Return"},
    NamedKey{"Tab", "", "Tab"},
    NamedKey{"Backspace", "", "BackSpace"},
    NamedKey{"Delete", "del", "Delete"},
    NamedKey{"Insert", "ins", "Insert"},
    NamedKey{"Home", "", "Home"},
    NamedKey{"End", "", "End"},
    NamedKey{"PageUp", "pgup", "Page_Up"},
    NamedKey{"PageDown", "pgdn", "Page_Down"},
    NamedKey{"ArrowUp", "up", "Up"},
    NamedKey{"ArrowDown", "down", "Down"},
    NamedKey{"ArrowLeft", "left", "Left"},
    NamedKey{"ArrowRight", "right", "Right"},
    NamedKey{"Minus", "", "minus"},
    NamedKey{"Equal", "", "equal"},
    NamedKey{"BracketLeft", "", "bracketleft"},
    NamedKey{"BracketRight", "", "bracketright"},
    NamedKey{"Backslash", "", "backslash"},
    NamedKey{"Semicolon", "", "semicolon"},
    NamedKey{"Quote", "", "apostrophe"},
    NamedKey{"Backquote", "", "grave"},
    NamedKey{"Comma", "", "comma"},
    NamedKey{"Period", "", "period"},
    NamedKey{"Slash", "", "slash"},
    NamedKey{"NumpadAdd", "", "KP_Add"},
    NamedKey{"NumpadSubtract", "", "KP_Subtract"},
    NamedKey{"NumpadMultiply", "", "KP_Multiply"},
    NamedKey{"NumpadDivide", "", "KP_Divide"},
    NamedKey{"NumpadDecimal", "", "KP_Decimal"},
    NamedKey{"NumpadEnter", "", "KP_Enter"},
    NamedKey{"PrintScreen", "", "Print"},
    NamedKey{"Pause", "", "Pause"},
};

// Compares whole aliases, so "pg" does not match "pgup"; an empty list matches nothing.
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
// Covers lower case only, so the text must have been through lower() first.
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
    // One or two digits are left here, so stoi() can neither fail nor overflow. "f0" and "f05"
    // were stopped by the test for a leading zero; "f25" falls through to the table and is not
    // found.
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
  // "shortcuts" wins when both arguments are present.
  if (call.args.is_object() && call.args.contains("shortcuts")) {
    return arg_text_list(call, "shortcuts");
  }
  auto one = arg_text(call, "shortcut");
  if (!one) return err(one.error());
  return std::vector<std::string>{*one};
}

// Turns a parse failure into the error text a page gets, such as UnsupportedKey("Foo").
Result<Hotkey> parse_or_error(const std::string& text) {
  auto parsed = parse_shortcut(text);
  if (auto* failure = std::get_if<ShortcutParseFailure>(&parsed)) return err(failure->describe());
  return std::get<Hotkey>(parsed);
}

using Done = std::function<void(Result<void>)>;

// Hands each hotkey to `one` in turn, the next once the one before has
// answered; `done` gets the first refusal, or ok. With `stop_at_refusal`
// the rest are skipped after a refusal.
void each_in_turn(std::vector<Hotkey> items, std::function<void(const Hotkey&, Done)> one,
                  bool stop_at_refusal, Done done, Result<void> first = {}) {
  // An empty list ends here too, so done is called even when there was nothing to do.
  if (items.empty() || (!first && stop_at_refusal)) {
    done(std::move(first));
    return;
  }
  const Hotkey h = items.front();
  items.erase(items.begin());
  // The callback takes a copy of one, not the object itself, because one is being called at this
  // moment and must stay whole.
  one(h, [items = std::move(items), one, stop_at_refusal, done = std::move(done),
          first = std::move(first)](Result<void> r) mutable {
    // Later refusals do not replace the first.
    if (first && !r) first = std::move(r);
    each_in_turn(std::move(items), std::move(one), stop_at_refusal, std::move(done),
                 std::move(first));
  });
}

}  // namespace

std::string ShortcutParseFailure::describe() const {
  const char* name = "InvalidFormat";
  if (kind == ShortcutParseError::UnsupportedKey) name = "UnsupportedKey";
  if (kind == ShortcutParseError::EmptyToken) name = "EmptyToken";
  return std::string(name) + "(" + quoted(token) + ")";
}

// Accepts any number of modifiers followed by exactly one key. "Ctrl+Shift+a" sets kCtrl, then
// kShift, then the code "KeyA"; a repeated modifier changes nothing. A failure carries the whole
// text, except UnsupportedKey, which carries just the token at fault.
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
    // After a trailing plus, as in "Ctrl+", start equals the text's size; the next token is then
    // empty and reported as EmptyToken.
    start = plus + 1;
  }
  // Reached with modifiers alone, such as "Ctrl+Shift".
  if (!have_key) return ShortcutParseFailure{ShortcutParseError::InvalidFormat, whole};
  return hotkey;
}

// Expects the canonical codes that key_of() gives, in their exact case: "KeyA" becomes "a",
// "Digit1" becomes "1", "Numpad1" becomes "KP_1" and "F5" stays. An unknown code gives an empty
// string.
std::string keysym_name(const std::string& code) {
  if (code.size() == 4 && code.starts_with("Key")) {
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(code[3]))));
  }
  if (code.size() == 6 && code.starts_with("Digit")) return code.substr(5);
  if (code.size() == 7 && code.starts_with("Numpad") && is_digit(code[6])) {
    return "KP_" + code.substr(6);
  }
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' &&
      std::all_of(code.begin() + 1, code.end(), is_digit)) {
    return code;
  }
  for (const auto& k : kNamedKeys) {
    if (code == k.code) return k.keysym;
  }
  return {};
}

// Control, Shift and "PageUp" give "CTRL+SHIFT+Page_Up". The result is empty when the key has no
// keysym.
std::string desktop_trigger(const Hotkey& hotkey) {
  const std::string key = keysym_name(hotkey.code);
  if (key.empty()) return {};
  std::string out;
  if ((hotkey.modifiers & kCtrl) != 0) out += "CTRL+";
  if ((hotkey.modifiers & kAlt) != 0) out += "ALT+";
  if ((hotkey.modifiers & kShift) != 0) out += "SHIFT+";
  if ((hotkey.modifiers & kSuper) != 0) out += "LOGO+";
  return out + key;
}

// The fixed order of modifiers gives one text per hotkey: "shift+ctrl+a" and "Ctrl+Shift+A" both
// end as "Control+Shift+KeyA", which parse_shortcut() reads back to the same hotkey.
std::string hotkey_text(const Hotkey& hotkey) {
  std::string out;
  if ((hotkey.modifiers & kCtrl) != 0) out += "Control+";
  if ((hotkey.modifiers & kAlt) != 0) out += "Alt+";
  if ((hotkey.modifiers & kShift) != 0) out += "Shift+";
  if ((hotkey.modifiers & kSuper) != 0) out += "Super+";
  return out + hotkey.code;
}

// Releases the keys directly, not through the queue, since a waiting step could hold it up. Both
// backend handlers capture this, so they must be cleared before the object goes.
GlobalShortcutComponent::~GlobalShortcutComponent() {
  if (app_ == nullptr) return;
  release_all_now();
  app_->platform().hotkeys().set_handler(nullptr);
  app_->platform().hotkeys().set_status_handler(nullptr);
}

Result<void> GlobalShortcutComponent::init(App& app) {
  // Kept as a plain pointer and used again in the destructor, so the App must outlive this
  // component.
  app_ = &app;
  app.platform().hotkeys().set_handler([this](const Hotkey& hotkey, HotkeyState state) {
    // The backend calls on the main loop; the handler gets its own copy so
    // that it may change the registrations.
    const Hotkey copy = hotkey;  // NOLINT(performance-unnecessary-copy-initialization)
    if (handler_) handler_(*app_, copy, state);
  });
  app.platform().hotkeys().set_status_handler(
      [this] { app_->emit(kGlobalShortcutStatusEvent, status_json()); });
  return {};
}

// Uses app_ unchecked, so init() must have run. A route other than the two tested is reported as
// "key-grab".
Json GlobalShortcutComponent::status_json() const {
  const HotkeyStatus s = app_->platform().hotkeys().status();
  const char* route = "key-grab";
  if (s.route == HotkeyRoute::Portal) route = "portal";
  if (s.route == HotkeyRoute::KeyGrabWithoutPortal) route = "key-grab-without-portal";
  return Json{{"route", route}, {"trigger", s.trigger}};
}

// A step must call the function it is given once it is done; until then the steps behind it wait.
void GlobalShortcutComponent::enqueue(Step step) {
  steps_.push_back(std::move(step));
  advance();
}

// Runs the waiting steps in order. A step that finishes at once lets the
// loop go on; one that finishes later starts the loop again from there.
void GlobalShortcutComponent::advance() {
  // A step that finishes at once calls advance() from inside the loop below. That inner call
  // returns here, and the outer loop takes the next step.
  if (advancing_) return;
  advancing_ = true;
  while (!busy_ && !steps_.empty()) {
    // Taken out of the queue before it runs, because a step may add others to steps_.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // Set before the call, as the step may finish, and clear it, before the call returns.
    busy_ = true;
    step([this, alive = std::weak_ptr<int>(alive_)] {
      if (alive.expired()) return;
      busy_ = false;
      advance();
    });
  }
  advancing_ = false;
}

// Runs inside a queue step. A hotkey already held answers ok without a second grab, which keeps
// registered_ free of duplicates.
void GlobalShortcutComponent::grab(const Hotkey& hotkey, Done done) {
  if (is_registered(hotkey)) {
    done({});
    return;
  }
  app_->platform().hotkeys().grab_async(
      hotkey, description_,
      [this, hotkey, done = std::move(done), alive = std::weak_ptr<int>(alive_)](Result<void> r) {
        if (alive.expired()) return;
        // Added only once the backend has agreed, so a refused hotkey is never listed.
        if (r) registered_.push_back(hotkey);
        done(std::move(r));
      });
}

void GlobalShortcutComponent::release_all_now() {
  // Works on a copy, so registered_ is already empty while the backend is told.
  const auto all = registered_;
  registered_.clear();
  for (const auto& h : all) app_->platform().hotkeys().ungrab(h);
}

void GlobalShortcutComponent::register_hotkey(const Hotkey& hotkey, Done done) {
  if (app_ == nullptr) {
    done(err("the global-shortcut component is not initialised"));
    return;
  }
  enqueue([this, hotkey, done = std::move(done)](const std::function<void()>& finished) {
    grab(hotkey, [done, finished](Result<void> r) {
      // done runs before finished, so steps it adds wait their turn and the next step starts after
      // the caller has its answer.
      done(std::move(r));
      finished();
    });
  });
}

// Releases everything, then grabs the new hotkey. If A and B were held and C is refused, A and B
// are grabbed again and done gets C's refusal. All of this is one queue step, so other changes
// wait until the old keys have been tried.
void GlobalShortcutComponent::replace_all(const Hotkey& hotkey, Done done) {
  if (app_ == nullptr) {
    done(err("the global-shortcut component is not initialised"));
    return;
  }
  enqueue([this, hotkey, done = std::move(done)](const std::function<void()>& finished) {
    // Must be copied before the release, which empties registered_.
    const auto before = registered_;
    release_all_now();
    grab(hotkey, [this, before, done, finished](Result<void> r) {
      if (r) {
        done(std::move(r));
        finished();
        return;
      }
      // Put back what was there; each comes back or stays lost on its own.
      each_in_turn(
          before, [this](const Hotkey& h, Done d) { grab(h, std::move(d)); }, false,
          [done, finished, refusal = r.error()](const Result<void>&) {
            // The caller learns why the new hotkey was refused; how putting back the old ones went
            // is not reported.
            done(err(refusal));
            finished();
          });
    });
  });
}

// Queued, so a registration asked for earlier is settled before this looks for the hotkey. One
// that is not registered is ignored.
void GlobalShortcutComponent::unregister_hotkey(const Hotkey& hotkey) {
  if (app_ == nullptr) return;
  enqueue([this, hotkey](const std::function<void()>& finished) {
    if (is_registered(hotkey)) {
      std::erase(registered_, hotkey);
      app_->platform().hotkeys().ungrab(hotkey);
    }
    finished();
  });
}

// done may be empty; otherwise it runs once the keys are released, or at once if init() has not
// run.
void GlobalShortcutComponent::unregister_all(const std::function<void()>& done) {
  if (app_ == nullptr) {
    if (done) done();
    return;
  }
  enqueue([this, done](const std::function<void()>& finished) {
    release_all_now();
    if (done) done();
    finished();
  });
}

// Tells of grabs already granted; one still queued or waiting for the backend does not count.
bool GlobalShortcutComponent::is_registered(const Hotkey& hotkey) const {
  return std::find(registered_.begin(), registered_.end(), hotkey) != registered_.end();
}

bool GlobalShortcutComponent::handle(std::string_view op, Invoke& call) {
  const auto& reply = call.reply;
  if (op == "status") return reply.resolve(status_json()), true;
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
    // all_of() is true for an empty list, so the second test makes an empty list answer false.
    return reply.resolve(all && !hotkeys.empty()), true;
  }
  if (op == "unregister") {
    for (const auto& h : hotkeys) unregister_hotkey(h);
    // Answers without waiting for the queue, so the removal may still be pending behind a running
    // grab.
    return reply.resolve(nullptr), true;
  }
  // One after the other; the first refusal answers the call.
  each_in_turn(
      std::move(hotkeys), [this](const Hotkey& h, Done d) { register_hotkey(h, std::move(d)); },
      true,
      [reply](const Result<void>& r) {
        // With ["Ctrl+A", "Ctrl+B", "Ctrl+C"] and B refused, C is not tried, the call is rejected
        // with B's error, and A stays registered.
        if (r) {
          reply.resolve(nullptr);
        } else {
          reply.reject(r.error());
        }
      });
  return true;
}

}  // namespace shell
