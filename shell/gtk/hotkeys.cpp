// System-wide shortcuts as passive key grabs on the X root window.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <memory>
#include <vector>

#include "internal.hpp"
#include "shell/components/global_shortcut.hpp"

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
  }
  ~X11Hotkeys() override {
    gdk_window_remove_filter(nullptr, &X11Hotkeys::filter, this);
    const auto grabs = grabs_;
    for (const auto& g : grabs) ungrab(g.hotkey);
  }
  X11Hotkeys(const X11Hotkeys&) = delete;
  X11Hotkeys& operator=(const X11Hotkeys&) = delete;

  Result<void> grab(const Hotkey& hotkey) override {
    const KeySym sym = keysym_of(hotkey.code);
    if (sym == NoSymbol) return err("unknown key " + hotkey.code);
    const KeyCode keycode = XKeysymToKeycode(xdisplay_, sym);
    if (keycode == 0) return err("the key " + hotkey.code + " is not on this keyboard");
    read_modifier_map();
    const unsigned mods = x_modifiers(hotkey.modifiers);
    if (find(keycode, mods) != nullptr) return {};

    gdk_x11_display_error_trap_push(display_);
    for (unsigned extra : lock_combinations()) {
      XGrabKey(xdisplay_, keycode, mods | extra, root_, False, GrabModeAsync, GrabModeAsync);
    }
    const int error = gdk_x11_display_error_trap_pop(display_);
    if (error != 0) {
      release(keycode, mods);
      if (error == BadAccess) {
        return err(hotkey_text(hotkey) + " is already taken by another program");
      }
      char text[256] = {};
      XGetErrorText(xdisplay_, error, text, sizeof text);
      return err("cannot grab " + hotkey_text(hotkey) + ": " + text);
    }
    grabs_.push_back({hotkey, keycode, mods, false});
    return {};
  }

  void ungrab(const Hotkey& hotkey) override {
    for (auto it = grabs_.begin(); it != grabs_.end(); ++it) {
      if (it->hotkey == hotkey) {
        release(it->keycode, it->mods);
        grabs_.erase(it);
        return;
      }
    }
  }

  void set_handler(std::function<void(const Hotkey&, HotkeyState)> handler) override {
    handler_ = std::move(handler);
  }

 private:
  struct Grab {
    Hotkey hotkey;
    KeyCode keycode = 0;
    unsigned mods = 0;
    bool down = false;
  };

  // Which Mod1..Mod5 carry Alt, Super and NumLock on this keyboard.
  void read_modifier_map() {
    alt_ = Mod1Mask;
    super_ = Mod4Mask;
    numlock_ = Mod2Mask;
    XModifierKeymap* map = XGetModifierMapping(xdisplay_);
    if (map == nullptr) return;
    const KeyCode alt = XKeysymToKeycode(xdisplay_, XK_Alt_L);
    const KeyCode super = XKeysymToKeycode(xdisplay_, XK_Super_L);
    const KeyCode numlock = XKeysymToKeycode(xdisplay_, XK_Num_Lock);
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

  // The shortcut must work whatever the state of CapsLock and NumLock.
  [[nodiscard]] std::vector<unsigned> lock_combinations() const {
    std::vector<unsigned> out = {0, LockMask};
    if (numlock_ != 0 && numlock_ != LockMask) {
      out.push_back(numlock_);
      out.push_back(numlock_ | LockMask);
    }
    return out;
  }

  void release(KeyCode keycode, unsigned mods) {
    gdk_x11_display_error_trap_push(display_);
    for (unsigned extra : lock_combinations()) XUngrabKey(xdisplay_, keycode, mods | extra, root_);
    gdk_x11_display_error_trap_pop_ignored(display_);
  }

  Grab* find(KeyCode keycode, unsigned mods) {
    for (auto& g : grabs_) {
      if (g.keycode == keycode && g.mods == mods) return &g;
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
