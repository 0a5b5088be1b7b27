// Screen sampling over a private Xlib connection: the pointer and its
// buttons (XQueryPointer), the keyboard (XQueryKeymap), one pixel of the
// root window (XGetImage) and, while the pointer is grabbed, its button
// presses as events. The connection belongs to the sampler alone, so a
// worker thread can use it while GDK keeps its own connection on the main
// thread.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <mutex>
#include <vector>

#include "internal.hpp"

namespace shell::gtk {
namespace {

// Xlib's error handler is one per process. Errors on a sampler's
// connection are only recorded (the failing request then reports failure
// through its own result); every other error goes to the handler that was
// installed before, which GDK may swap in and out around its own traps.
struct ErrorRouting {
  std::mutex mutex;
  std::vector<Display*> samplers;
  XErrorHandler previous = nullptr;
  bool installed = false;
};

ErrorRouting& routing() {
  static ErrorRouting r;
  return r;
}

int on_x_error(Display* display, XErrorEvent* event) {
  XErrorHandler previous = nullptr;
  {
    auto& r = routing();
    const std::lock_guard lock(r.mutex);
    if (std::find(r.samplers.begin(), r.samplers.end(), display) != r.samplers.end()) return 0;
    previous = r.previous;
  }
  return previous != nullptr ? previous(display, event) : 0;
}

// Main thread, outside any GDK error trap: our handler then stays the one
// GDK restores after each trap.
void route_errors_of(Display* display) {
  auto& r = routing();
  const std::lock_guard lock(r.mutex);
  if (!r.installed) {
    r.previous = XSetErrorHandler(on_x_error);
    r.installed = true;
  }
  r.samplers.push_back(display);
}

void stop_routing(Display* display) {
  auto& r = routing();
  const std::lock_guard lock(r.mutex);
  std::erase(r.samplers, display);
}

// One channel of a TrueColor pixel, scaled to 8 bits.
uint8_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long v = (pixel & mask) >> shift;
  if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
  const unsigned long max = (1UL << bits) - 1;
  return static_cast<uint8_t>((v * 255 + max / 2) / max);
}

class XScreenSampler final : public ScreenSampler {
 public:
  explicit XScreenSampler(Display* display) : display_(display) {
    root_ = DefaultRootWindow(display_);
    const int screen = DefaultScreen(display_);
    visual_ = DefaultVisual(display_, screen);
    colormap_ = DefaultColormap(display_, screen);
    escape_ = XKeysymToKeycode(display_, XK_Escape);
  }
  ~XScreenSampler() override {
    release_pointer();
    stop_routing(display_);
    XCloseDisplay(display_);
  }
  XScreenSampler(const XScreenSampler&) = delete;
  XScreenSampler& operator=(const XScreenSampler&) = delete;

  std::optional<Point> cursor_position() override {
    auto p = query();
    if (!p || !p->same_screen) return std::nullopt;
    return Point{p->x, p->y};
  }
  bool left_button_down() override {
    auto p = query();
    return p && (p->mask & Button1Mask) != 0;
  }
  bool right_button_down() override {
    auto p = query();
    return p && (p->mask & Button3Mask) != 0;
  }
  bool escape_down() override {
    if (escape_ == 0) return false;
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    return (static_cast<unsigned char>(keys[escape_ / 8]) & (1U << (escape_ % 8))) != 0;
  }

  std::optional<Rgb> pixel(Point at) override {
    // The pointer never leaves the root window, but the screen may have
    // shrunk since: a position outside it is simply not read.
    Window root_ret = 0;
    int x = 0;
    int y = 0;
    unsigned int w = 0;
    unsigned int h = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (XGetGeometry(display_, root_, &root_ret, &x, &y, &w, &h, &border, &depth) == 0) {
      return std::nullopt;
    }
    if (at.x < 0 || at.y < 0 || static_cast<unsigned>(at.x) >= w ||
        static_cast<unsigned>(at.y) >= h) {
      return std::nullopt;
    }
    XImage* image = XGetImage(display_, root_, at.x, at.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    if (visual_->c_class == TrueColor || visual_->c_class == DirectColor) {
      return Rgb{channel(value, visual_->red_mask), channel(value, visual_->green_mask),
                 channel(value, visual_->blue_mask)};
    }
    XColor color{};
    color.pixel = value;
    XQueryColor(display_, colormap_, &color);
    return Rgb{static_cast<uint8_t>(color.red >> 8), static_cast<uint8_t>(color.green >> 8),
               static_cast<uint8_t>(color.blue >> 8)};
  }

  bool grab_pointer() override {
    if (grabbed_) return true;
    // An active grab of the root: presses and releases come to this
    // connection as events, wherever the pointer is, and reach no window.
    const int status = XGrabPointer(display_, root_, False, ButtonPressMask | ButtonReleaseMask,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    grabbed_ = status == GrabSuccess;
    return grabbed_;
  }

  void release_pointer() override {
    if (!grabbed_) return;
    XUngrabPointer(display_, CurrentTime);
    XFlush(display_);
    grabbed_ = false;
  }

  std::vector<Press> take_presses() override {
    std::vector<Press> presses;
    while (XPending(display_) > 0) {
      XEvent event{};
      XNextEvent(display_, &event);
      if (event.type != ButtonPress || !grabbed_) continue;
      presses.push_back(
          Press{event.xbutton.button, Point{event.xbutton.x_root, event.xbutton.y_root}});
    }
    return presses;
  }

 private:
  struct PointerState {
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    bool same_screen = false;
  };
  std::optional<PointerState> query() {
    Window root_ret = 0;
    Window child = 0;
    int root_x = 0;
    int root_y = 0;
    int win_x = 0;
    int win_y = 0;
    unsigned int mask = 0;
    // False means the pointer is on another screen; the buttons are still
    // reported.
    const Bool same =
        XQueryPointer(display_, root_, &root_ret, &child, &root_x, &root_y, &win_x, &win_y, &mask);
    if (root_ret == 0) return std::nullopt;
    return PointerState{root_x, root_y, mask, same != False};
  }

  Display* display_;
  Window root_ = 0;
  Visual* visual_ = nullptr;
  Colormap colormap_ = 0;
  KeyCode escape_ = 0;
  bool grabbed_ = false;
};

}  // namespace

Result<std::unique_ptr<ScreenSampler>> open_x11_screen_sampler(const char* display_name) {
  Display* display = XOpenDisplay(display_name);
  if (display == nullptr) {
    return err(std::string("cannot open the display ") +
               (display_name != nullptr ? display_name : "(default)"));
  }
  route_errors_of(display);
  return std::unique_ptr<ScreenSampler>(std::make_unique<XScreenSampler>(display));
}

}  // namespace shell::gtk
