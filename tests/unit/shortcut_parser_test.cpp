/*
 * Checks that shortcut texts parse into a set of modifiers and one main key, that a parsed hotkey
 * prints back in one fixed form, and that it converts into the desktop portal's trigger text. The
 * first two tests walk the same generated key list, so a key added there must be known to both the
 * parser and the trigger conversion. The last two tests go through page calls to the component on
 * a fake platform, whose grabbed keys, refusal text and current status they read or set directly
 * to play the desktop's part.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "app_fixture.hpp"
#include "shell/components/global_shortcut.hpp"

namespace {

using shell::Hotkey;
using shell::ShortcutParseFailure;

// Every main key the settings page's recorder can put into a shortcut.
std::vector<std::string> recorder_keys() {
  std::vector<std::string> keys;
  // The loops rely on letters and digits having consecutive character codes, and give "KeyA" to
  // "KeyZ", "Digit0" to "Digit9" and "Numpad0" to "Numpad9".
  for (char c = 'A'; c <= 'Z'; ++c) keys.push_back(std::string("Key") + c);
  for (char c = '0'; c <= '9'; ++c) keys.push_back(std::string("Digit") + c);
  for (char c = '0'; c <= '9'; ++c) keys.push_back(std::string("Numpad") + c);
  for (int n = 1; n <= 24; ++n) keys.push_back("F" + std::to_string(n));
  for (const char* k :
       {"Escape",       "Space",     "Enter",      "Tab",    "Backspace", "Delete",
        "Insert",       "Home",      "End",        "PageUp", "PageDown",  "ArrowUp",
        "ArrowDown",    "ArrowLeft", "ArrowRight", "Minus",  "Equal",     "BracketLeft",
        "BracketRight", "Backslash", "Semicolon",  "Quote",  "Backquote", "Comma",
        "Period",       "Slash"}) {
    keys.emplace_back(k);
  }
  return keys;
}

TEST(ShortcutParser, AcceptsEveryRecordedKeyWithAndWithoutModifiers) {
  const auto keys = recorder_keys();
  // The sum is 96, one term for each group in the order the list is built. A key added or dropped
  // there fails here until the sum is adjusted, so the loop below cannot quietly cover less.
  ASSERT_EQ(keys.size(), 26u + 10 + 10 + 24 + 26);
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    auto bare = shell::parse_shortcut(key);
    // Stops the test instead of going on, because std::get on the wrong alternative throws. The
    // failure text is evaluated only when the assertion fails, so reading the other alternative
    // there is sound.
    ASSERT_TRUE(std::holds_alternative<Hotkey>(bare))
        << std::get<ShortcutParseFailure>(bare).describe();
    EXPECT_EQ(std::get<Hotkey>(bare), (Hotkey{0, key}));

    auto full = shell::parse_shortcut("Control+Alt+Shift+Super+" + key);
    ASSERT_TRUE(std::holds_alternative<Hotkey>(full));
    EXPECT_EQ(std::get<Hotkey>(full),
              (Hotkey{shell::kCtrl | shell::kAlt | shell::kShift | shell::kSuper, key}));
    // The input already names its modifiers in the printed order, so text to hotkey to text must
    // give back the same string.
    EXPECT_EQ(shell::hotkey_text(std::get<Hotkey>(full)), "Control+Alt+Shift+Super+" + key);
  }
}

// The desktop portal's trigger form: modifiers in upper case, then the
// key's keysym name.
TEST(DesktopTrigger, EveryRecordedKeyHasItsKeysymName) {
  // Only keys whose keysym name follows no simple rule are listed; letters, digits, numpad digits
  // and function keys are worked out in the loop below.
  const std::map<std::string, std::string> named = {
      {"Escape", "Escape"},
      {"Space", "space"},
      {"Enter", "Return"},
      {"Tab", "Tab"},
      {"Backspace", "BackSpace"},
      {"Delete", "Delete"},
      {"Insert", "Insert"},
      {"Home", "Home"},
      {"End", "End"},
      {"PageUp", "Page_Up"},
      {"PageDown", "Page_Down"},
      {"ArrowUp", "Up"},
      {"ArrowDown", "Down"},
      {"ArrowLeft", "Left"},
      {"ArrowRight", "Right"},
      {"Minus", "minus"},
      {"Equal", "equal"},
      {"BracketLeft", "bracketleft"},
      {"BracketRight", "bracketright"},
      {"Backslash", "backslash"},
      {"Semicolon", "semicolon"},
      {"Quote", "apostrophe"},
      {"Backquote", "grave"},
      {"Comma", "comma"},
      {"Period", "period"},
      {"Slash", "slash"},
  };
  for (const auto& key : recorder_keys()) {
    SCOPED_TRACE(key);
    std::string sym;
    if (key.starts_with("Key")) {
      // The letter sits at index 3, after "Key", and goes over in lower case: "KeyK" gives 'K' -
      // 'A' + 'a', which is "k".
      sym = std::string(1, static_cast<char>(key[3] - 'A' + 'a'));
    } else if (key.starts_with("Digit")) {
      sym = key.substr(5);
    } else if (key.starts_with("Numpad")) {
      // "Numpad7" loses its six-letter prefix and becomes "KP_7".
      sym = "KP_" + key.substr(6);
    } else if (key.size() <= 3 && key[0] == 'F') {
      // "F1" to "F24" have at most three characters and keep their names.
      sym = key;
    } else {
      // A recorded key missing from the table ends the test here with its name in the trace,
      // before at() could throw.
      ASSERT_TRUE(named.contains(key));
      sym = named.at(key);
    }
    EXPECT_EQ(shell::desktop_trigger({0, key}), sym);
  }
  // Modifiers come out in the order CTRL, ALT, SHIFT, LOGO, whichever way the mask was combined.
  // "NumpadEnter" is not in the recorder's list but still converts, and a main key without a
  // keysym name gives an empty trigger even when a modifier is set.
  const std::vector<std::pair<Hotkey, std::string>> combined = {
      {{shell::kCtrl | shell::kShift, "Space"}, "CTRL+SHIFT+space"},
      {{shell::kAlt, "KeyK"}, "ALT+k"},
      {{shell::kSuper, "F24"}, "LOGO+F24"},
      {{shell::kCtrl | shell::kAlt | shell::kShift | shell::kSuper, "Quote"},
       "CTRL+ALT+SHIFT+LOGO+apostrophe"},
      {{shell::kCtrl, "NumpadEnter"}, "CTRL+KP_Enter"},
      {{shell::kCtrl, "Nothing"}, ""},
  };
  for (const auto& [hotkey, trigger] : combined) {
    EXPECT_EQ(shell::desktop_trigger(hotkey), trigger) << shell::hotkey_text(hotkey);
  }
}

TEST(ShortcutParser, ResultsAndFailures) {
  struct Case {
    std::string text;
    std::string expected;  // the hotkey's text, or the failure's description
  };
  // An unknown part is reported alone as UnsupportedKey, while EmptyToken and InvalidFormat quote
  // the whole text. "Control++" splits into "Control" and two empty parts, so it is an EmptyToken.
  // InvalidFormat covers a missing main key, a second one, or a modifier after it. A repeated
  // modifier counts once.
  const std::vector<Case> cases = {
      {"Control+Shift+Space", "Control+Shift+Space"},
      {"Shift+Control+KeyE", "Control+Shift+KeyE"},  // modifier order does not matter
      {"ctrl + alt + e", "Control+Alt+KeyE"},        // aliases, case and blanks
      {"Super+1", "Super+Digit1"},
      {"Meta+Esc", "Super+Escape"},
      {"Option+Num7", "Alt+Numpad7"},
      {"Control+Control+F12", "Control+F12"},
      {"Control+Foo", R"(UnsupportedKey("Foo"))"},
      {"Control+F25", R"(UnsupportedKey("F25"))"},
      {"Control+F0", R"(UnsupportedKey("F0"))"},
      {"Control+Digit10", R"(UnsupportedKey("Digit10"))"},
      {"Hyper+KeyA", R"(UnsupportedKey("Hyper"))"},
      {"Control+\"q\"", R"(UnsupportedKey("\"q\""))"},
      {"", R"(EmptyToken(""))"},
      {"   ", R"(EmptyToken("   "))"},
      {"Control++", R"(EmptyToken("Control++"))"},
      {"+KeyA", R"(EmptyToken("+KeyA"))"},
      {"Control+ +KeyA", R"(EmptyToken("Control+ +KeyA"))"},
      {"Control+Shift", R"(InvalidFormat("Control+Shift"))"},
      {"Shift", R"(InvalidFormat("Shift"))"},
      {"Control+KeyA+KeyB", R"(InvalidFormat("Control+KeyA+KeyB"))"},
      {"KeyA+Control", R"(InvalidFormat("KeyA+Control"))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = shell::parse_shortcut(c.text);
    // Both outcomes are turned into text, so a case that parses when it should fail, or the
    // reverse, shows up as a plain string difference.
    const std::string got = std::holds_alternative<Hotkey>(parsed)
                                ? shell::hotkey_text(std::get<Hotkey>(parsed))
                                : std::get<ShortcutParseFailure>(parsed).describe();
    EXPECT_EQ(got, c.expected);
  }
}

// The handler keeps the raw pointer, so the vector must outlive the app. The tests declare it
// before the fixture, which is therefore destroyed first.
shell::Builder with_shortcuts(std::vector<std::string>* seen) {
  shell::Builder b;
  b.plugin(std::make_unique<shell::GlobalShortcutComponent>(
      [seen](shell::App& /*app*/, const Hotkey& h, shell::HotkeyState s) {
        seen->push_back(shell::hotkey_text(h) +
                        (s == shell::HotkeyState::Pressed ? " pressed" : " released"));
      }));
  return b;
}

TEST(GlobalShortcutComponent, PageOperationsGrabAndReleaseKeys) {
  std::vector<std::string> seen;
  fake::AppFixture f(with_shortcuts(&seen));
  auto& keys = f.platform->hotkey_fake;
  const Hotkey space{shell::kCtrl | shell::kShift, "Space"};

  // "shortcuts" takes a list and "shortcut", used further down, a single text. The grabs made here
  // stay in place for the steps that follow, so their order matters.
  auto r = f.call("main", "plugin:global-shortcut|register",
                  {{"shortcuts", {"Control+Shift+Space", "Alt+F4"}}});
  ASSERT_TRUE(r.envelope["ok"].get<bool>()) << r.envelope.dump();
  EXPECT_EQ(keys.grabbed.size(), 2u);
  // Asks with the modifiers swapped: the lookup must compare parsed hotkeys and not the text used
  // to register.
  r = f.call("main", "plugin:global-shortcut|is_registered", {{"shortcut", "Shift+Control+Space"}});
  EXPECT_EQ(r.envelope["value"], true);

  // Presses and releases reach the one handler.
  keys.press(space);
  keys.release(space);
  EXPECT_EQ(seen, (std::vector<std::string>{"Control+Shift+Space pressed",
                                            "Control+Shift+Space released"}));

  // A bad entry rejects the call before anything is grabbed.
  r = f.call("main", "plugin:global-shortcut|register", {{"shortcuts", {"KeyQ+Alt", "Alt+KeyW"}}});
  EXPECT_EQ(r.envelope["error"], R"(InvalidFormat("KeyQ+Alt"))");
  // Still the two from the first call: "Alt+KeyW" is valid by itself but was not grabbed, because
  // its neighbour was refused.
  EXPECT_EQ(keys.grabbed.size(), 2u);

  // A refused grab is the call's error and leaves nothing registered.
  keys.fail_grab = "Alt+KeyW is already taken by another program";
  r = f.call("main", "plugin:global-shortcut|register", {{"shortcut", "Alt+KeyW"}});
  EXPECT_EQ(r.envelope["error"], "Alt+KeyW is already taken by another program");
  r = f.call("main", "plugin:global-shortcut|is_registered", {{"shortcut", "Alt+KeyW"}});
  EXPECT_EQ(r.envelope["value"], false);

  r = f.call("main", "plugin:global-shortcut|unregister", {{"shortcut", "Control+Shift+Space"}});
  ASSERT_TRUE(r.envelope["ok"].get<bool>());
  // Compares the whole list, so releasing one shortcut must leave exactly the other one, Alt+F4,
  // grabbed.
  EXPECT_EQ(keys.grabbed, (std::vector<Hotkey>{{shell::kAlt, "F4"}}));

  auto* component = f.app->component<shell::GlobalShortcutComponent>();
  component->unregister_all();
  // The platform's grabs and the component's own record are separate, and both must end up empty.
  EXPECT_TRUE(keys.grabbed.empty());
  EXPECT_TRUE(component->registered().empty());
}

// The page learns how shortcuts reach the program and what the desktop
// bound, by asking and by the event sent on every change.
TEST(GlobalShortcutComponent, StatusIsAskedForAndSentWhenItChanges) {
  std::vector<std::string> seen;
  fake::AppFixture f(with_shortcuts(&seen));
  // Listens before any change is signalled, since the loop below reads the window's last event and
  // back() needs one to be there.
  f.listen({shell::kGlobalShortcutStatusEvent});
  auto& keys = f.platform->hotkey_fake;
  auto r = f.call("main", "plugin:global-shortcut|status");
  EXPECT_EQ(r.envelope["value"], (shell::Json{{"route", "key-grab"}, {"trigger", ""}}));

  const std::vector<std::pair<shell::HotkeyStatus, shell::Json>> cases = {
      {{shell::HotkeyRoute::Portal, "Ctrl+Alt+K"},
       {{"route", "portal"}, {"trigger", "Ctrl+Alt+K"}}},
      {{shell::HotkeyRoute::KeyGrabWithoutPortal, ""},
       {{"route", "key-grab-without-portal"}, {"trigger", ""}}},
  };
  for (const auto& [status, json] : cases) {
    // The signal carries no status itself, so the new one has to be in place before it is sent.
    keys.current = status;
    keys.status_changed();
    EXPECT_EQ(f.window("main")->events.back(),
              std::make_pair(std::string(shell::kGlobalShortcutStatusEvent), json.dump()));
    // Asking afterwards must give the same object the event carried as text.
    EXPECT_EQ(f.call("main", "plugin:global-shortcut|status").envelope["value"], json);
  }
}

}  // namespace
