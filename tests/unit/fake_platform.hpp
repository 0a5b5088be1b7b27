/*
 * Implements the shell's platform interfaces with objects that note what they were asked in public
 * fields and answer from values a test sets beforehand. Platform owns most of them and hands them
 * out by reference; windows and trays go to the caller, and Platform keeps plain pointers to them.
 * Nothing runs by itself: posted tasks wait for drain(), delayed ones for run_delayed(), and
 * answers that are held back wait until the test gives them. Only the queue of posted tasks is
 * locked, so the other fields belong to the test's own thread.
 */
#pragma once

// In-memory stand-ins for the desktop backend, so the shell and the
// program can be tested without a display.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/platform.hpp"

namespace fake {

// A window made of plain fields. Requests are logged by name and then change the matching field,
// so a test can check both the order of calls and the resulting state, or set a field directly
// without leaving a log entry.
class Window final : public shell::NativeWindow {
 public:
  explicit Window(std::string label) : label_(std::move(label)) {}

  [[nodiscard]] const std::string& label() const override { return label_; }
  [[nodiscard]] std::string title() const override { return title_; }
  void show() override { log("show"), visible = true; }
  void hide() override { log("hide"), visible = false; }
  void minimize() override { log("minimize"), minimized = true; }
  void unminimize() override { log("unminimize"), minimized = false; }
  void maximize() override { log("maximize"), maximized = true; }
  void unmaximize() override { log("unmaximize"), maximized = false; }
  void close() override { log("close"); }
  void set_focus() override { log("set_focus"), focused = true; }
  void center() override { log("center"); }
  // Succeeds even when a failure is waiting; that failure stays for the next request that goes
  // through fail_next().
  shell::Result<void> start_dragging() override {
    return log("start_dragging"), shell::Result<void>();
  }
  [[nodiscard]] bool is_visible() const override { return visible; }
  [[nodiscard]] bool is_minimized() const override { return minimized; }
  [[nodiscard]] bool is_maximized() const override { return maximized; }
  [[nodiscard]] bool is_fullscreen() const override { return fullscreen; }
  [[nodiscard]] bool is_focused() const override { return focused; }
  [[nodiscard]] bool is_decorated() const override { return decorated; }
  [[nodiscard]] bool is_always_on_top() const override { return always_on_top; }
  [[nodiscard]] bool is_resizable() const override { return true; }
  shell::Result<void> set_decorations(bool on) override {
    // A bool turns into 1 or 0 here, so the logged text is "set_decorations 1" or "set_decorations
    // 0".
    log("set_decorations " + std::to_string(on));
    decorated = on;
    return fail_next();
  }
  shell::Result<void> set_always_on_top(bool on) override {
    log("set_always_on_top " + std::to_string(on));
    // The request is logged first, and the flag changes only on success, so after a refused
    // request the log has the call while the state is still the old one.
    auto r = fail_next();
    if (r) always_on_top = on;
    return r;
  }
  shell::Result<void> set_skip_taskbar(bool on) override {
    log("set_skip_taskbar " + std::to_string(on));
    return fail_next();
  }
  shell::Result<void> set_ignore_cursor_events(bool on) override {
    log("set_ignore_cursor_events " + std::to_string(on));
    return fail_next();
  }
  shell::Result<void> set_size(double w, double h) override {
    // Doubles are written with six decimals, so a request for 540 by 960 is logged as "set_size
    // 540.000000x960.000000".
    log("set_size " + std::to_string(w) + "x" + std::to_string(h));
    auto r = fail_next();
    if (r) {
      // The request is in logical units and the stored size in physical pixels, with the fraction
      // cut off: a width of 101 at scale 1.5 gives 151.5 and is stored as 151.
      size = {static_cast<uint32_t>(w * scale), static_cast<uint32_t>(h * scale)};
    }
    return r;
  }
  shell::Result<void> set_position(shell::Point p) override {
    log("set_position " + std::to_string(p.x) + "," + std::to_string(p.y));
    auto r = fail_next();
    if (r) position = p;
    return r;
  }
  // Inner and outer size are the same value, since this window has no frame around its content.
  [[nodiscard]] shell::Result<shell::Size> inner_size() const override { return size; }
  [[nodiscard]] shell::Result<shell::Size> outer_size() const override { return size; }
  [[nodiscard]] shell::Result<shell::Point> inner_position() const override { return position; }
  [[nodiscard]] shell::Result<shell::Point> outer_position() const override {
    // Only the outer position can be made to fail; the inner one still reads normally.
    if (!fail_position.empty()) return shell::err(fail_position);
    return position;
  }
  [[nodiscard]] double scale_factor() const override { return scale; }
  [[nodiscard]] std::optional<shell::Monitor> current_monitor() const override { return monitor; }
  [[nodiscard]] shell::WindowGeometry geometry() const override { return geometry_; }
  // Geometry is kept apart from the other fields: applying it does not change position, size or
  // the maximized flag.
  void apply_geometry(const shell::WindowGeometry& g) override {
    log("apply_geometry");
    geometry_ = g;
  }
  void deliver_event(const std::string& name, const std::string& payload_json) override {
    // The payload is kept as the JSON text that was delivered, so tests parse it or compare it as
    // text.
    events.emplace_back(name, payload_json);
    timeline.push_back("event " + name + " " + payload_json);
  }
  // Answers at once, as the engine does once its release is over.
  void release_page_memory(std::function<void()> done) override {
    ++memory_releases;
    timeline.emplace_back("release_page_memory");
    // Runs before this method returns, so the caller must be ready for the answer while it is
    // still making the request. An empty callback is allowed.
    if (done) done();
  }

  // Makes the next window request fail with `text`.
  void fail_next_request(std::string text) { next_error_ = std::move(text); }

  std::string title_ = "window";
  int memory_releases = 0;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool fullscreen = false;
  bool focused = false;
  bool decorated = true;
  bool always_on_top = false;
  double scale = 1.0;
  shell::Point position{};
  shell::Size size{540, 960};
  std::optional<shell::Monitor> monitor;
  std::string fail_position;  // when set, the outer position cannot be read
  shell::WindowGeometry geometry_{};
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, std::string>> events;
  // Requests and delivered events together, in order ("show",
  // "event window-visible null").
  std::vector<std::string> timeline;

 private:
  void log(const std::string& call) {
    calls.push_back(call);
    timeline.push_back(call);
  }
  // Fails once and then forgets the text, so the request after it succeeds again. An empty text
  // means that no failure is waiting.
  shell::Result<void> fail_next() {
    if (next_error_.empty()) return {};
    // The error is built before the text is cleared, since it takes its message from there.
    auto e = shell::err(next_error_);
    next_error_.clear();
    return e;
  }
  std::string label_;
  std::string next_error_;
};

// Message, open and save answer before they return, with the values set below, unless messages are
// deferred. A choice always waits for answer_choice(), and a notice stays open until its returned
// function is called.
class Dialogs final : public shell::Dialogs {
 public:
  void message(shell::NativeWindow* /*parent*/, const shell::MessageDialogOptions& o,
               std::function<void(bool)> done) override {
    messages.push_back(o);
    if (defer_messages) {
      pending_messages.push_back(std::move(done));
      return;
    }
    done(answer_ok);
  }
  void open(shell::NativeWindow* /*parent*/, const shell::FileDialogOptions& o,
            std::function<void(std::optional<std::vector<std::string>>)> done) override {
    opens.push_back(o);
    done(open_answer);
  }
  void save(shell::NativeWindow* /*parent*/, const shell::FileDialogOptions& o,
            std::function<void(std::optional<std::string>)> done) override {
    saves.push_back(o);
    done(save_answer);
  }
  void choose(shell::NativeWindow* /*parent*/, const shell::MessageDialogOptions& o,
              const std::vector<std::string>& buttons, std::function<void(size_t)> done) override {
    // Choices are noted in the same list as plain messages, so a count of `messages` covers both
    // kinds.
    messages.push_back(o);
    choices.push_back(buttons);
    pending_choices.push_back(std::move(done));
  }
  std::function<void()> notice(shell::NativeWindow* /*parent*/,
                               const shell::MessageDialogOptions& o) override {
    notices.push_back(o);
    ++notices_shown;
    // The returned function lowers the number of open notices, while `notices` keeps the record of
    // what was shown. It points back at this object and must not outlive it.
    return [this] { --notices_shown; };
  }
  // Gives the oldest waiting choice its answer.
  void answer_choice(size_t chosen) {
    // At least one choice must be waiting. The callback is taken off the list before it runs, so
    // it may ask the next question without disturbing the list.
    auto done = std::move(pending_choices.front());
    pending_choices.erase(pending_choices.begin());
    done(chosen);
  }
  std::vector<std::vector<std::string>> choices;
  std::vector<std::function<void(size_t)>> pending_choices;
  std::vector<shell::MessageDialogOptions> notices;
  int notices_shown = 0;
  bool answer_ok = true;
  // When set, message answers wait in `pending_messages` until the test
  // gives them.
  bool defer_messages = false;
  std::vector<std::function<void(bool)>> pending_messages;
  std::optional<std::vector<std::string>> open_answer;
  std::optional<std::string> save_answer;
  std::vector<shell::MessageDialogOptions> messages;
  std::vector<shell::FileDialogOptions> opens;
  std::vector<shell::FileDialogOptions> saves;
};

// Keeps the granted hotkeys in a list and lets a test play the desktop: granting or refusing a
// grab, pressing a key, or reporting a changed status.
class Hotkeys final : public shell::HotkeyBackend {
 public:
  shell::Result<void> grab(const shell::Hotkey& h) override {
    // The refusal stays in force until the test clears the text, and a refused hotkey is not added
    // to the list.
    if (!fail_grab.empty()) return shell::err(fail_grab);
    grabbed.push_back(h);
    return {};
  }
  // With `defer`, a grab waits in `pending` until answer() (a desktop
  // portal that asks the user first).
  void grab_async(const shell::Hotkey& h, const std::string& description,
                  std::function<void(shell::Result<void>)> done) override {
    // Noted before the outcome is known, so refused and waiting grabs leave their description too.
    descriptions.push_back(description);
    if (!defer) {
      done(grab(h));
      return;
    }
    pending.emplace_back(h, std::move(done));
  }
  // Answers the oldest waiting grab: granted, or refused with `refusal`.
  void answer(const std::string& refusal = {}) {
    // Needs a waiting grab. The entry leaves the queue and a granted hotkey is listed before the
    // callback runs, so the callback sees the final state and may start another grab. The answer
    // depends on `refusal` alone, not on `fail_grab`.
    auto [h, done] = std::move(pending.front());
    pending.pop_front();
    if (refusal.empty()) grabbed.push_back(h);
    done(refusal.empty() ? shell::Result<void>{} : shell::err(refusal));
  }
  // Removes every equal entry, so one ungrab is enough even after the same hotkey was grabbed
  // twice.
  void ungrab(const shell::Hotkey& h) override { std::erase(grabbed, h); }
  void set_handler(std::function<void(const shell::Hotkey&, shell::HotkeyState)> h) override {
    handler = std::move(h);
  }
  [[nodiscard]] shell::HotkeyStatus status() const override { return current; }
  void set_status_handler(std::function<void()> changed) override {
    // Changing `current` does not call this; a test sets the status and then calls the handler
    // itself.
    status_changed = std::move(changed);
  }
  // The handler must be set first, as calling an empty std::function throws. The hotkey need not
  // be in `grabbed`, so a test that cares has to check the list itself.
  void press(const shell::Hotkey& h) { handler(h, shell::HotkeyState::Pressed); }
  void release(const shell::Hotkey& h) { handler(h, shell::HotkeyState::Released); }
  std::vector<shell::Hotkey> grabbed;
  std::string fail_grab;
  bool defer = false;
  std::deque<std::pair<shell::Hotkey, std::function<void(shell::Result<void>)>>> pending;
  std::vector<std::string> descriptions;
  shell::HotkeyStatus current;
  std::function<void()> status_changed;
  std::function<void(const shell::Hotkey&, shell::HotkeyState)> handler;
};

class Tray final : public shell::TrayIcon {
 public:
  void set_item_text(const std::string& id, const std::string& text) override {
    texts[id] = text;
    // Counts repeated sets of the same text too, which the map cannot show because it keeps only
    // the last text of an item.
    ++text_sets;
  }
  void set_tooltip(const std::string& text) override { tooltip = text; }
  std::map<std::string, std::string> texts;
  int text_sets = 0;
  std::string tooltip;
};

// Records what would have been opened; `fail` makes every request fail
// with that text.
class Opener final : public shell::Opener {
 public:
  shell::Result<void> open_url(const std::string& url) override { return record("url " + url); }
  shell::Result<void> open_path(const std::string& path) override { return record("path " + path); }
  shell::Result<void> open_in_text_editor(const std::string& path) override {
    return record("editor " + path);
  }
  std::optional<std::string> text_editor_entry() override { return editor_entry; }
  void reveal(const std::vector<std::string>& paths,
              std::function<void(shell::Result<void>)> done) override {
    // The paths are joined with single spaces into one entry: two paths /a and /b give "reveal /a
    // /b".
    std::string line = "reveal";
    for (const auto& p : paths) line += " " + p;
    done(record(line));
  }
  std::vector<std::string> calls;  // "url ...", "path ...", "editor ...", "reveal ..."
  std::string fail;
  std::optional<std::string> editor_entry;

 private:
  shell::Result<void> record(std::string call) {
    // Noted before the failure check, so a failed request is in the list as well. The failure
    // lasts until `fail` is cleared.
    calls.push_back(std::move(call));
    if (!fail.empty()) return shell::err(fail);
    return {};
  }
};

// Icons by path; a path without one fails.
class FileIcons final : public shell::FileIcons {
 public:
  shell::Result<shell::RgbaPixels> icon(const std::string& path, uint32_t size) override {
    // The size is only noted. The lookup goes by path, so the same pixels come back whatever size
    // was asked for.
    requests.emplace_back(path, size);
    auto it = icons.find(path);
    if (it == icons.end()) return shell::err("no icon for " + path);
    return it->second;
  }
  std::map<std::string, shell::RgbaPixels> icons;
  std::vector<std::pair<std::string, uint32_t>> requests;
};

class ClipboardWriter final : public shell::ClipboardWriter {
 public:
  shell::Result<void> set_file_uris(const std::vector<std::string>& uris) override {
    // A failed write leaves no entry, so `file_uris` holds successful writes only.
    if (!fail.empty()) return shell::err(fail);
    file_uris.push_back(uris);
    return {};
  }
  std::vector<std::vector<std::string>> file_uris;  // one list per write
  std::string fail;
};

// A clipboard with set content. Answers at once, unless `hold` is set: then
// every answer waits in `held` until the test gives it (or never does). A
// picture is offered as "image/png"; `misses` make reads of a format (""
// for the formats themselves) end with nothing, as a real owner can.
class ClipboardSource final : public shell::ClipboardSource {
 public:
  void formats(shell::ClipboardTimes times, std::function<void(Offer)> done) override {
    // The time is noted when the read is asked for, not when it is answered, so held reads and
    // misses count as well.
    asked_times.push_back(times.answer_ms);
    Offer offer;
    if (auto m = misses.find(""); m != misses.end()) {
      offer.miss = m->second;
    } else {
      // The map is sorted by key, so formats are listed alphabetically whatever order the test
      // added them in, with the picture's format after them.
      for (const auto& [format, bytes] : offers) offer.formats.push_back(format);
      if (offered_picture) offer.formats.emplace_back("image/png");
    }
    // The answer is already made up and travels as a copy, so changing `offers` while it is held
    // does not alter it.
    answer([done = std::move(done), offer] { done(offer); });
  }
  void bytes(const std::string& format, size_t max_bytes, shell::ClipboardTimes times,
             std::function<void(Bytes)> done) override {
    asked_times.push_back(times.answer_ms);
    Bytes got;
    // A set miss wins over an offer of the same format, so a test can list a format and still have
    // its read fail.
    if (auto m = misses.find(format); m != misses.end()) {
      got.miss = m->second;
    } else if (auto it = offers.find(format); it != offers.end()) {
      got.size = it->second.size();
      // The bound is inclusive. Ten bytes pass with a limit of 10; with a limit of 9 the answer is
      // too_large, but the size of 10 is still told.
      if (got.size <= max_bytes) {
        got.bytes = it->second;
      } else {
        got.miss = shell::ClipboardMiss::too_large;
      }
    } else {
      got.miss = shell::ClipboardMiss::not_given;
    }
    answer([done = std::move(done), got] { done(got); });
  }
  [[nodiscard]] std::optional<std::string> picture_format(
      const std::vector<std::string>& offered) const override {
    for (const auto& f : offered) {
      if (f == "image/png") return f;
    }
    return std::nullopt;
  }
  // A picture over `limits` comes back as its size only, as a decoder that
  // reads the header first gives it; `keep` runs on it as the answer is
  // given.
  void picture(const std::string& format, const shell::PictureLimits& limits,
               shell::ClipboardTimes times, Keep keep,
               std::function<void(shell::ClipboardProgress)> progress,
               std::function<void(PictureRead)> done) override {
    asked_times.push_back(times.answer_ms);
    // Unlike the two reads above, the fields are looked at when the answer is given, so a held
    // picture read sees what the test has set by then. The task refers to this object, which must
    // still exist at that time.
    answer([this, format, limits, keep = std::move(keep), progress = std::move(progress),
            done = std::move(done)] {
      PictureRead read;
      if (auto m = misses.find(format); m != misses.end()) {
        read.miss = m->second;
        // A failed read still tells the file's size, so a caller can report how large the picture
        // was.
        read.size = picture_file_size;
      } else if (!offered_picture) {
        read.miss = shell::ClipboardMiss::not_given;
      } else if (!limits.fits(offered_picture->width, offered_picture->height)) {
        read.over = shell::OversizedPicture{offered_picture->width, offered_picture->height};
      } else {
        // Reported at most once, just before `keep`, and not at all for a missed or oversized
        // picture. The callback may be empty.
        if (progress) progress({picture_file_size, picture_file_size, true});
        read.kept = keep(*offered_picture);
      }
      done(std::move(read));
    });
  }
  // Gives the held answers, in order.
  void release() {
    // The list is emptied before the answers run. If one of them asks again while `hold` is set,
    // the new answer waits for the next release instead of growing the list being walked.
    auto tasks = std::move(held);
    held.clear();
    for (auto& t : tasks) t();
  }

  std::map<std::string, std::string> offers;  // format -> bytes
  std::optional<shell::PixelRows> offered_picture;
  uint64_t picture_file_size = 0;
  std::map<std::string, shell::ClipboardMiss> misses;
  std::vector<unsigned> asked_times;  // the answer time of each read, in order
  bool hold = false;
  std::vector<std::function<void()>> held;

 private:
  void answer(std::function<void()> task) {
    if (hold) {
      held.push_back(std::move(task));
    } else {
      task();
    }
  }
};

// One moment of the screen as the fake sampler reports it.
struct SamplerFrame {
  std::optional<shell::Point> cursor = shell::Point{100, 100};  // none: the read fails
  bool left = false;
  bool right = false;
  bool escape = false;
  std::optional<shell::Rgb> color = shell::Rgb{};  // under the cursor; none: unreadable
  // Presses since the previous frame, reported only while the pointer is held.
  std::vector<shell::ScreenSampler::Press> presses;
  bool pointer_free = true;  // false: another client holds the pointer
};

// A scripted screen: each wait of the pick loop moves to the next frame.
// Past the last frame Escape is held, so a loop that outruns its script
// ends instead of spinning.
struct SamplerScript {
  std::vector<SamplerFrame> frames;
  // Index 0 is the screen before the first wait; after n waits the frame is number n.
  size_t at = 0;
  std::vector<std::chrono::milliseconds> waits;
  std::vector<shell::Point> pixel_reads;
  bool grabbed = false;
  int grabs = 0;     // successful grabs
  int releases = 0;  // releases of a held pointer

  void wait(std::chrono::milliseconds ms) {
    // Notes the length and moves on without sleeping, so long scripts run at once and tests can
    // still check the waiting times.
    waits.push_back(ms);
    ++at;
  }
  [[nodiscard]] bool done() const { return at >= frames.size(); }
  [[nodiscard]] const SamplerFrame& frame() const {
    // Static because frame() returns a reference. It has no cursor and no colour, and an empty
    // script reports it from the start.
    static const SamplerFrame kEscape{std::nullopt, false, false, true, std::nullopt, {}, true};
    return done() ? kEscape : frames[at];
  }
};

// Reads the current frame of a script it shares with the test, so the counts and pixel reads can
// still be checked after the program has destroyed the sampler.
class ScreenSampler final : public shell::ScreenSampler {
 public:
  explicit ScreenSampler(std::shared_ptr<SamplerScript> script) : script_(std::move(script)) {}
  std::optional<shell::Point> cursor_position() override { return script_->frame().cursor; }
  bool left_button_down() override { return script_->frame().left; }
  bool right_button_down() override { return script_->frame().right; }
  bool escape_down() override { return script_->frame().escape; }
  std::optional<shell::Rgb> pixel(shell::Point at) override {
    // Only the position is noted; the colour is the frame's, whichever point is asked for.
    script_->pixel_reads.push_back(at);
    return script_->frame().color;
  }
  bool grab_pointer() override {
    // A second grab while the pointer is held succeeds without being counted, and it does not look
    // at `pointer_free` again.
    if (script_->grabbed) return true;
    if (!script_->frame().pointer_free) return false;
    script_->grabbed = true;
    ++script_->grabs;
    return true;
  }
  void release_pointer() override {
    // Releasing a pointer that is not held does nothing, so `releases` equals `grabs` exactly when
    // every grab was given back.
    if (!script_->grabbed) return;
    script_->grabbed = false;
    ++script_->releases;
  }
  std::vector<Press> take_presses() override {
    if (!script_->grabbed) return {};
    return script_->frame().presses;
  }

 private:
  std::shared_ptr<SamplerScript> script_;
};

// The desktop's own colour picker: each pick waits until the test answers.
class DesktopPicker final : public shell::DesktopColorPicker {
 public:
  void pick(std::function<void(shell::DesktopPick)> done) override {
    waiting.push_back(std::move(done));
  }
  std::vector<std::function<void(shell::DesktopPick)>> waiting;
};

// The desktop as the app sees it. It must outlive the app's use of the objects it returns by
// reference, and tests reach into its fields to set answers and read what was asked.
class Platform final : public shell::Platform {
 public:
  std::unique_ptr<shell::NativeWindow> create_window(const shell::WindowConfig& config,
                                                     const shell::AppConfig& /*app*/,
                                                     shell::WindowHost& /*host*/) override {
    auto w = std::make_unique<Window>(config.label);
    w->title_ = config.title;
    w->visible = config.visible;
    // The caller owns the window; this pointer is valid only as long as the caller keeps it.
    created.push_back(w.get());
    return w;
  }
  int run(std::function<void()> on_ready) override {
    // There is no real loop: the start-up callback runs, then the posted tasks until none is left,
    // and the method returns. Delayed tasks are not run.
    on_ready();
    drain();
    return exit_code;
  }
  void quit(int code) override {
    // Only notes the request. A running drain() goes on to the end of its queue, and run() then
    // returns this code.
    exit_code = code;
    quit_called = true;
  }
  // Thread-safe, as the real one: worker threads post here.
  void post(std::function<void()> fn) override {
    const std::lock_guard lock(post_mutex);
    posted.push_back(std::move(fn));
    // Never goes down when tasks run, so a test can compare two readings to see whether a worker
    // has posted in between.
    ++posted_total;
  }
  [[nodiscard]] size_t posted_so_far() {
    const std::lock_guard lock(post_mutex);
    return posted_total;
  }
  void post_delayed(unsigned ms, std::function<void()> fn) override {
    // Takes no lock, unlike post(). The delay is kept for tests to check and plays no part in when
    // the task runs.
    delayed.emplace_back(ms, std::move(fn));
  }
  // Runs every posted task (and the tasks they post).
  void drain() {
    while (true) {
      std::function<void()> fn;
      {
        // Held only while a task is taken from the queue. Running the task under the lock would
        // block forever as soon as it posted another, because std::mutex cannot be locked twice by
        // one thread.
        const std::lock_guard lock(post_mutex);
        if (posted.empty()) return;
        fn = std::move(posted.front());
        posted.pop_front();
      }
      fn();
    }
  }
  void run_delayed() {
    // Taken out first, so a task that schedules itself again waits for the next call. A repeating
    // timer thus advances one step per call.
    auto tasks = std::move(delayed);
    delayed.clear();
    for (auto& [ms, fn] : tasks) fn();
  }
  std::vector<shell::Monitor> monitors() override { return monitor_list; }
  std::optional<shell::Monitor> primary_monitor() override {
    if (monitor_list.empty()) return std::nullopt;
    return monitor_list.front();
  }
  std::optional<shell::Point> cursor_position() override { return cursor; }
  shell::Dialogs& dialogs() override { return dialog_fake; }
  shell::HotkeyBackend& hotkeys() override { return hotkey_fake; }
  shell::Result<std::unique_ptr<shell::TrayIcon>> create_tray(const shell::TrayOptions& o,
                                                              shell::TrayCallbacks cb) override {
    // A refusal leaves the options, callbacks and tray pointer as they were.
    if (!fail_tray.empty()) return shell::err(fail_tray);
    tray_options = o;
    tray_callbacks = std::move(cb);
    auto t = std::make_unique<Tray>();
    // The caller becomes the owner, so this pointer must not be used once the app has dropped its
    // tray.
    tray = t.get();
    return std::unique_ptr<shell::TrayIcon>(std::move(t));
  }
  std::optional<int32_t> foreground_process_id() override {
    // Lets a test check how often the program asks, for instance that it does not ask when it has
    // no need to.
    ++foreground_queries;
    return foreground_pid;
  }
  std::vector<shell::DesktopWindow> top_level_windows() override { return desktop_windows; }
  void popup_menu(shell::NativeWindow* /*window*/, const std::vector<shell::MenuEntry>& entries,
                  std::function<void(std::optional<std::string>)> done) override {
    popped_menus.push_back(entries);
    // Answers before the method returns; with no choice set the callback gets an empty optional.
    done(menu_choice);
  }
  shell::Opener& opener() override { return opener_fake; }
  shell::FileIcons& file_icons() override { return icons_fake; }
  shell::ClipboardWriter& clipboard_writer() override { return clipboard_fake; }
  shell::ClipboardReader& clipboard_reader() override { return clipboard_reader_; }
  std::filesystem::path trash_folder() override { return trash; }
  shell::Result<std::unique_ptr<shell::ScreenSampler>> open_screen_sampler() override {
    if (!sampler_script) return shell::err("no screen to sample");
    // Each sampler opened shares the one script and its position, so a second one goes on at the
    // frame where the first stopped.
    return std::unique_ptr<shell::ScreenSampler>(std::make_unique<ScreenSampler>(sampler_script));
  }
  shell::DesktopColorPicker* desktop_color_picker() override {
    return desktop_picker_on ? &desktop_picker : nullptr;
  }
  DesktopPicker desktop_picker;
  bool desktop_picker_on = false;  // a Wayland session's picker
  void watch_session_end(const shell::SessionEndHandlers& handlers) override {
    // Kept so that a test can call the handlers itself and play the end of a session.
    session_end = handlers;
  }
  bool hold_session_end(const std::string& reason) override {
    // A refused hold leaves `held_for` as it was, so the field shows only reasons that were
    // accepted.
    if (!session_monitor) return false;
    held_for = reason;
    return true;
  }
  void release_session_end() override { held_for.reset(); }
  shell::SessionEndHandlers session_end;
  bool session_monitor = true;          // the desktop takes a hold
  std::optional<std::string> held_for;  // the reason the session's end is held for
  shell::Result<void> start_file_drag(shell::NativeWindow& window, const shell::FileDrag& drag,
                                      std::function<void(shell::DragResult)> done) override {
    // The callback is dropped without being called, so the returned error is the only answer to a
    // refused drag.
    if (!fail_drag.empty()) return shell::err(fail_drag);
    // The window is noted by label, which stays readable even after the window is gone.
    drags.push_back({window.label(), drag, std::move(done)});
    return {};
  }
  struct StartedDrag {
    std::string window;
    shell::FileDrag drag;
    std::function<void(shell::DragResult)> done;  // ends the drag
  };
  std::vector<StartedDrag> drags;
  std::string fail_drag;  // when set, no drag starts
  // Set it to give the program a screen to sample; without it opening a
  // sampler fails.
  std::shared_ptr<SamplerScript> sampler_script;
  Opener opener_fake;
  FileIcons icons_fake;
  ClipboardWriter clipboard_fake;
  ClipboardSource clipboard_source;
  std::filesystem::path trash;  // the trash folder the program is given

  std::vector<std::vector<shell::MenuEntry>> popped_menus;
  std::optional<std::string> menu_choice;

  std::vector<Window*> created;
  std::deque<std::function<void()>> posted;
  std::mutex post_mutex;
  size_t posted_total = 0;
  std::vector<std::pair<unsigned, std::function<void()>>> delayed;
  // One monitor of 1920 by 1080 at the origin with scale 1. The first entry is the primary one,
  // and an empty list stands for a desktop without any.
  std::vector<shell::Monitor> monitor_list{{"DUMMY0", {{0, 0}, {1920, 1080}}, 1.0}};
  std::optional<shell::Point> cursor = shell::Point{100, 100};
  Dialogs dialog_fake;
  Hotkeys hotkey_fake;
  std::string fail_tray;
  std::optional<shell::TrayOptions> tray_options;
  shell::TrayCallbacks tray_callbacks;
  Tray* tray = nullptr;
  std::optional<int32_t> foreground_pid;
  int foreground_queries = 0;
  std::vector<shell::DesktopWindow> desktop_windows;  // topmost first
  int exit_code = 0;
  bool quit_called = false;

 private:
  // The shell's own reader over the fake source. It is built from `clipboard_source`, so it has to
  // be declared after it: members are constructed in order of declaration and destroyed in
  // reverse.
  shell::ClipboardReader clipboard_reader_{clipboard_source};
};

}  // namespace fake
