// The X11 CLIPBOARD selection, read away from the main loop: every read runs
// on a thread of its own with its own X connection, which asks the owner,
// checks the size it declares before taking anything in, takes transfers
// that come in pieces (INCR) piece by piece, and notices an owner that goes
// away or stops sending. Answers come back on the main loop.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "internal.hpp"
#include "picture_decoder.hpp"
#include "shell/log.hpp"

namespace shell::gtk {
namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting read looks at its stop flag and at the owner.
constexpr int kPollMs = 50;
constexpr auto kOwnerCheck = std::chrono::milliseconds(200);
// A picture read shows no progress for this long, then now and then.
constexpr auto kProgressDelay = std::chrono::milliseconds(300);
constexpr auto kProgressEvery = std::chrono::milliseconds(200);
// The most bytes of a picture's file taken (an uncompressed bitmap at the
// largest size taken is about this big).
constexpr uint64_t kPictureFileSlack = 1024 * 1024;

struct DisplayClose {
  void operator()(Display* d) const {
    if (d != nullptr) XCloseDisplay(d);
  }
};

struct XFreeData {
  void operator()(unsigned char* p) const {
    if (p != nullptr) XFree(p);
  }
};

// Gets each piece as it comes, with the bytes received so far and the total
// declared (0: none); false stops the read.
using Sink = std::function<bool(std::string_view piece, uint64_t received, uint64_t total)>;

struct Transfer {
  bool owned = true;  // false: nobody holds the clipboard
  ClipboardMiss miss = ClipboardMiss::none;
  uint64_t size = 0;  // declared, or received so far
  int format = 8;     // bits per item
  std::string bytes;  // what came, unless a sink took it
};

// One read of the CLIPBOARD selection in one format, on the calling thread.
class SelectionRead {
 public:
  SelectionRead(const std::string& display_name, const std::atomic<bool>& stop)
      : display_(XOpenDisplay(display_name.c_str())), stop_(stop) {}

  Transfer read(const std::string& target, uint64_t max_bytes, ClipboardTimes times,
                const Sink& sink) {
    Transfer t;
    Display* d = display_.get();
    if (d == nullptr) {
      t.miss = ClipboardMiss::unreadable;
      return t;
    }
    clipboard_ = XInternAtom(d, "CLIPBOARD", False);
    property_ = XInternAtom(d, "LMX_CLIPBOARD", False);
    const Atom incr = XInternAtom(d, "INCR", False);
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, window_, PropertyChangeMask);
    owner_ = XGetSelectionOwner(d, clipboard_);
    if (owner_ == None) {
      t.owned = false;
      return t;
    }
    XConvertSelection(d, clipboard_, XInternAtom(d, target.c_str(), False), property_, window_,
                      CurrentTime);
    XFlush(d);

    XEvent ev{};
    t.miss = wait_for(SelectionNotify, times.answer_ms, ev);
    if (t.miss != ClipboardMiss::none) return t;
    if (ev.xselection.property == None) {
      t.miss = owner_present() ? ClipboardMiss::not_given : ClipboardMiss::owner_gone;
      return t;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(d, window_, property_, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &raw) != Success) {
      t.miss = ClipboardMiss::unreadable;
      return t;
    }
    std::unique_ptr<unsigned char, XFreeData> first(raw);
    if (type != incr) {
      const uint64_t size = count * static_cast<uint64_t>(format / 8) + after;
      t.size = size;
      if (size > max_bytes) {
        XDeleteProperty(d, window_, property_);
        XFlush(d);
        t.miss = ClipboardMiss::too_large;
        return t;
      }
      if (!take_property(t, sink, size)) return t;
      return t;
    }
    // In pieces: the owner declares at least how much comes.
    const uint64_t declared = count > 0 && format == 32
                                  ? static_cast<uint64_t>(*reinterpret_cast<long*>(first.get()))
                                  : 0;
    t.size = declared;
    if (declared > max_bytes) {
      t.miss = ClipboardMiss::too_large;
      return t;
    }
    XDeleteProperty(d, window_, property_);
    XFlush(d);
    uint64_t received = 0;
    for (;;) {
      t.miss = wait_for(PropertyNotify, times.stall_ms, ev);
      if (t.miss != ClipboardMiss::none) {
        if (t.miss == ClipboardMiss::no_answer) t.miss = ClipboardMiss::stalled;
        t.size = std::max(declared, received);
        return t;
      }
      const size_t before = t.bytes.size();
      uint64_t piece_size = 0;
      if (!read_piece(t, piece_size)) return t;
      if (piece_size == 0) break;  // the end
      received += piece_size;
      if (received > max_bytes) {
        t.miss = ClipboardMiss::too_large;
        t.size = received;
        t.bytes.clear();
        return t;
      }
      if (sink) {
        const std::string piece = t.bytes.substr(before);
        t.bytes.resize(before);
        if (!sink(piece, received, declared)) return t;
      }
    }
    t.size = received;
    return t;
  }

  // Which of `known` a TARGETS answer names. Atoms are compared, not
  // named: asking the server to name an atom the owner made up would be an
  // X error.
  std::vector<std::string> known_formats(const Transfer& t, const std::vector<std::string>& known) {
    std::vector<std::string> found;
    if (display_ == nullptr || t.format != 32) return found;
    std::vector<Atom> offered(t.bytes.size() / sizeof(long));
    for (size_t i = 0; i < offered.size(); ++i) {
      long value = 0;
      std::memcpy(&value, t.bytes.data() + i * sizeof(long), sizeof(long));
      offered[i] = static_cast<Atom>(value);
    }
    for (const auto& name : known) {
      const Atom a = XInternAtom(display_.get(), name.c_str(), True);
      if (a != None && std::find(offered.begin(), offered.end(), a) != offered.end()) {
        found.push_back(name);
      }
    }
    return found;
  }

 private:
  [[nodiscard]] bool owner_present() const {
    return XGetSelectionOwner(display_.get(), clipboard_) == owner_;
  }

  // Waits for the owner's answer (SelectionNotify) or the next piece
  // (a new value of our property), looking at the owner now and then.
  ClipboardMiss wait_for(int type, unsigned limit_ms, XEvent& ev) {
    Display* d = display_.get();
    const auto deadline = Clock::now() + std::chrono::milliseconds(limit_ms);
    auto next_check = Clock::now() + kOwnerCheck;
    for (;;) {
      while (XPending(d) > 0) {
        XNextEvent(d, &ev);
        if (type == SelectionNotify && ev.type == SelectionNotify &&
            ev.xselection.requestor == window_ && ev.xselection.selection == clipboard_) {
          return ClipboardMiss::none;
        }
        if (type == PropertyNotify && ev.type == PropertyNotify && ev.xproperty.window == window_ &&
            ev.xproperty.atom == property_ && ev.xproperty.state == PropertyNewValue) {
          return ClipboardMiss::none;
        }
      }
      if (stop_) return ClipboardMiss::no_answer;
      const auto now = Clock::now();
      if (now >= next_check) {
        if (!owner_present()) return ClipboardMiss::owner_gone;
        next_check = now + kOwnerCheck;
      }
      if (now >= deadline) return ClipboardMiss::no_answer;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(std::min<int64_t>(kPollMs, left + 1)));
    }
  }

  // Appends the property's whole value to `t.bytes` and deletes it (which
  // asks the owner for the next piece); false on an X failure.
  bool read_piece(Transfer& t, uint64_t& piece_size) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    if (XGetWindowProperty(display_.get(), window_, property_, 0, LONG_MAX / 4, True,
                           AnyPropertyType, &type, &format, &count, &after, &raw) != Success) {
      t.miss = ClipboardMiss::unreadable;
      return false;
    }
    std::unique_ptr<unsigned char, XFreeData> data(raw);
    XFlush(display_.get());
    if (format == 0 || count == 0) {
      piece_size = 0;
      return true;
    }
    // Xlib hands 32-bit items over as longs.
    const size_t item = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    t.format = format;
    t.bytes.append(reinterpret_cast<const char*>(data.get()), count * item);
    piece_size = count * static_cast<uint64_t>(format / 8);
    return true;
  }

  // Takes a value that came whole.
  bool take_property(Transfer& t, const Sink& sink, uint64_t size) {
    uint64_t piece = 0;
    if (!read_piece(t, piece)) return false;
    if (sink) {
      const std::string all = std::move(t.bytes);
      t.bytes.clear();
      sink(all, size, size);
    }
    return true;
  }

  std::unique_ptr<Display, DisplayClose> display_;
  const std::atomic<bool>& stop_;
  Atom clipboard_ = None;
  Atom property_ = None;
  Window window_ = None;
  Window owner_ = None;
};

// Sends progress to the main loop: first after a moment, then now and then.
class ProgressPost {
 public:
  explicit ProgressPost(std::function<void(ClipboardProgress)> progress)
      : progress_(std::move(progress)), next_(Clock::now() + kProgressDelay) {}
  void report(ClipboardProgress p, bool always = false) {
    if (!progress_) return;
    const auto now = Clock::now();
    if (now < next_ && !(always && now >= started_ + kProgressDelay)) return;
    next_ = now + kProgressEvery;
    post_to_main([progress = progress_, p] { progress(p); });
  }

 private:
  std::function<void(ClipboardProgress)> progress_;
  Clock::time_point started_ = Clock::now();
  Clock::time_point next_;
};

ClipboardSource::PictureRead read_picture(const std::string& display_name,
                                          const std::atomic<bool>& stop, const std::string& format,
                                          const PictureLimits& limits, ClipboardTimes times,
                                          const ClipboardSource::Keep& keep,
                                          ProgressPost& progress) {
  ClipboardSource::PictureRead out;
  PictureStreamDecoder decoder(format, limits);
  SelectionRead read(display_name, stop);
  Transfer t = read.read(format, limits.max_rgba_bytes + kPictureFileSlack, times,
                         [&](std::string_view piece, uint64_t received, uint64_t total) {
                           progress.report({received, total, false});
                           return decoder.write(piece);
                         });
  if (decoder.over()) {
    out.over = decoder.over();
    return out;
  }
  if (!t.owned) {
    out.miss = ClipboardMiss::owner_gone;
    return out;
  }
  if (t.miss != ClipboardMiss::none) {
    out.miss = t.miss;
    out.size = t.size;
    return out;
  }
  auto rows = decoder.finish();
  if (!rows) {
    out.miss = ClipboardMiss::unreadable;
    return out;
  }
  progress.report({t.size, t.size, true}, true);
  out.kept = keep(std::move(*rows));
  return out;
}

// The picture formats the system's decoders read.
std::vector<std::string> picture_mime_types() {
  std::vector<std::string> readable;
  GSList* formats = gdk_pixbuf_get_formats();
  for (GSList* f = formats; f != nullptr; f = f->next) {
    auto* format = static_cast<GdkPixbufFormat*>(f->data);
    if (gdk_pixbuf_format_is_disabled(format) != FALSE) continue;
    gchar** types = gdk_pixbuf_format_get_mime_types(format);
    for (gchar** t = types; t != nullptr && *t != nullptr; ++t) readable.emplace_back(*t);
    g_strfreev(types);
  }
  g_slist_free(formats);
  return readable;
}

// The formats a read of the clipboard may look for.
std::vector<std::string> known_formats() {
  std::vector<std::string> known{"x-special/gnome-copied-files",
                                 "text/uri-list",
                                 "UTF8_STRING",
                                 "text/plain;charset=utf-8",
                                 "text/plain",
                                 "STRING",
                                 "image/png"};
  for (auto& type : picture_mime_types()) {
    if (std::find(known.begin(), known.end(), type) == known.end())
      known.push_back(std::move(type));
  }
  return known;
}

}  // namespace

GtkClipboardSource::~GtkClipboardSource() {
  stop_ = true;
  for (auto& task : tasks_) task.thread.join();
}

const std::string& GtkClipboardSource::display_name() {
  if (display_name_.empty()) {
    const gchar* name = gdk_display_get_name(gdk_display_get_default());
    display_name_ = name != nullptr ? name : "";
  }
  return display_name_;
}

void GtkClipboardSource::run(std::function<void()> work, const std::function<void()>& failed) {
  // Threads that ended are joined here, on the main thread.
  std::erase_if(tasks_, [](Task& task) {
    if (!*task.ended) return false;
    task.thread.join();
    return true;
  });
  auto ended = std::make_shared<std::atomic<bool>>(false);
  try {
    tasks_.push_back({std::thread([work = std::move(work), ended] {
                        pthread_setname_np(pthread_self(), "clipboard");
                        try {
                          work();
                        } catch (const std::exception& e) {
                          log_err(std::string("clipboard read: ") + e.what());
                        }
                        *ended = true;
                      }),
                      ended});
  } catch (const std::exception& e) {
    log_err(std::string("clipboard read: ") + e.what());
    failed();
  }
}

void GtkClipboardSource::formats(ClipboardTimes times, std::function<void(Offer)> done) {
  auto answer = [done](Offer offer) {
    post_to_main([done, offer = std::move(offer)] { done(offer); });
  };
  run(
      [name = display_name(), times, answer, known = known_formats(), &stop = stop_] {
        SelectionRead read(name, stop);
        const Transfer t = read.read("TARGETS", size_t{1} << 20, times, {});
        Offer offer;
        if (t.owned) {
          offer.miss = t.miss;
          if (t.miss == ClipboardMiss::none) offer.formats = read.known_formats(t, known);
        }
        answer(std::move(offer));
      },
      [answer] {
        answer(Offer{{}, ClipboardMiss::unreadable});
      });
}

void GtkClipboardSource::bytes(const std::string& format, size_t max_bytes, ClipboardTimes times,
                               std::function<void(Bytes)> done) {
  auto answer = [done](Bytes got) { post_to_main([done, got = std::move(got)] { done(got); }); };
  run(
      [name = display_name(), format, max_bytes, times, answer, &stop = stop_] {
        SelectionRead read(name, stop);
        Transfer t = read.read(format, max_bytes, times, {});
        Bytes got;
        got.size = t.size;
        got.miss = t.owned ? t.miss : ClipboardMiss::owner_gone;
        if (got.miss == ClipboardMiss::none) got.bytes = std::move(t.bytes);
        answer(std::move(got));
      },
      [answer] {
        answer(Bytes{std::nullopt, 0, ClipboardMiss::unreadable});
      });
}

// PNG when offered, else the first offered format that a picture decoder of
// the system reads.
std::optional<std::string> GtkClipboardSource::picture_format(
    const std::vector<std::string>& offered) const {
  if (std::find(offered.begin(), offered.end(), "image/png") != offered.end()) return "image/png";
  const auto readable = picture_mime_types();
  for (const auto& name : offered) {
    if (std::find(readable.begin(), readable.end(), name) != readable.end()) return name;
  }
  return std::nullopt;
}

void GtkClipboardSource::picture(const std::string& format, const PictureLimits& limits,
                                 ClipboardTimes times, Keep keep,
                                 std::function<void(ClipboardProgress)> progress,
                                 std::function<void(PictureRead)> done) {
  auto answer = [done](PictureRead read) {
    post_to_main([done, read = std::move(read)] { done(read); });
  };
  run(
      [name = display_name(), format, limits, times, keep = std::move(keep),
       progress = std::move(progress), answer, &stop = stop_] {
        ProgressPost post(progress);
        answer(read_picture(name, stop, format, limits, times, keep, post));
      },
      [answer] {
        answer(PictureRead{ClipboardMiss::unreadable, 0, std::nullopt, std::nullopt});
      });
}

}  // namespace shell::gtk
