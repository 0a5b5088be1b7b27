// Measures from outside, on the X server, when a program's window shows its
// content: it follows the window's damage, hashes the window's pixels after
// each change and takes "painted" as the first moment the pixels equal the
// settled picture. Keys are sent through XTest, so no tool has to start per
// press.
//
//   paint_probe launch [--title T] [--settle MS] [--timeout MS] [--log FILE]
//                      [--pictures N] [--trace] -- CMD ARGS...
//       exec to the settled picture; with --pictures N the window must have
//       shown N different pictures before its stillness counts (a window
//       that maps empty and stays so for longer than --settle while its page
//       is still loading is not painted yet). Prints {"pid", "mapped_ms", "painted_ms",
//       "looks_painted_ms"} (the last: the first picture that looks like the
//       settled one, as a second paint of anti-aliased edges differs slightly;
//       --trace also says how much each picture changed)
//       and leaves the program running, its output going to FILE (--trace
//       writes each picture's time to stderr).
//   paint_probe keys --pid P [--title T] [--rounds N] [--pause MS]
//                    [--skip-left PX] [--inset PX] [--trace] KEYS...
//       sends each key combination in turn (e.g. ctrl+shift+space), N rounds.
//       --skip-left leaves a strip at the window's left edge out of the
//       pictures compared (a sidebar whose own fade is not what is measured);
//       --inset leaves a strip at every edge out (a frame whose border fades).
//       Prints, per key in order, the milliseconds from each press to the
//       window's settled picture (mapped and painted), or to the window
//       unmapped when the key hides it; for the presses that show it, also
//       when it was mapped, when its first picture was seen and how many
//       pictures it went through (--trace writes each picture's time to
//       stderr). Before each press it waits until a shown window has the
//       keyboard focus and its picture holds still; a press that changed
//       nothing is made again (twice at most, timed from the press that
//       worked). Exits 1 when a key changed
//       nothing three times, saying whether the program is still running.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "paint_probe: %s\n", what.c_str());
  std::exit(2);
}

int ignore_errors(Display* /*d*/, XErrorEvent* /*e*/) { return 0; }

struct X {
  Display* d = nullptr;
  Window root = 0;
  int damage_event = 0;
  Atom pid_atom = 0;
  Atom name_atom = 0;
  Atom utf8 = 0;
  Atom active = 0;
  // Pixels at the window's left edge, and at every edge, left out of its pictures.
  int skip_left = 0;
  int inset = 0;
};

std::optional<long> window_pid(const X& x, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x.d, w, x.pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                         &data) != Success ||
      data == nullptr) {
    return std::nullopt;
  }
  std::optional<long> pid;
  if (n == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
  XFree(data);
  return pid;
}

std::string window_title(const X& x, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long n = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(x.d, w, x.name_atom, 0, 256, False, x.utf8, &type, &format, &n, &after,
                         &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), n);
    XFree(data);
  }
  return title;
}

// The program's top-level window: a client window (a child of the root, or
// of a window manager's frame) with the process id and the title.
std::optional<Window> find_window(const X& x, long pid, const std::string& title, int depth = 0,
                                  Window parent = 0) {
  Window root_ret = 0;
  Window parent_ret = 0;
  Window* children = nullptr;
  unsigned n = 0;
  if (XQueryTree(x.d, parent == 0 ? x.root : parent, &root_ret, &parent_ret, &children, &n) == 0) {
    return std::nullopt;
  }
  std::optional<Window> found;
  for (unsigned i = 0; i < n && !found; ++i) {
    if (auto p = window_pid(x, children[i]);
        p && *p == pid && window_title(x, children[i]) == title) {
      found = children[i];
    } else if (depth < 2) {
      found = find_window(x, pid, title, depth + 1, children[i]);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool viewable(const X& x, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(x.d, w, &a) != 0 && a.map_state == IsViewable;
}

// A hash of the window's pixels, or nothing while it cannot be read. With
// `keep`, the colour bytes are kept there too.
std::optional<uint64_t> picture(const X& x, Window w, std::vector<uint8_t>* keep = nullptr) {
  XWindowAttributes a{};
  if (XGetWindowAttributes(x.d, w, &a) == 0 || a.map_state != IsViewable) return std::nullopt;
  // At least one pixel is left to compare, however small the window.
  const int inset = std::clamp(x.inset, 0, (std::min(a.width, a.height) - 1) / 2);
  const int left = std::clamp(std::max(x.skip_left, inset), 0, a.width - inset - 1);
  XImage* img = XGetImage(x.d, w, left, inset, static_cast<unsigned>(a.width - left - inset),
                          static_cast<unsigned>(a.height - 2 * inset), AllPlanes, ZPixmap);
  if (img == nullptr) return std::nullopt;
  uint64_t h = 1469598103934665603ULL;
  const auto* p = reinterpret_cast<const unsigned char*>(img->data);
  const size_t len = static_cast<size_t>(img->bytes_per_line) * static_cast<size_t>(img->height);
  // Depth-24 windows leave the padding byte undefined: hash colour bytes only.
  const bool padded = img->bits_per_pixel == 32 && a.depth == 24;
  if (keep != nullptr) keep->clear();
  for (size_t i = 0; i < len; ++i) {
    if (padded && i % 4 == 3) continue;
    h = (h ^ p[i]) * 1099511628211ULL;
    if (keep != nullptr) keep->push_back(p[i]);
  }
  XDestroyImage(img);
  return h;
}

// Waits up to `ms` for an X event; true when one is there.
bool wait_event(const X& x, double ms) {
  if (XPending(x.d) > 0) return true;
  pollfd fd{ConnectionNumber(x.d), POLLIN, 0};
  return poll(&fd, 1, static_cast<int>(ms < 1 ? 1 : ms)) > 0 && XPending(x.d) > 0;
}

// Drains pending events; true when the window was damaged.
bool drain(const X& x) {
  bool damaged = false;
  while (XPending(x.d) > 0) {
    XEvent e;
    XNextEvent(x.d, &e);
    if (e.type == x.damage_event + XDamageNotify) {
      XDamageSubtract(x.d, reinterpret_cast<XDamageNotifyEvent*>(&e)->damage, None, None);
      damaged = true;
    } else if (e.type == MapNotify || e.type == Expose) {
      damaged = true;
    }
  }
  return damaged;
}

struct Sample {
  double ms;
  uint64_t hash;
  std::vector<uint8_t> pixels;
};

// Anti-aliased edges painted a second time may differ by a few levels in a
// few hundred bytes; such a picture looks the same as the one before. A late
// icon or text changes thousands of bytes by far more.
constexpr int kUnseenLevels = 16;
constexpr size_t kUnseenShare = 10000;  // at most one byte in ten thousand

bool looks_alike(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return false;
  size_t seen = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::abs(int{a[i]} - int{b[i]}) > kUnseenLevels) ++seen;
  }
  return seen * kUnseenShare <= a.size();
}

// When the pictures stopped changing visibly: the first one that looks like
// the settled one.
double visibly_settled(const std::vector<Sample>& samples) {
  for (const auto& s : samples) {
    if (looks_alike(s.pixels, samples.back().pixels)) return s.ms;
  }
  return samples.back().ms;
}

// Follows the window's pictures until none changes for `settle_ms` after at
// least `min_pictures` different ones; returns every picture seen, each with
// when it was first seen since `t0` (and its pixels when `keep_pixels`).
std::vector<Sample> follow(const X& x, Window w, Clock::time_point t0, double settle_ms,
                           double timeout_ms, bool keep_pixels = false, size_t min_pictures = 1) {
  std::vector<Sample> samples;
  double last_change = ms_since(t0);
  auto take = [&] {
    // The picture read is at least as new as the request: time it by the
    // request, so that reading and hashing the pixels is not counted.
    const double asked = ms_since(t0);
    std::vector<uint8_t> pixels;
    if (auto h = picture(x, w, keep_pixels ? &pixels : nullptr);
        h && (samples.empty() || samples.back().hash != *h)) {
      samples.push_back({asked, *h, std::move(pixels)});
      last_change = samples.back().ms;
    }
  };
  take();
  while ((samples.size() < min_pictures || ms_since(t0) - last_change < settle_ms) &&
         ms_since(t0) < timeout_ms) {
    if (wait_event(x, 5) && drain(x)) take();
  }
  return samples;
}

X open_display() {
  X x;
  x.d = XOpenDisplay(nullptr);
  if (x.d == nullptr) die("cannot open the display");
  XSetErrorHandler(ignore_errors);
  x.root = DefaultRootWindow(x.d);
  int error_base = 0;
  if (XDamageQueryExtension(x.d, &x.damage_event, &error_base) == 0) die("no DAMAGE extension");
  int ev = 0;
  int er = 0;
  int major = 0;
  int minor = 0;
  if (XTestQueryExtension(x.d, &ev, &er, &major, &minor) == 0) die("no XTEST extension");
  x.pid_atom = XInternAtom(x.d, "_NET_WM_PID", False);
  x.name_atom = XInternAtom(x.d, "_NET_WM_NAME", False);
  x.utf8 = XInternAtom(x.d, "UTF8_STRING", False);
  x.active = XInternAtom(x.d, "_NET_ACTIVE_WINDOW", False);
  // Keep the pointer off the window so hover styles never change a picture.
  XWarpPointer(x.d, None, x.root, 0, 0, 0, 0, 1, 1);
  XSync(x.d, False);
  return x;
}

void watch(const X& x, Window w) {
  XDamageCreate(x.d, w, XDamageReportNonEmpty);
  XSelectInput(x.d, w, StructureNotifyMask | ExposureMask);
  XSync(x.d, False);
}

struct Opts {
  std::string title;
  std::string log;
  double settle = 2000;
  double timeout = 60000;
  long pid = 0;
  int rounds = 10;
  double pause = 400;
  int skip_left = 0;
  int inset = 0;
  size_t pictures = 1;
  bool trace = false;
  std::vector<std::string> rest;
};

Opts parse(int argc, char** argv, int from) {
  Opts o;
  for (int i = from; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) die("missing value after " + a);
      return argv[++i];
    };
    if (a == "--") {
      for (++i; i < argc; ++i) o.rest.emplace_back(argv[i]);
    } else if (a == "--log") {
      o.log = value();
    } else if (a == "--title") {
      o.title = value();
    } else if (a == "--settle") {
      o.settle = std::stod(value());
    } else if (a == "--timeout") {
      o.timeout = std::stod(value());
    } else if (a == "--pid") {
      o.pid = std::stol(value());
    } else if (a == "--rounds") {
      o.rounds = std::stoi(value());
    } else if (a == "--pause") {
      o.pause = std::stod(value());
    } else if (a == "--skip-left") {
      o.skip_left = std::stoi(value());
    } else if (a == "--inset") {
      o.inset = std::stoi(value());
    } else if (a == "--pictures") {
      o.pictures = static_cast<size_t>(std::max(1, std::stoi(value())));
    } else if (a == "--trace") {
      o.trace = true;
    } else {
      o.rest.push_back(a);
    }
  }
  return o;
}

int launch(const Opts& o) {
  if (o.rest.empty() || o.title.empty()) die("launch needs --title and a program");
  X x = open_display();
  std::vector<char*> argv;
  for (const auto& a : o.rest) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // The program outlives the probe: it must not hold the probe's output open.
    setsid();
    const int out =
        open(o.log.empty() ? "/dev/null" : o.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      close(out);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) die("fork failed");
  std::optional<Window> w;
  while (ms_since(t0) < o.timeout) {
    w = find_window(x, pid, o.title);
    if (w) break;
    if (waitpid(pid, nullptr, WNOHANG) == pid) die("the program ended before it showed a window");
    usleep(1000);
  }
  if (!w) die("no window appeared");
  watch(x, *w);
  while (!viewable(x, *w) && ms_since(t0) < o.timeout) usleep(500);
  const double mapped = ms_since(t0);
  const auto samples = follow(x, *w, t0, o.settle, o.timeout, true, o.pictures);
  if (samples.empty()) die("the window's pixels could not be read");
  // Consecutive equal pictures are one sample: the last is the settled one.
  const double painted = samples.back().ms;
  if (o.trace) {
    std::fprintf(stderr, "paint_probe: mapped %.2f, pictures at", mapped);
    for (const auto& s : samples) std::fprintf(stderr, " %.2f", s.ms);
    std::fprintf(stderr, "\n");
    for (size_t i = 1; i < samples.size(); ++i) {
      const auto& a = samples[i - 1].pixels;
      const auto& b = samples[i].pixels;
      size_t n = 0;
      int most = 0;
      for (size_t k = 0; k < std::min(a.size(), b.size()); ++k) {
        const int d = std::abs(int{a[k]} - int{b[k]});
        n += d != 0 ? 1 : 0;
        most = std::max(most, d);
      }
      std::fprintf(stderr, "paint_probe: picture %zu: %zu bytes changed, by up to %d\n", i, n,
                   most);
    }
  }
  std::printf(
      "{\"pid\": %d, \"mapped_ms\": %.2f, \"painted_ms\": %.2f, \"looks_painted_ms\": %.2f, "
      "\"pictures\": %zu}\n",
      pid, mapped, painted, visibly_settled(samples), samples.size());
  return 0;
}

// "ctrl+shift+space" -> keycodes, modifiers first.
std::vector<KeyCode> keycodes(const X& x, const std::string& combo) {
  std::vector<KeyCode> codes;
  std::stringstream in(combo);
  std::string part;
  while (std::getline(in, part, '+')) {
    std::string name = part;
    if (part == "ctrl") name = "Control_L";
    if (part == "shift") name = "Shift_L";
    if (part == "alt") name = "Alt_L";
    if (part == "super") name = "Super_L";
    const KeySym sym = XStringToKeysym(name.c_str());
    if (sym == NoSymbol) die("unknown key " + part);
    codes.push_back(XKeysymToKeycode(x.d, sym));
  }
  return codes;
}

void press(const X& x, const std::vector<KeyCode>& codes) {
  for (KeyCode c : codes) XTestFakeKeyEvent(x.d, c, True, CurrentTime);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
    XTestFakeKeyEvent(x.d, *it, False, CurrentTime);
  }
  XFlush(x.d);
}

void activate(const X& x, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = x.active;
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x.d, x.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(x.d);
}

// Whether the keyboard focus lies in the window (GTK gives it to a child of
// its toplevel): a key goes where the focus is.
bool focused(const X& x, Window w) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(x.d, &focus, &revert);
  while (focus != None && focus != PointerRoot && focus != x.root) {
    if (focus == w) return true;
    Window root_ret = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    if (XQueryTree(x.d, focus, &root_ret, &parent, &children, &n) == 0) return false;
    if (children != nullptr) XFree(children);
    focus = parent;
  }
  return false;
}

// Waits until a shown window has the keyboard focus, asking the window
// manager to activate it again every second (a hidden window takes its key
// through the program's global grab), and then until its picture has held
// still for `settle` ms: a repaint still under way (the focus, a fading
// scroll bar) is not the next key's change. False when the time ran out.
bool ready_for_key(const X& x, Window w, double settle, double timeout) {
  const auto t0 = Clock::now();
  double asked = -1000;
  while (ms_since(t0) < timeout) {
    if (!viewable(x, w)) return true;
    if (focused(x, w)) {
      follow(x, w, Clock::now(), settle, timeout);
      return true;
    }
    if (ms_since(t0) - asked >= 1000) {
      activate(x, w);
      asked = ms_since(t0);
    }
    usleep(20000);
  }
  return false;
}

int keys(const Opts& o) {
  if (o.pid == 0 || o.rest.empty()) die("keys needs --pid and at least one key");
  X x = open_display();
  x.skip_left = std::max(0, o.skip_left);
  x.inset = std::max(0, o.inset);
  auto w = find_window(x, o.pid, o.title);
  if (!w) die("no window of process " + std::to_string(o.pid));
  watch(x, *w);
  drain(x);

  struct Key {
    std::string name;
    std::vector<KeyCode> codes;
    bool shows = false;
    std::vector<double> ms;
    // For presses that show the window: when it was mapped, when its first
    // picture was taken and how many different pictures it showed.
    std::vector<double> mapped;
    std::vector<double> first;
    std::vector<double> pictures;
  };
  std::vector<Key> ks;
  for (const auto& k : o.rest) ks.push_back({k, keycodes(x, k), false, {}, {}, {}, {}});

  // One press of the key: milliseconds to the window's settled picture (or
  // to its unmapping), nothing when the press changed nothing in time.
  auto measure = [&](Key& k) -> std::optional<double> {
    const bool was_viewable = viewable(x, *w);
    drain(x);
    // The picture before the press: a change painted before the first look
    // after it still counts.
    const auto before = was_viewable ? picture(x, *w) : std::nullopt;
    const auto t0 = Clock::now();
    press(x, k.codes);
    if (was_viewable) {
      // The key either hides the window or changes what it shows.
      std::vector<Sample> samples;
      if (before) samples.push_back({0, *before, {}});
      double last_change = 0;
      while (ms_since(t0) < o.timeout && viewable(x, *w) &&
             (samples.size() < 2 || ms_since(t0) - last_change < o.settle)) {
        const double asked = ms_since(t0);
        if (auto h = picture(x, *w); h && (samples.empty() || samples.back().hash != *h)) {
          samples.push_back({asked, *h, {}});
          last_change = samples.back().ms;
        }
        if (wait_event(x, 5)) drain(x);
      }
      if (!viewable(x, *w)) return ms_since(t0);
      if (samples.size() < 2) return std::nullopt;
      if (o.trace) {
        std::fprintf(stderr, "paint_probe: %s pictures at", k.name.c_str());
        for (const auto& s : samples) std::fprintf(stderr, " %.2f", s.ms);
        std::fprintf(stderr, "\n");
      }
      k.shows = true;
      return samples.back().ms;
    }
    while (!viewable(x, *w) && ms_since(t0) < o.timeout) usleep(200);
    const double mapped = ms_since(t0);
    const auto samples = follow(x, *w, t0, o.settle, o.timeout);
    if (samples.empty()) return std::nullopt;
    k.shows = true;
    k.mapped.push_back(mapped);
    k.first.push_back(samples.front().ms);
    k.pictures.push_back(static_cast<double>(samples.size()));
    if (o.trace) {
      std::fprintf(stderr, "paint_probe: %s mapped %.2f, pictures at", k.name.c_str(), mapped);
      for (const auto& s : samples) std::fprintf(stderr, " %.2f", s.ms);
      std::fprintf(stderr, "\n");
    }
    return samples.back().ms;
  };

  // Before the first key the window holds still for at least 2 s: a start
  // goes on after its first settled picture (the board's scroll bar fades a
  // second later, and a key that comes too soon after the start is lost).
  constexpr double kFirstQuietMs = 2000;
  ready_for_key(x, *w, std::max(o.settle, kFirstQuietMs), o.timeout);
  constexpr int kPresses = 3;
  int failures = 0;
  for (int round = 0; round < o.rounds; ++round) {
    for (auto& k : ks) {
      std::optional<double> ms;
      for (int attempt = 1; attempt <= kPresses && !ms; ++attempt) {
        if (!ready_for_key(x, *w, o.settle, o.timeout)) {
          std::fprintf(stderr, "paint_probe: the window did not take the focus for %s\n",
                       k.name.c_str());
        }
        ms = measure(k);
        if (!ms && attempt < kPresses) {
          std::fprintf(stderr, "paint_probe: %s changed nothing on the screen; pressing it again\n",
                       k.name.c_str());
        }
      }
      if (ms) {
        k.ms.push_back(*ms);
      } else {
        ++failures;
        const bool running = ::kill(static_cast<pid_t>(o.pid), 0) == 0;
        std::fprintf(stderr, "paint_probe: %s changed nothing on the screen in %d presses (%s)\n",
                     k.name.c_str(), kPresses,
                     running ? "the program is running" : "the program has ended");
      }
      usleep(static_cast<useconds_t>(o.pause * 1000));
    }
  }
  auto list = [](const char* name, const std::vector<double>& xs) {
    std::printf(", \"%s\": [", name);
    for (size_t j = 0; j < xs.size(); ++j) std::printf("%s%.2f", j == 0 ? "" : ", ", xs[j]);
    std::printf("]");
  };
  std::printf("[");
  for (size_t i = 0; i < ks.size(); ++i) {
    std::printf("%s{\"key\": \"%s\", \"shows\": %s", i == 0 ? "" : ", ", ks[i].name.c_str(),
                ks[i].shows ? "true" : "false");
    list("ms", ks[i].ms);
    list("mapped", ks[i].mapped);
    list("first", ks[i].first);
    list("pictures", ks[i].pictures);
    std::printf("}");
  }
  std::printf("]\n");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGCHLD, SIG_DFL);
  if (argc < 2) die("usage: paint_probe launch|keys ...");
  const std::string cmd = argv[1];
  const Opts o = parse(argc, argv, 2);
  if (cmd == "launch") return launch(o);
  if (cmd == "keys") return keys(o);
  die("unknown command " + cmd);
}
