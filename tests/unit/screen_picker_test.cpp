/*
 * Exercises the colour pick from the bare loop up to the full command. The loop tests feed a fake
 * sampler one scripted frame per pass and record through hooks the colours, bubble positions and
 * waits that come out. The command tests run that loop in place, so what it posts stays queued
 * until the fake platform is drained, and they then compare the reply and the calls made on the
 * two windows. The tests at the end go through the dispatcher instead, one of them with the loop
 * on a real thread that must stop when the program ends.
 */
#include "commands/system/screen_picker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app_fixture.hpp"
#include "lib/dispatcher.hpp"

namespace {

using fake::SamplerFrame;
using shell::Json;
using shell::Point;
using shell::Rgb;
using namespace std::chrono_literals;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kSky{0x38, 0xBD, 0xF8};
constexpr Rgb kBlack{0, 0, 0};

// The base frame of a script. The helpers below take a frame by value and return the changed copy,
// so they nest: left(escape(at(p))) is one pass that sees both the button and the key.
SamplerFrame at(Point p, Rgb c = kRed) {
  SamplerFrame f;
  f.cursor = p;
  f.color = c;
  return f;
}
SamplerFrame left(SamplerFrame f) {
  f.left = true;
  return f;
}
SamplerFrame escape(SamplerFrame f) {
  f.escape = true;
  return f;
}
SamplerFrame right(SamplerFrame f) {
  f.right = true;
  return f;
}
// Empties only the cursor; the frame keeps its colour and buttons, which lets a test show that a
// click in such a pass is ignored.
SamplerFrame no_cursor(SamplerFrame f) {
  f.cursor.reset();
  return f;
}
// A press and its release between two passes (a tap, `xdotool click`).
SamplerFrame tap(SamplerFrame f, unsigned button, Point where) {
  f.presses.push_back({button, where});
  return f;
}
// Another program holds the pointer.
SamplerFrame busy(SamplerFrame f) {
  f.pointer_free = false;
  return f;
}

// Runs the loop over scripted frames and records what it did.
struct LoopRun {
  // Shared with the sampler, which lives only inside run(); the counts and reads it collects can
  // still be checked afterwards.
  std::shared_ptr<fake::SamplerScript> script = std::make_shared<fake::SamplerScript>();
  std::vector<std::string> emitted;
  std::vector<Point> moves;

  shell::Result<std::string> run(std::vector<SamplerFrame> frames) {
    script->frames = std::move(frames);
    fake::ScreenSampler sampler(script);
    lmx::PickLoopHooks hooks;
    hooks.move_bubble = [this](Point p) { moves.push_back(p); };
    hooks.emit_color = [this](const std::string& c) { emitted.push_back(c); };
    // Waiting goes to the script instead of the clock, so the requested times end up in its
    // `waits` list and can be compared exactly.
    hooks.sleep = [this](std::chrono::milliseconds ms) { script->wait(ms); };
    return lmx::run_eyedropper_loop(sampler, hooks);
  }
};

// Folds both kinds of result into one string, so a table can expect "#38BDF8" or "error Cancelled"
// in the same column.
std::string outcome(const shell::Result<std::string>& r) { return r ? *r : "error " + r.error(); }

TEST(HexColor, TwoUpperCaseDigitsPerChannel) {
  EXPECT_EQ(lmx::hex_color(kSky), "#38BDF8");
  EXPECT_EQ(lmx::hex_color(kBlack), "#000000");
  // The channel 1 must come out as "01": without the padding the string would be shorter than
  // seven characters and its digits would shift between channels.
  EXPECT_EQ(lmx::hex_color({1, 0x0A, 255}), "#010AFF");
}

TEST(EyedropperLoop, ScriptedPassesEndInAPickOrACancel) {
  const Point p{40, 50};
  struct Case {
    const char* name;
    std::vector<SamplerFrame> frames;
    std::string outcome;
  };
  // Where a case must ignore a click, that frame is sky blue and a later red one picks, so the
  // expected #FF0000 also proves which of the two clicks was taken.
  const Case cases[] = {
      {"a click picks the colour under the cursor",
       {at(p, kSky), at(p, kSky), left(at(p, kSky))},
       "#38BDF8"},
      {"Escape cancels", {at(p), at(p), escape(at(p))}, "error Cancelled"},
      {"the right button cancels", {at(p), right(at(p))}, "error Cancelled"},
      {"a left button held at the start waits for its release and the next press picks",
       {left(at(p, kSky)), left(at(p, kSky)), at(p, kRed), left(at(p, kRed))},
       "#FF0000"},
      {"Escape in the same pass as the left button cancels",
       {at(p), left(escape(at(p)))},
       "error Cancelled"},
      {"the right button in the same pass as the left button cancels",
       {at(p), left(right(at(p)))},
       "error Cancelled"},
      {"a failed cursor read skips the pass, its click included",
       {at(p), left(no_cursor(at(p, kSky))), left(at(p, kRed))},
       "#FF0000"},
      {"a black pixel keeps both digits of every channel",
       {at(p, kBlack), left(at(p, kBlack))},
       "#000000"},
      {"a tap between two passes picks", {at(p), tap(at(p, kSky), 1, p)}, "#38BDF8"},
      {"a tap of the right button cancels", {at(p), tap(at(p), 3, p)}, "error Cancelled"},
      {"a middle button's tap is no pick",
       {at(p), tap(at(p, kSky), 2, p), left(at(p, kRed))},
       "#FF0000"},
      {"the first of several taps decides",
       {at(p), tap(tap(at(p), 3, p), 1, p)},
       "error Cancelled"},
      {"while another program holds the pointer a held button still picks",
       {busy(at(p)), busy(left(at(p, kSky)))},
       "#38BDF8"},
      {"a pixel that cannot be read counts as white",
       {at(p),
        [&] {
          auto f = left(at(p));
          // Here the cursor stays known and only the colour is missing, so unlike a failed cursor
          // read the pass counts and its click ends the pick.
          f.color.reset();
          return f;
        }()},
       "#FFFFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopRun run;
    EXPECT_EQ(outcome(run.run(c.frames)), c.outcome);
    // A loop that missed the deciding frame would carry on beyond the last one, even if it still
    // ended with the expected outcome.
    EXPECT_FALSE(run.script->done()) << "the loop ran past its script";
  }
}

TEST(EyedropperLoop, HoldsThePointerFromTheStartButtonsReleaseToTheEndAndReadsATapWhereItWas) {
  const Point cursor{40, 50};
  const Point pressed{44, 52};
  // Runs a script to its end and returns how often the pointer was taken and how often it was
  // given back.
  const auto held_during = [](std::vector<SamplerFrame> frames) {
    LoopRun run;
    (void)run.run(std::move(frames));
    return std::pair{run.script->grabs, run.script->releases};
  };
  // Taken once, after the button that started the pick was let go; taken
  // again at each pass while another program holds it; released at every end.
  EXPECT_EQ(held_during({left(at(cursor)), at(cursor), tap(at(cursor), 1, pressed)}),
            std::pair(1, 1));
  // Two passes find the pointer busy and the third gets it. Failed attempts are not counted, so
  // the pair is still 1 and 1.
  EXPECT_EQ(held_during({busy(at(cursor)), busy(at(cursor)), at(cursor), escape(at(cursor))}),
            std::pair(1, 1));
  // The pointer was never obtained here, so there must be no release either.
  EXPECT_EQ(held_during({busy(at(cursor)), busy(escape(at(cursor)))}), std::pair(0, 0));

  LoopRun run;
  EXPECT_EQ(outcome(run.run({at(cursor), tap(at(cursor, kSky), 1, pressed)})), "#38BDF8");
  // The frame has the cursor at 40,50 but the press at 44,52; the last pixel read must be the
  // pressed one, as the cursor may have moved on since.
  EXPECT_EQ(run.script->pixel_reads.back(), pressed);
}

TEST(EyedropperLoop, WaitsTenMillisecondsForTheReleaseThenSixteenBetweenPasses) {
  LoopRun run;
  const Point p{1, 1};
  // The first two frames still hold the starting button and cost 10 ms each. The third shows it
  // released, and it and the fourth are ordinary passes followed by 16 ms; the fifth picks and
  // ends without a wait.
  EXPECT_EQ(outcome(run.run({left(at(p)), left(at(p)), at(p), at(p), left(at(p))})), "#FF0000");
  EXPECT_EQ(run.script->waits, (std::vector<std::chrono::milliseconds>{10ms, 10ms, 16ms, 16ms}));
}

TEST(EyedropperLoop, AStillCursorEmitsOnceAndPlacesTheBubbleOnce) {
  LoopRun run;
  const Point p{300, 200};
  std::vector<SamplerFrame> frames(6, at(p, kSky));
  frames.push_back(left(at(p, kSky)));
  EXPECT_EQ(outcome(run.run(frames)), "#38BDF8");
  EXPECT_EQ(run.emitted, std::vector<std::string>{"#38BDF8"});
  // The bubble sits 18 pixels right of and below the cursor: 300 + 18 and 200 + 18.
  EXPECT_EQ(run.moves, std::vector<Point>{(Point{318, 218})});
  // Still, each pass reads one pixel (plus the first sample).
  EXPECT_EQ(run.script->pixel_reads.size(), 8U);
}

TEST(EyedropperLoop, EmitsOncePerColourChangeAndMovesOnlyWhenTheCursorMoves) {
  LoopRun run;
  EXPECT_EQ(outcome(run.run({
                at({10, 10}, kRed),
                at({10, 10}, kSky),
                at({11, 10}, kSky),
                at({11, 10}, kSky),
                at({11, 12}, kRed),
                left(at({11, 12}, kBlack)),
            })),
            "#000000");
  // The frames read red, sky, sky, sky, red, black, which makes four changes. The black of the
  // picking pass is emitted too, so the last colour shown equals the one returned.
  EXPECT_EQ(run.emitted, (std::vector<std::string>{"#FF0000", "#38BDF8", "#FF0000", "#000000"}));
  // The cursor has three distinct places, 10,10 then 11,10 then 11,12, each shifted by 18 both
  // ways; a change of colour alone moves nothing.
  EXPECT_EQ(run.moves, (std::vector<Point>{{28, 28}, {29, 28}, {29, 30}}));
}

TEST(EyedropperLoop, AFailedFirstReadEmitsNothingUntilAPassSucceeds) {
  LoopRun run;
  EXPECT_EQ(outcome(run.run({no_cursor(at({5, 5})), no_cursor(at({5, 5})), at({5, 5}, kSky),
                             at({5, 5}, kSky), escape(at({5, 5}))})),
            "error Cancelled");
  // The two frames without a cursor carry red, which must not appear; the third is the first to
  // succeed and gives both the colour and the place, 5 + 18 = 23.
  EXPECT_EQ(run.emitted, std::vector<std::string>{"#38BDF8"});
  EXPECT_EQ(run.moves, std::vector<Point>{(Point{23, 23})});
}

// The command over the fake desktop, its loop run in place.
struct PickFixture {
  fake::AppFixture f;
  std::shared_ptr<fake::SamplerScript> script = std::make_shared<fake::SamplerScript>();
  fake::Reply reply;

  PickFixture() {
    f.platform->sampler_script = script;
    f.listen({lmx::kEyedropperColorEvent});
    // Drops whatever start-up recorded on the windows, so the tests compare only what the pick
    // itself does.
    for (auto* w : {bubble(), main()}) {
      w->calls.clear();
      w->timeline.clear();
    }
  }
  fake::Window* bubble() const { return f.window("eyedropper"); }
  fake::Window* main() const { return f.window("main"); }

  // Starts the command with a responder that stores its envelope in `reply`. On return the loop is
  // over, unless the desktop's picker was asked, but what it posted still needs a drain() before
  // the reply and window changes can be checked.
  void pick(std::vector<SamplerFrame> frames) {
    script->frames = std::move(frames);
    shell::Responder responder("pick_screen_color", [this](Json e) {
      reply.done = true;
      reply.envelope = std::move(e);
    });
    lmx::PickRuntime rt;
    // Runs the work at once on the calling thread, which makes the order of calls the same on each
    // run and needs no joining.
    rt.spawn = [](const std::function<void()>& work) { work(); };
    rt.sleep = [s = script](std::chrono::milliseconds ms) { s->wait(ms); };
    lmx::pick_screen_color(*f.app, responder, rt);
  }
};

TEST(PickScreenColor, ShowsAClickThroughBubbleBesideTheCursorAndBringsMainBackAtTheEnd) {
  PickFixture t;
  // Starts main minimized, so that bringing it back has a visible effect to check at the end.
  t.main()->minimized = true;
  t.pick({at({100, 40}, kSky), left(at({100, 40}, kSky))});
  // Nothing visible happens on the worker: it all waits for the main loop.
  EXPECT_FALSE(t.reply.done);
  EXPECT_EQ(t.bubble()->calls, (std::vector<std::string>{"set_ignore_cursor_events 1",
                                                         "set_always_on_top 1", "show"}));
  t.f.platform->drain();

  EXPECT_EQ(t.reply.envelope, (Json{{"ok", true}, {"value", "#38BDF8"}}));
  // The timeline mixes events with calls to prove their order: click-through and always-on-top
  // come before the first show, the colour reaches the page before the bubble moves to 100 + 18,
  // 40 + 18, and hiding comes last.
  EXPECT_EQ(t.bubble()->timeline,
            (std::vector<std::string>{"set_ignore_cursor_events 1", "set_always_on_top 1", "show",
                                      "event eyedropper-color \"#38BDF8\"", "set_position 118,58",
                                      "show", "hide"}));
  EXPECT_FALSE(t.bubble()->visible);
  EXPECT_EQ(t.main()->calls, (std::vector<std::string>{"show", "unminimize", "set_focus"}));
  EXPECT_TRUE(t.main()->visible);
  EXPECT_FALSE(t.main()->minimized);
}

TEST(PickScreenColor, ACancelAlsoHidesTheBubbleAndShowsMain) {
  PickFixture t;
  t.pick({at({1, 1}), right(at({1, 1}))});
  t.f.platform->drain();
  EXPECT_EQ(t.reply.envelope, (Json{{"ok", false}, {"error", "Cancelled"}}));
  EXPECT_EQ(t.bubble()->calls.back(), "hide");
  EXPECT_EQ(t.main()->calls, (std::vector<std::string>{"show", "unminimize", "set_focus"}));
}

TEST(PickScreenColor, FailedBubbleRequestsDoNotStopThePick) {
  PickFixture t;
  // Makes the first request to the bubble fail. The check at index 1 shows that the next one,
  // always-on-top, is still made, and the pick goes on to its colour.
  t.bubble()->fail_next_request("the window is not realized");
  t.pick({at({1, 1}, kBlack), left(at({1, 1}, kBlack))});
  t.f.platform->drain();
  EXPECT_EQ(t.reply.envelope, (Json{{"ok", true}, {"value", "#000000"}}));
  EXPECT_EQ(t.bubble()->calls.at(1), "set_always_on_top 1");
}

// A Wayland session: the desktop's picker answers instead of the loop;
// where the desktop has none, the loop picks after all.
TEST(PickScreenColor, TheDesktopsOwnPickerAnswersWhereTheSessionHasOne) {
  using Kind = shell::DesktopPick::Kind;
  struct Case {
    shell::DesktopPick answer;
    Json envelope;
    bool main_back;  // the main window brought to the front
  };
  // Channels arrive as fractions of 1 and are scaled to 255, so 56/255 gives 38 in hex.
  // Out-of-range values are clamped, 1.5 to FF and -0.2 to 00, and a value that is not a number
  // becomes 00.
  const std::vector<Case> cases = {
      {{Kind::Picked, 56 / 255.0, 189 / 255.0, 248 / 255.0, ""},
       Json{{"ok", true}, {"value", "#38BDF8"}},
       true},
      {{Kind::Picked, 1.5, -0.2, std::nan(""), ""}, Json{{"ok", true}, {"value", "#FF0000"}}, true},
      {{Kind::Cancelled, 0, 0, 0, ""}, Json{{"ok", false}, {"error", "Cancelled"}}, true},
      {{Kind::Failed, 0, 0, 0, "the desktop could not pick a colour"},
       Json{{"ok", false}, {"error", "the desktop could not pick a colour"}},
       false},
      // No picker on this desktop: the loop reads the screen.
      {{Kind::Unavailable, 0, 0, 0, "no portal"}, Json{{"ok", true}, {"value", "#38BDF8"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.envelope.dump());
    PickFixture t;
    t.f.platform->desktop_picker_on = true;
    // Each case gets the same frames, but they matter only where the desktop has no picker and the
    // loop takes over.
    t.pick({at({100, 40}, kSky), left(at({100, 40}, kSky))});
    // Nothing of the program's own shows while the desktop picks.
    EXPECT_TRUE(t.bubble()->calls.empty());
    ASSERT_EQ(t.f.platform->desktop_picker.waiting.size(), 1u);
    // The test plays the desktop: it takes the one waiting request and answers it, then drains
    // what that answer posted.
    t.f.platform->desktop_picker.waiting.front()(c.answer);
    t.f.platform->drain();
    EXPECT_EQ(t.reply.envelope, c.envelope);
    // After a failure the main window must be left untouched, whereas a pick, a cancel and the
    // fallback loop each bring it back.
    EXPECT_EQ(!t.main()->calls.empty(), c.main_back);
  }
}

// Quit during a pick: the loop runs on its own thread, and the program
// (windows, components, main loop) goes away under it. The picker stops
// the loop and waits for it; nothing it posted runs, so no colour is
// answered (the dropped call says it ended without a reply).
TEST(PickScreenColor, TheProgramEndingStopsARunningPick) {
  auto f = std::make_unique<fake::AppFixture>([] {
    shell::Builder b;
    b.plugin(std::make_unique<lmx::ScreenPickerComponent>());
    b.invoke_handler(lmx::invoke_handler);
    return b;
  }());
  // The cursor rests and nothing is pressed: the loop runs until stopped.
  auto script = std::make_shared<fake::SamplerScript>();
  script->frames = {at({5, 5}, kSky)};
  f->platform->sampler_script = script;
  const size_t before = f->platform->posted_so_far();
  // Shared with the reply callback, because the answer arrives while the fixture is being
  // destroyed and is read after that.
  auto envelope = std::make_shared<Json>();
  shell::BridgeMessage m;
  m.cmd = "pick_screen_color";
  m.local_origin = true;
  m.reply = [envelope](Json e) { *envelope = std::move(e); };
  f->app->dispatch(f->app->get_window("main"), "main", std::move(m));
  // Waits up to 500 times 10 ms, about five seconds, for two more posts, which show that the loop
  // thread is really running before the program is taken down.
  for (int i = 0; i < 500 && f->platform->posted_so_far() < before + 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(f->platform->posted_so_far(), before + 2) << "the loop never ran";
  // Destroys the whole application with the loop still going. The envelope is compared only after
  // this returns, when the thread has ended.
  f.reset();
  EXPECT_EQ(*envelope,
            (Json{{"ok", false}, {"error", "Command pick_screen_color ended without a reply"}}));
}

TEST(PickScreenColor, WithoutASamplerNothingIsShownAndTheCallIsRejected) {
  // No sampler script is set on this platform, so the command has to give up before it touches
  // either window.
  fake::AppFixture f([] {
    shell::Builder b;
    b.plugin(std::make_unique<lmx::ScreenPickerComponent>());
    b.invoke_handler(lmx::invoke_handler);
    return b;
  }());
  f.window("eyedropper")->calls.clear();
  f.window("main")->calls.clear();
  // Through the dispatcher: the command is an asynchronous one and its
  // argument is the application.
  const auto r = f.call("main", "pick_screen_color");
  EXPECT_EQ(r.envelope, (Json{{"ok", false}, {"error", "no screen to sample"}}));
  EXPECT_TRUE(f.window("eyedropper")->calls.empty());
  EXPECT_TRUE(f.window("main")->calls.empty());
}

}  // namespace
