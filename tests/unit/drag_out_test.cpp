#include "commands/drag_out.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "app_fixture.hpp"

namespace {

using shell::Point;

// The window's frame in these tests: 200 x 100 at (100, 100), so its right
// edge is x = 300 and its bottom edge y = 200.
const shell::Rect kFrame{{100, 100}, {200, 100}};

struct MonitorRun {
  int polls = 0;
  std::vector<uint64_t> hides;
};

// Runs the monitor over a scripted pointer: poll n reads `pointer[n]` (the
// last entry repeats). `on_poll` runs in each wait, before the poll reads.
MonitorRun run_monitor(lmx::DragOutState& state, uint64_t session,
                       std::vector<std::optional<Point>> pointer, int max_polls = 1000,
                       const std::function<void(int)>& on_poll = {}) {
  auto script = std::make_shared<fake::SamplerScript>();
  for (int i = 0; i <= max_polls; ++i) {
    fake::SamplerFrame f;
    f.cursor = pointer.at(std::min<size_t>(static_cast<size_t>(i), pointer.size() - 1));
    script->frames.push_back(f);
  }
  fake::ScreenSampler sampler(script);
  MonitorRun run;
  lmx::DragOutMonitorHooks hooks;
  hooks.sleep = [&](std::chrono::milliseconds ms) {
    EXPECT_EQ(ms, lmx::kDragOutPoll);
    script->wait(ms);
    ++run.polls;
    if (on_poll) on_poll(run.polls);
  };
  hooks.hide = [&](uint64_t s) { run.hides.push_back(s); };
  lmx::run_drag_out_monitor(state, session, sampler, kFrame, hooks, max_polls);
  return run;
}

TEST(DragOutMonitor, HidesOnceThePointerLeavesTheFrame) {
  struct Case {
    const char* what;
    std::vector<std::optional<Point>> pointer;  // index 0 is before the first poll
    int polls;                                  // polls run
    bool hidden;
  };
  const Case cases[] = {
      {"inside, then out on the right",
       {Point{150, 150}, Point{150, 150}, Point{301, 150}},
       2,
       true},
      {"out at once, above", {Point{150, 150}, Point{150, 99}}, 1, true},
      {"out on the left", {Point{150, 150}, Point{99, 150}}, 1, true},
      {"edges and corners count as inside",
       {Point{150, 150}, Point{100, 100}, Point{300, 200}, Point{300, 100}, Point{100, 200},
        Point{300, 150}},
       20,
       false},
      {"an unreadable pointer skips the poll",
       {Point{150, 150}, std::nullopt, std::nullopt, Point{150, 201}},
       3,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lmx::DragOutState state;
    const uint64_t session = state.begin();
    const auto run = run_monitor(state, session, c.pointer, 20);
    EXPECT_EQ(run.polls, c.polls);
    if (c.hidden) {
      EXPECT_EQ(run.hides, std::vector<uint64_t>{session});
      // The hide closes the session when it has run, not the monitor.
      EXPECT_TRUE(state.is_current(session));
    } else {
      EXPECT_TRUE(run.hides.empty());
      EXPECT_FALSE(state.active());
    }
  }
}

TEST(DragOutMonitor, EndsAfterAThousandPollsAndClosesTheSession) {
  lmx::DragOutState state;
  const uint64_t session = state.begin();
  const auto run = run_monitor(state, session, {Point{150, 150}});
  EXPECT_EQ(run.polls, 1000);
  EXPECT_TRUE(run.hides.empty());
  EXPECT_FALSE(state.active());
}

TEST(DragOutMonitor, StopsWhenTheSessionIsClosedDuringAWait) {
  // A restore (or stop) during the third wait: the pointer already outside
  // by then is not acted on.
  lmx::DragOutState state;
  const uint64_t session = state.begin();
  const auto run = run_monitor(state, session,
                               {Point{150, 150}, Point{150, 150}, Point{150, 150}, Point{900, 900}},
                               1000, [&](int poll) {
                                 if (poll == 3) state.end();
                               });
  EXPECT_EQ(run.polls, 3);
  EXPECT_TRUE(run.hides.empty());

  // A newer session is left open by an older monitor ending.
  const uint64_t newer = state.begin();
  state.end(session);
  EXPECT_TRUE(state.is_current(newer));
  const auto old = run_monitor(state, session, {Point{150, 150}});
  EXPECT_EQ(old.polls, 0);
  EXPECT_TRUE(state.is_current(newer));
}

// The commands on the fake desktop; the monitor runs at once on the
// calling thread and its hide waits on the main loop.
struct DragOutDesk {
  fake::AppFixture f{fake::program_builder()};
  std::shared_ptr<lmx::DragOutState> state = std::make_shared<lmx::DragOutState>();
  fake::Window* main = f.window("main");

  DragOutDesk() {
    main->visible = true;
    main->position = {100, 100};
    main->size = {200, 100};
  }
  // Starts the monitor over this pointer script and runs it to its end.
  shell::Result<shell::Json> start(std::vector<Point> pointer) {
    auto script = std::make_shared<fake::SamplerScript>();
    for (const auto& p : pointer) {
      fake::SamplerFrame frame;
      frame.cursor = p;
      script->frames.push_back(frame);
    }
    f.platform->sampler_script = script;
    lmx::DragOutRuntime rt;
    rt.spawn = [](std::function<void()> work) { work(); };
    rt.sleep = [script](std::chrono::milliseconds ms) { script->wait(ms); };
    return lmx::start_drag_out_monitor(*f.app, *main, state, rt);
  }
};

TEST(DragOutCommands, TheHideWaitsForTheMainLoopAndYieldsToARestore) {
  {
    DragOutDesk d;
    ASSERT_EQ(d.start({{150, 150}, {150, 150}, {400, 150}}).value(), nullptr);
    EXPECT_TRUE(d.main->visible);  // not before the main loop runs the hide
    d.f.platform->drain();
    EXPECT_FALSE(d.main->visible);
    EXPECT_FALSE(d.state->active());
    EXPECT_TRUE(d.main->events.empty());  // no "window-hidden" for this hide
  }
  {
    // The drag ended (restore) between the monitor's tick and the hide.
    DragOutDesk d;
    ASSERT_TRUE(d.start({{150, 150}, {400, 150}}).ok());
    EXPECT_EQ(lmx::restore_drag_out_window(*d.main, *d.state), nullptr);
    d.f.platform->drain();
    EXPECT_TRUE(d.main->visible);
    EXPECT_EQ(d.main->calls, (std::vector<std::string>{"unminimize", "show", "set_focus"}));
  }
  {
    // A newer drag started before the old tick's hide ran: the old tick is
    // dropped.
    DragOutDesk d;
    ASSERT_TRUE(d.start({{150, 150}, {400, 150}}).ok());
    ASSERT_TRUE(d.start({{150, 150}, {150, 150}}).ok());
    d.f.platform->drain();
    EXPECT_TRUE(d.main->visible);
  }
}

TEST(DragOutCommands, RestoreOfAWindowNeverHiddenShowsAndFocusesIt) {
  fake::AppFixture f(fake::program_builder());
  auto* main = f.window("main");
  main->visible = true;
  main->minimized = true;
  EXPECT_EQ(f.call("main", "restore_drag_out_window").envelope, fake::ok(nullptr));
  EXPECT_EQ(main->calls, (std::vector<std::string>{"unminimize", "show", "set_focus"}));
  EXPECT_TRUE(main->visible);
  EXPECT_FALSE(main->minimized);
  EXPECT_TRUE(main->focused);
  EXPECT_EQ(f.call("main", "stop_drag_out_monitor").envelope, fake::ok(nullptr));
}

TEST(DragOutCommands, StartFailsWithoutAPointerToWatch) {
  fake::AppFixture f(fake::program_builder());
  EXPECT_EQ(f.call("main", "start_drag_out_monitor").envelope,
            fake::fail("Failed to start the drag-out monitor: no screen to sample"));

  DragOutDesk d;
  d.main->fail_position = "the window is gone";
  auto r = d.start({{150, 150}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Failed to get hwnd: the window is gone");
  EXPECT_FALSE(d.state->active());
}

}  // namespace
