/*
 * Checks what pressing and releasing the global shortcut does to the main window. A table of rows
 * sets the window state, the process in front, the cursor and the settings, and each row runs on a
 * fresh application whose timeline must match exactly. A flag kept between calls ties a press to
 * its release: a press that shows the window sets it, and the next release then clears it instead
 * of hiding the window. Process names come from a fixed lookup, so no real process matters.
 */
#include "lib/shortcut_handler.hpp"

#include <gtest/gtest.h>

#include <map>

#include "app_fixture.hpp"
#include "shell/components/store.hpp"

namespace {

using shell::HotkeyState;
using shell::Json;
using shell::Monitor;
using shell::Point;

constexpr auto kPress = HotkeyState::Pressed;
constexpr auto kRelease = HotkeyState::Released;

// The two monitors lie side by side: A covers x from 0 to 1919 and B from 1920 to 3199. The point
// 2000,10 is therefore on B, and 5000,5000 on neither.
const Monitor kA{"A", {{0, 0}, {1920, 1080}}, 1.0};
const Monitor kB{"B", {{1920, 0}, {1280, 1024}}, 1.0};

// This program is process 100 ("lmx"); 200 is "gedit", 300 another "lmx",
// 500 "LMX", 600 a name that is not UTF-8; 400 cannot be read.
lmx::ProcessIdentity identity(bool own_name_known = true) {
  lmx::ProcessIdentity id;
  id.own_pid = 100;
  // Left empty otherwise, which makes the handler judge by the main window's focus instead of by
  // names.
  if (own_name_known) id.own_name = "lmx";
  id.name_of = [](int32_t pid) -> std::optional<std::string> {
    static const std::map<int32_t, std::string> names{
        {100, "lmx"}, {200, "gedit"}, {300, "lmx"}, {500, "LMX"}, {600, "ge\xff\xfe"}};
    auto it = names.find(pid);
    if (it == names.end()) return std::nullopt;
    return it->second;
  };
  return id;
}

// A row names only what differs from the defaults: a shown, unfocused window on monitor A, gedit
// in front, no settings, the cursor on A and a press with the flag clear. An empty `expected`
// means that the timeline must stay empty, and `flag_after` defaults to a cleared flag.
struct Row {
  const char* name;
  bool visible = true;
  bool minimized = false;
  bool focused = false;
  std::optional<int32_t> foreground = 200;
  bool own_name_known = true;
  Json settings = Json::object();
  std::optional<Point> cursor = Point{100, 100};
  std::optional<Monitor> window_monitor = kA;
  HotkeyState event = kPress;
  bool flag_before = false;
  std::vector<std::string> expected;
  bool flag_after = false;
};

// Builds the timeline of a showing: the given entries, then always-on-top and any placement, and
// only then show, so the window appears already in its place and layer. The page hears of it
// before the focus is set.
std::vector<std::string> shown(std::vector<std::string> before, bool on_top = false,
                               std::vector<std::string> placed = {}) {
  before.push_back(on_top ? "set_always_on_top 1" : "set_always_on_top 0");
  for (auto& p : placed) before.push_back(p);
  for (const char* s : {"show", "event window-visible null", "set_focus"}) before.emplace_back(s);
  return before;
}

// The page is told before the window disappears.
const std::vector<std::string> kHidden{"event window-hidden null", "hide"};
const std::string kGedit = "event shortcut-activated \"gedit\"";

std::vector<Row> rows() {
  const Json on_top_mouse{{"alwaysOnTop", true}, {"displayTarget", "mouse"}};
  std::vector<Row> r;
  auto add = [&r](Row row) { r.push_back(std::move(row)); };
  // Hidden or minimized: a press shows, telling the page who was in front.
  add({.name = "hidden, press", .visible = false, .expected = shown({kGedit}), .flag_after = true});
  // Each of the two bytes that are not UTF-8 turns into its own replacement character.
  add({.name = "hidden, press, name not UTF-8",
       .visible = false,
       .foreground = 600,
       .expected = shown({"event shortcut-activated \"ge\uFFFD\uFFFD\""}),
       .flag_after = true});
  add({.name = "hidden, press, already flagged",
       .visible = false,
       .flag_before = true,
       .expected = shown({kGedit}),
       .flag_after = true});
  // The name is sent first, and the window is restored before its layer is set.
  add({.name = "minimized, press",
       .minimized = true,
       .expected = shown({kGedit, "unminimize"}),
       .flag_after = true});
  // The program does not report itself as the one in front, so the window shows without a
  // shortcut-activated event.
  add({.name = "hidden, press, own program in front",
       .visible = false,
       .foreground = 100,
       .expected = shown({}),
       .flag_after = true});
  // The release uses up the flag even though the window is hidden again by now; left set, it would
  // keep a later release from hiding.
  add({.name = "hidden, release after a showing press",
       .visible = false,
       .event = kRelease,
       .flag_before = true,
       .flag_after = false});
  add({.name = "hidden, stray release", .visible = false, .event = kRelease});
  // Shown and this program in front: a press only clears the flag.
  add({.name = "in front by process id", .foreground = 100, .flag_before = true});
  // Process 300 is not this one, but its name is also "lmx", and an equal name is enough.
  add({.name = "in front by executable name", .foreground = 300, .flag_before = true});
  add({.name = "names compare case-sensitively",
       .foreground = 500,
       .expected = shown({"event shortcut-activated \"LMX\""}),
       .flag_after = true});
  // Process 400 has no readable name, so the focus of the main window decides.
  add({.name = "foreground name unknown, main focused", .focused = true, .foreground = 400});
  // With no name to report, the window is shown without the shortcut-activated event.
  add({.name = "foreground name unknown, not focused",
       .foreground = 400,
       .expected = shown({}),
       .flag_after = true});
  add({.name = "no foreground window, main focused", .focused = true, .foreground = std::nullopt});
  // Focus wins even with gedit's process in front, as there is no own name to compare with.
  add({.name = "own name unknown, main focused", .focused = true, .own_name_known = false});
  add({.name = "own name unknown, not focused",
       .own_name_known = false,
       .expected = shown({kGedit}),
       .flag_after = true});
  // Shown behind another program.
  add({.name = "behind, no always-on-top", .expected = shown({kGedit}), .flag_after = true});
  // Only a JSON true switches it on; the text "true" gives set_always_on_top 0, and the target is
  // then ignored.
  add({.name = "behind, always-on-top as text counts as off",
       .settings = {{"alwaysOnTop", "true"}, {"displayTarget", "previous"}},
       .expected = shown({kGedit}),
       .flag_after = true});
  add({.name = "on top, target previous: counts as in front",
       .settings = {{"alwaysOnTop", true}, {"displayTarget", "previous"}},
       .flag_before = true});
  add({.name = "on top, cursor on the window's monitor", .settings = on_top_mouse});
  // Monitors are matched by rectangle alone: the name and the scale of 2.0 differ, yet the press
  // does nothing.
  add({.name = "on top, equal rectangles under other names",
       .settings = on_top_mouse,
       .window_monitor = Monitor{"other", kA.rect, 2.0}});
  // The window is on A and the cursor on B, so it is moved to B's top left corner, 1920,0.
  add({.name = "on top, cursor on another monitor: brought over",
       .settings = on_top_mouse,
       .cursor = Point{2000, 10},
       .expected = shown({kGedit}, true, {"set_position 1920,0"}),
       .flag_after = true});
  // The capital P makes this neither "previous", which would count as in front, nor "mouse", which
  // would move the window; it is shown where it is.
  add({.name = "on top, other target text, other monitor",
       .settings = {{"alwaysOnTop", true}, {"displayTarget", "Previous"}},
       .cursor = Point{2000, 10},
       .expected = shown({kGedit}, true),
       .flag_after = true});
  // When either monitor cannot be determined, the window counts as in front and the press leaves
  // it alone.
  add({.name = "on top, window monitor unknown",
       .settings = on_top_mouse,
       .cursor = Point{2000, 10},
       .window_monitor = std::nullopt});
  add({.name = "on top, cursor unknown", .settings = on_top_mouse, .cursor = std::nullopt});
  add({.name = "on top, cursor in a gap", .settings = on_top_mouse, .cursor = Point{5000, 5000}});
  // Releases while shown.
  add({.name = "release ending a showing press keeps it", .event = kRelease, .flag_before = true});
  // The flag is clear, so no press has just shown the window and the release may hide it.
  add({.name = "release of another press hides", .event = kRelease, .expected = kHidden});
  add({.name = "release while in front hides",
       .foreground = 100,
       .event = kRelease,
       .expected = kHidden});
  return r;
}

struct Harness {
  std::unique_ptr<fake::AppFixture> f;
  fake::Window* main = nullptr;
  lmx::ShownByPress flag;

  // Sets up an application with the store component and the given settings in it, listening for
  // the three events so that they can appear in the timeline.
  explicit Harness(const Json& settings) {
    shell::Builder b;
    b.plugin(std::make_unique<shell::StoreComponent>());
    f = std::make_unique<fake::AppFixture>(
        std::move(b), std::vector<std::string>{"lmx"}, [&settings](fake::AppFixture& fx) {
          fx.write_store(Json{{"settings", settings}});
          fx.listen({"window-visible", "window-hidden", "shortcut-activated"});
        });
    f->platform->monitor_list = {kA, kB};
    main = f->window("main");
  }
};

TEST(ShortcutHandler, EveryStateAndFactGivesItsActionsInOrder) {
  for (const auto& row : rows()) {
    Harness h(row.settings);
    h.main->visible = row.visible;
    h.main->minimized = row.minimized;
    h.main->focused = row.focused;
    h.main->monitor = row.window_monitor;
    h.f->platform->cursor = row.cursor;
    h.f->platform->foreground_pid = row.foreground;
    h.flag.value = row.flag_before;
    // Drops what the setup recorded, so the comparison covers this one call.
    h.main->timeline.clear();

    lmx::handle_global_shortcut(*h.f->app, row.event, h.flag, identity(row.own_name_known));

    EXPECT_EQ(h.main->timeline, row.expected) << row.name;
    EXPECT_EQ(h.flag.value, row.flag_after) << row.name;
    // Who is in front is asked on a press only: on X a release would wait
    // for the window manager to finish mapping the window a press showed.
    EXPECT_EQ(h.f->platform->foreground_queries, row.event == kPress ? 1 : 0) << row.name;
  }
}

TEST(ShortcutHandler, PressAndReleaseShowThenASecondPairHides) {
  // One flag runs through all four calls: the first press sets it, the first release clears it and
  // keeps the window, the second press leaves it clear, and so the second release hides.
  Harness h(Json::object());
  h.main->monitor = kA;
  h.f->platform->foreground_pid = 200;
  auto id = identity();
  lmx::handle_global_shortcut(*h.f->app, kPress, h.flag, id);
  lmx::handle_global_shortcut(*h.f->app, kRelease, h.flag, id);
  EXPECT_TRUE(h.main->visible);
  h.f->platform->foreground_pid = 100;  // the window now has the focus
  lmx::handle_global_shortcut(*h.f->app, kPress, h.flag, id);
  EXPECT_TRUE(h.main->visible);  // never hidden on a press
  lmx::handle_global_shortcut(*h.f->app, kRelease, h.flag, id);
  EXPECT_FALSE(h.main->visible);
  std::vector<std::string> events;
  for (const auto& [name, payload] : h.main->events) events.push_back(name);
  EXPECT_EQ(events,
            (std::vector<std::string>{"shortcut-activated", "window-visible", "window-hidden"}));
}

TEST(ShortcutHandler, WithoutAMainWindowNothingHappens) {
  Harness h(Json::object());
  // Reports the main window as destroyed, so the handler has nothing to show and must not set the
  // flag either.
  h.f->app->on_window_event(*h.main, shell::WindowEvent::Destroyed);
  h.main->timeline.clear();
  lmx::handle_global_shortcut(*h.f->app, kPress, h.flag, identity());
  EXPECT_TRUE(h.main->timeline.empty());
  EXPECT_FALSE(h.flag.value);
}

TEST(ShortcutHandler, TheActiveProcessNameComesFromTheForegroundProcess) {
  Harness h(Json::object());
  h.f->platform->foreground_pid = 200;
  EXPECT_EQ(lmx::get_active_process_name(*h.f->app, identity()), "gedit");
  // An unreadable process, process zero and no foreground window at all give the same answer: no
  // name.
  for (std::optional<int32_t> pid :
       {std::optional<int32_t>(400), std::optional<int32_t>(0), std::optional<int32_t>()}) {
    h.f->platform->foreground_pid = pid;
    EXPECT_EQ(lmx::get_active_process_name(*h.f->app, identity()), std::nullopt);
  }
}

}  // namespace
