#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "app_fixture.hpp"
#include "lib/dispatcher.hpp"
#include "shell/components/global_shortcut.hpp"
#include "shell/log.hpp"

namespace {

using shell::Json;

using fake::fail;
using fake::ok;

struct Commands : ::testing::Test {
  std::unique_ptr<fake::AppFixture> f;
  fake::Hotkeys* keys = nullptr;

  void SetUp() override {
    shell::set_log_prefix("[LMX] ");
    shell::Builder b;
    b.plugin(std::make_unique<shell::GlobalShortcutComponent>(
        [](shell::App&, const shell::Hotkey&, shell::HotkeyState) {}));
    b.invoke_handler(lmx::invoke_handler);
    f = std::make_unique<fake::AppFixture>(std::move(b));
    keys = &f->platform->hotkey_fake;
  }

  // The reply of update_global_shortcut and what it wrote to stdout.
  std::pair<Json, std::string> shortcut(const std::string& s) {
    testing::internal::CaptureStdout();
    auto r = f->call("main", "update_global_shortcut", {{"shortcut", s}});
    return {r.envelope, testing::internal::GetCapturedStdout()};
  }
};

const shell::Hotkey kCtrlShiftSpace{shell::kCtrl | shell::kShift, "Space"};

TEST_F(Commands, UpdateGlobalShortcutReplacesTheOneRegistration) {
  EXPECT_EQ(shortcut("Control+Shift+Space"),
            std::make_pair(ok(), std::string("[LMX] Shortcut updated to: Control+Shift+Space\n")));
  EXPECT_EQ(keys->grabbed, std::vector<shell::Hotkey>{kCtrlShiftSpace});

  // The same string again: released and grabbed again.
  EXPECT_EQ(shortcut("Control+Shift+Space").first, ok());
  EXPECT_EQ(keys->grabbed, std::vector<shell::Hotkey>{kCtrlShiftSpace});

  // Another one replaces it.
  EXPECT_EQ(shortcut("Alt+KeyE").first, ok());
  EXPECT_EQ(keys->grabbed, (std::vector<shell::Hotkey>{{shell::kAlt, "KeyE"}}));

  // The empty string leaves none and logs nothing.
  EXPECT_EQ(shortcut(""), std::make_pair(ok(), std::string()));
  EXPECT_TRUE(keys->grabbed.empty());
}

TEST_F(Commands, ARefusedShortcutKeepsTheRegisteredOne) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Control+Shift+Bogus", "Invalid shortcut format: UnsupportedKey(\"Bogus\")"},
      {"Control++Space", "Invalid shortcut format: EmptyToken(\"Control++Space\")"},
      {"Control+Shift", "Invalid shortcut format: InvalidFormat(\"Control+Shift\")"},
  };
  ASSERT_EQ(shortcut("Control+Shift+Space").first, ok());
  for (const auto& [text, error] : cases) {
    EXPECT_EQ(shortcut(text), std::make_pair(fail(error), std::string())) << text;
    EXPECT_EQ(keys->grabbed, std::vector<shell::Hotkey>{kCtrlShiftSpace}) << text;
  }
  // The combination is held by another program: the earlier one is taken
  // again.
  keys->fail_grab = "BadAccess: the key is grabbed by another client";
  keys->defer = true;
  auto r = f->call("main", "update_global_shortcut", {{"shortcut", "Control+KeyE"}});
  EXPECT_FALSE(r.done);
  EXPECT_TRUE(keys->grabbed.empty());
  keys->answer("BadAccess: the key is grabbed by another client");
  f->platform->drain();
  ASSERT_EQ(keys->pending.size(), 1u);
  EXPECT_EQ(keys->pending.front().first, kCtrlShiftSpace);
  keys->answer();
  EXPECT_EQ(keys->grabbed, std::vector<shell::Hotkey>{kCtrlShiftSpace});
}

// A desktop that asks the user before it binds a key answers late; the
// page's calls are not serialised, yet the desktop sees one change at a
// time, in the order of the calls, and the last one stays.
TEST_F(Commands, CallsWhileTheDesktopIsAskingWaitTheirTurn) {
  keys->defer = true;
  std::vector<std::string> replies;
  auto send = [&](const std::string& s) {
    shell::BridgeMessage m;
    m.cmd = "update_global_shortcut";
    m.args = {{"shortcut", s}};
    m.local_origin = true;
    m.reply = [&replies, s](const Json& e) { replies.push_back(s + " " + e.dump()); };
    f->app->dispatch(f->app->get_window("main"), "main", std::move(m));
  };
  testing::internal::CaptureStdout();
  send("Control+Shift+Space");
  send("");
  send("Alt+KeyE");
  ASSERT_EQ(keys->pending.size(), 1u);
  keys->answer();
  // The empty text released the first one; then the third is asked for.
  EXPECT_TRUE(keys->grabbed.empty());
  ASSERT_EQ(keys->pending.size(), 1u);
  EXPECT_EQ(keys->pending.front().first, (shell::Hotkey{shell::kAlt, "KeyE"}));
  keys->answer();
  EXPECT_EQ(keys->grabbed, (std::vector<shell::Hotkey>{{shell::kAlt, "KeyE"}}));
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "[LMX] Shortcut updated to: Control+Shift+Space\n[LMX] Shortcut updated to: Alt+KeyE\n");
  EXPECT_EQ(replies, (std::vector<std::string>{R"(Control+Shift+Space {"ok":true,"value":null})",
                                               R"( {"ok":true,"value":null})",
                                               R"(Alt+KeyE {"ok":true,"value":null})"}));
}

TEST_F(Commands, APressOfTheRegisteredShortcutReachesTheHandler) {
  int calls = 0;
  shell::Builder b;
  b.plugin(std::make_unique<shell::GlobalShortcutComponent>(
      [&calls](shell::App&, const shell::Hotkey&, shell::HotkeyState) { ++calls; }));
  b.invoke_handler(lmx::invoke_handler);
  fake::AppFixture app(std::move(b));
  testing::internal::CaptureStdout();
  EXPECT_EQ(
      app.call("main", "update_global_shortcut", {{"shortcut", "Control+Shift+Space"}}).envelope,
      ok());
  testing::internal::GetCapturedStdout();
  app.platform->hotkey_fake.press(kCtrlShiftSpace);
  app.platform->hotkey_fake.release(kCtrlShiftSpace);
  EXPECT_EQ(calls, 2);
}

TEST_F(Commands, AlwaysOnTopAndSizeActOnTheCallingWindow) {
  auto* eye = f->window("eyedropper");
  auto* main = f->window("main");
  main->calls.clear();
  eye->calls.clear();
  EXPECT_EQ(f->call("eyedropper", "set_always_on_top", {{"alwaysOnTop", true}}).envelope, ok());
  EXPECT_TRUE(eye->always_on_top);
  EXPECT_TRUE(main->calls.empty());
  eye->fail_next_request("not allowed");
  EXPECT_EQ(f->call("eyedropper", "set_always_on_top", {{"alwaysOnTop", false}}).envelope,
            fail("Failed to set always on top: not allowed"));
  EXPECT_TRUE(eye->always_on_top);

  EXPECT_EQ(f->call("main", "set_window_size", {{"width", 600.5}, {"height", 800}}).envelope, ok());
  EXPECT_EQ(main->calls.back(), "set_size 600.500000x800.000000");
  main->fail_next_request("gone");
  EXPECT_EQ(f->call("main", "set_window_size", {{"width", 600}, {"height", 800}}).envelope,
            fail("Failed to set window size: gone"));
  main->calls.clear();
  EXPECT_EQ(f->call("main", "set_window_size", {{"width", 0}, {"height", 800}}).envelope,
            fail("Failed to set window size: invalid window size 0.0 x 800.0"));
  EXPECT_EQ(f->call("main", "set_window_size", {{"width", 600}, {"height", -1}}).envelope,
            fail("Failed to set window size: invalid window size 600.0 x -1.0"));
  EXPECT_TRUE(main->calls.empty());
}

// A size no one can use is refused, by the program's command and by the
// window operation alike: 0.4 x 0.4 once made a 1 x 1 window that came
// back at every start. The floor is the settings page's smallest size, or
// the window's declared size where that is smaller (the colour strip).
TEST_F(Commands, WindowSizesNoOneCanUseAreRefused) {
  const struct {
    const char* label;
    double width;
    double height;
    std::string error;  // empty: accepted
  } cases[] = {
      {"main", 0.4, 0.4,
       "the window size 0.4 x 0.4 is too small to use (the smallest is 300 x 200)"},
      {"main", 299.5, 960,
       "the window size 299.5 x 960 is too small to use (the smallest is 300 x 200)"},
      {"main", 300, 200, ""},
      {"main", 40000, 960,
       "the window size 40000 x 960 is larger than a window can be (at most 32767 x 32767)"},
      {"eyedropper", 170, 48, ""},
      {"eyedropper", 170, 47,
       "the window size 170 x 47 is too small to use (the smallest is 170 x 48)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    auto* w = f->window(c.label);
    w->calls.clear();
    const Json size = {{"width", c.width}, {"height", c.height}};
    const auto command = f->call(c.label, "set_window_size", size).envelope;
    const auto operation = f->call(c.label, "plugin:window|set_size", size).envelope;
    if (c.error.empty()) {
      EXPECT_EQ(command, ok());
      EXPECT_EQ(operation, ok());
      EXPECT_EQ(w->calls.size(), 2u);
    } else {
      EXPECT_EQ(command, fail("Failed to set window size: " + c.error));
      EXPECT_EQ(operation, fail(c.error));
      EXPECT_TRUE(w->calls.empty());
    }
  }
}

TEST_F(Commands, ActiveProcessNameIsTheForegroundExecutableOrNull) {
  f->platform->foreground_pid = static_cast<int32_t>(::getpid());
  EXPECT_EQ(f->call("main", "get_active_process_name").envelope, ok("lmx_tests"));
  f->platform->foreground_pid = std::nullopt;
  EXPECT_EQ(f->call("main", "get_active_process_name").envelope, ok());
}

TEST_F(Commands, TrimWorkingSetMeasuresThisProcessAndTrimsFromTheThreshold) {
  // 128 MiB written by this process put the measured tree over the 80 MiB
  // threshold, so the command has to trim. (Below it, the decision and the
  // skip line are tested over a folder laid out like /proc.)
  std::vector<char> ballast(size_t{128} << 20);
  std::fill(ballast.begin(), ballast.end(), 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(f->call("main", "trim_working_set").envelope, ok());
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string head =
      "[LMX] Completed Working Set Trim for all LMX & WebView2 processes (from ";
  const std::string tail = " MB)\n";
  ASSERT_TRUE(out.starts_with(head) && out.ends_with(tail)) << out;
  const std::string mib = out.substr(head.size(), out.size() - head.size() - tail.size());
  ASSERT_FALSE(mib.empty()) << out;
  ASSERT_TRUE(std::all_of(mib.begin(), mib.end(), [](char c) { return c >= '0' && c <= '9'; }))
      << out;
  EXPECT_GE(std::stoul(mib), 128u);
  EXPECT_EQ(ballast[ballast.size() / 2], 1);
}

}  // namespace
