// System-wide shortcuts as passive key grabs on the X root window. A grab
// holds a key code; the shortcut names a key symbol. When the keyboard's
// map changes (another layout, a remapped key, a virtual keyboard), a grab
// whose symbol moved is made on the key code that now carries it. A grab
// whose key and modifiers stayed is left held: the X server announces a
// new keyboard whenever input switches between devices (the first key of
// a virtual keyboard, a second keyboard), and a grab dropped and taken
// again then would let a key pressed meanwhile go to the focused window.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "internal.hpp"
#include "shell/components/global_shortcut.hpp"
#include "shell/log.hpp"

namespace shell::gtk {
namespace {

KeySym keysym_of(const std::string& code) {
  const std::string name = keysym_name(code);
  return name.empty() ? NoSymbol : XStringToKeysym(name.c_str());
}

class X11Hotkeys final : public HotkeyBackend {
 public:
  X11Hotkeys() {
    display_ = gdk_display_get_default();
    xdisplay_ = GDK_DISPLAY_XDISPLAY(display_);
    root_ = DefaultRootWindow(xdisplay_);
    // A held key must repeat as presses only, so that one release ends it.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(xdisplay_, True, &supported);
    gdk_window_add_filter(nullptr, &X11Hotkeys::filter, this);
    // GDK reads the new map on MappingNotify and XKB's map and keyboard
    // notifications, then says so here.
    keymap_ = gdk_keymap_get_for_display(display_);
    g_signal_connect(keymap_, "keys-changed", G_CALLBACK(&X11Hotkeys::on_keys_changed), this);
  }
  ~X11Hotkeys() override {
    g_signal_handlers_disconnect_by_data(keymap_, this);
    gdk_window_remove_filter(nullptr, &X11Hotkeys::filter, this);
    const auto grabs = grabs_;
    for (const auto& g : grabs) ungrab(g.hotkey);
  }
  X11Hotkeys(const X11Hotkeys&) = delete;
  X11Hotkeys& operator=(const X11Hotkeys&) = delete;

  Result<void> grab(const Hotkey& hotkey) override {
    const KeySym sym = keysym_of(hotkey.code);
    if (sym == NoSymbol) return err("unknown key " + hotkey.code);
    const KeyCode keycode = keycode_of(sym);
    if (keycode == 0) return err("the key " + hotkey.code + " is not on this keyboard");
    read_modifier_map();
    const unsigned mods = x_modifiers(hotkey.modifiers);
    if (find(keycode, mods) != nullptr) return {};
    auto held = combos(keycode, mods);
    if (auto r = take(hotkey, held); !r) return r;
    grabs_.push_back({hotkey, sym, keycode, mods, std::move(held), false});
    return {};
  }

  void ungrab(const Hotkey& hotkey) override {
    for (auto it = grabs_.begin(); it != grabs_.end(); ++it) {
      if (it->hotkey == hotkey) {
        release(it->held);
        grabs_.erase(it);
        return;
      }
    }
  }

  void set_handler(std::function<void(const Hotkey&, HotkeyState)> handler) override {
    handler_ = std::move(handler);
  }

 private:
  // One key code with one set of modifier bits, as the X server grabs it.
  struct KeyCombo {
    KeyCode keycode = 0;
    unsigned mods = 0;
    bool operator==(const KeyCombo&) const = default;
  };

  struct Grab {
    Hotkey hotkey;
    KeySym sym = NoSymbol;
    KeyCode keycode = 0;  // 0 while the keyboard lacks the key
    unsigned mods = 0;
    std::vector<KeyCombo> held;  // what the X server holds for it
    bool down = false;
  };

  // The key code that carries `sym` in the keyboard's current map: the
  // first group and lowest level that has it.
  [[nodiscard]] KeyCode keycode_of(KeySym sym) const {
    GdkKeymapKey* keys = nullptr;
    gint n = 0;
    if (!gdk_keymap_get_entries_for_keyval(keymap_, static_cast<guint>(sym), &keys, &n)) return 0;
    const auto* best =
        std::min_element(keys, keys + n, [](const GdkKeymapKey& a, const GdkKeymapKey& b) {
          return a.group != b.group ? a.group < b.group : a.level < b.level;
        });
    const guint code = best->keycode;
    g_free(keys);
    return code > 255 ? 0 : static_cast<KeyCode>(code);
  }

  // `keycode` with `mods` under every lock combination: the shortcut must
  // work whatever the state of CapsLock and NumLock.
  [[nodiscard]] std::vector<KeyCombo> combos(KeyCode keycode, unsigned mods) const {
    std::vector<KeyCombo> out = {{keycode, mods}, {keycode, mods | LockMask}};
    if (numlock_ != 0 && numlock_ != LockMask) {
      out.push_back({keycode, mods | numlock_});
      out.push_back({keycode, mods | numlock_ | LockMask});
    }
    return out;
  }

  // The combinations in `all` that are not in `but`.
  static std::vector<KeyCombo> without(const std::vector<KeyCombo>& all,
                                       const std::vector<KeyCombo>& but) {
    std::vector<KeyCombo> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](const KeyCombo& c) {
      return std::find(but.begin(), but.end(), c) == but.end();
    });
    return out;
  }

  // Grabs every combination, or none of them.
  Result<void> take(const Hotkey& hotkey, const std::vector<KeyCombo>& wanted) {
    gdk_x11_display_error_trap_push(display_);
    for (const auto& c : wanted) {
      XGrabKey(xdisplay_, c.keycode, c.mods, root_, False, GrabModeAsync, GrabModeAsync);
    }
    const int error = gdk_x11_display_error_trap_pop(display_);
    if (error == 0) return {};
    release(wanted);
    if (error == BadAccess) {
      return err(hotkey_text(hotkey) + " is already taken by another program");
    }
    char text[256] = {};
    XGetErrorText(xdisplay_, error, text, sizeof text);
    return err("cannot grab " + hotkey_text(hotkey) + ": " + text);
  }

  static void on_keys_changed(GdkKeymap* /*keymap*/, gpointer data) {
    static_cast<X11Hotkeys*>(data)->grab_again();
  }

  // The keyboard's map changed: each grab moves to the key code and
  // modifier bits that now carry its key and modifiers. What stays the
  // same stays held; the new combinations are taken before the old ones
  // are let go.
  void grab_again() {
    if (grabs_.empty()) return;
    read_modifier_map();
    for (auto& g : grabs_) {
      g.keycode = keycode_of(g.sym);
      g.mods = x_modifiers(g.hotkey.modifiers);
      const auto wanted = g.keycode == 0 ? std::vector<KeyCombo>{} : combos(g.keycode, g.mods);
      if (wanted == g.held) continue;
      g.down = false;
      if (g.keycode == 0) {
        release(std::exchange(g.held, {}));
        log_out("The global shortcut " + hotkey_text(g.hotkey) +
                " is not on the keyboard any more: it waits for a keyboard that has its key.");
        continue;
      }
      if (auto r = take(g.hotkey, without(wanted, g.held)); !r) {
        release(std::exchange(g.held, {}));
        log_out("The global shortcut could not be taken again after the keyboard changed: " +
                r.error());
        g.keycode = 0;
        continue;
      }
      release(without(g.held, wanted));
      g.held = wanted;
    }
  }

  // Which Mod1..Mod5 carry Alt, Super and NumLock on this keyboard.
  void read_modifier_map() {
    alt_ = Mod1Mask;
    super_ = Mod4Mask;
    numlock_ = Mod2Mask;
    XModifierKeymap* map = XGetModifierMapping(xdisplay_);
    if (map == nullptr) return;
    const KeyCode alt = keycode_of(XK_Alt_L);
    const KeyCode super = keycode_of(XK_Super_L);
    const KeyCode numlock = keycode_of(XK_Num_Lock);
    for (int mod = Mod1MapIndex; mod <= Mod5MapIndex; ++mod) {
      for (int k = 0; k < map->max_keypermod; ++k) {
        const KeyCode code = map->modifiermap[mod * map->max_keypermod + k];
        if (code == 0) continue;
        if (code == alt) alt_ = 1U << mod;
        if (code == super) super_ = 1U << mod;
        if (code == numlock) numlock_ = 1U << mod;
      }
    }
    XFreeModifiermap(map);
  }

  [[nodiscard]] unsigned x_modifiers(uint32_t mods) const {
    unsigned out = 0;
    if ((mods & kCtrl) != 0) out |= ControlMask;
    if ((mods & kShift) != 0) out |= ShiftMask;
    if ((mods & kAlt) != 0) out |= alt_;
    if ((mods & kSuper) != 0) out |= super_;
    return out;
  }

  void release(const std::vector<KeyCombo>& held) {
    if (held.empty()) return;
    gdk_x11_display_error_trap_push(display_);
    for (const auto& c : held) XUngrabKey(xdisplay_, c.keycode, c.mods, root_);
    gdk_x11_display_error_trap_pop_ignored(display_);
  }

  Grab* find(KeyCode keycode, unsigned mods) {
    for (auto& g : grabs_) {
      if (g.keycode != 0 && g.keycode == keycode && g.mods == mods) return &g;
    }
    return nullptr;
  }

  void deliver(const Hotkey& hotkey, HotkeyState state) {
    if (!handler_) return;
    // Run outside the event filter, in order, on the main loop.
    post_to_main([this, alive = std::weak_ptr<int>(alive_), hotkey, state] {
      if (!alive.expired() && handler_) handler_(hotkey, state);
    });
  }

  static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent* /*event*/, gpointer data) {
    auto* self = static_cast<X11Hotkeys*>(data);
    auto* ev = static_cast<XEvent*>(xevent);
    if (ev->type != KeyPress && ev->type != KeyRelease) return GDK_FILTER_CONTINUE;
    if (ev->xkey.window != self->root_ || self->grabs_.empty()) return GDK_FILTER_CONTINUE;
    const auto keycode = static_cast<KeyCode>(ev->xkey.keycode);
    if (ev->type == KeyPress) {
      const unsigned relevant = ControlMask | ShiftMask | self->alt_ | self->super_;
      Grab* g = self->find(keycode, ev->xkey.state & relevant);
      if (g == nullptr) return GDK_FILTER_CONTINUE;
      // Auto-repeat sends more presses while the key is held: one press.
      if (!g->down) {
        g->down = true;
        self->deliver(g->hotkey, HotkeyState::Pressed);
      }
      return GDK_FILTER_REMOVE;
    }
    // The modifiers may be up already when the key comes up: match the
    // release by key alone.
    for (auto& g : self->grabs_) {
      if (g.keycode == keycode && g.down) {
        g.down = false;
        self->deliver(g.hotkey, HotkeyState::Released);
        return GDK_FILTER_REMOVE;
      }
    }
    return GDK_FILTER_CONTINUE;
  }

  GdkDisplay* display_ = nullptr;
  GdkKeymap* keymap_ = nullptr;
  Display* xdisplay_ = nullptr;
  Window root_ = 0;
  unsigned alt_ = Mod1Mask;
  unsigned super_ = Mod4Mask;
  unsigned numlock_ = Mod2Mask;
  std::vector<Grab> grabs_;
  std::function<void(const Hotkey&, HotkeyState)> handler_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // expires with this object
};

}  // namespace

HotkeyBackend& GtkPlatform::hotkeys() {
  if (!hotkeys_)
    hotkeys_ = make_session_hotkeys(std::make_unique<X11Hotkeys>(), options_.identifier);
  return *hotkeys_;
}

}  // namespace shell::gtk
