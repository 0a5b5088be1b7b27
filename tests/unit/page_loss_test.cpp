#include "lib/page_loss.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app_fixture.hpp"
#include "lib/setup.hpp"
#include "lib/tray.hpp"
#include "lib/window_reset.hpp"
#include "shell/page_recovery.hpp"

namespace {

using shell::PageLoss;
using shell::PageLossReason;
using shell::PageRecovery;

// One step of a page's life: a loss at `at_ms` (with what is expected of
// it), or a call from the page (at_ms < 0).
struct Step {
  int64_t at_ms;
  int64_t pause_ms = 0;
  int in_a_row = 0;
  bool reloading = true;
};
constexpr Step kAnswer{-1};

// The page is never left for dead while it keeps coming back, however
// often it dies; the pause before a reload grows while the losses come
// soon after each other, and is given up on only when it keeps dying
// before it can make a single call.
TEST(PageRecoveryTest, ReloadsWithAGrowingPauseAndGivesUpOnlyOnAPageThatNeverStarts) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"killed four times in 25 s, answering between",
       {kAnswer,
        {0, 0, 1},
        kAnswer,
        {8000, 500, 2},
        kAnswer,
        {16000, 1000, 3},
        kAnswer,
        {24000, 2000, 4},
        kAnswer,
        {25000, 4000, 5}}},
      {"the pause stops growing",
       {kAnswer,       {0, 0, 1},    kAnswer,       {1, 500, 2},   kAnswer,
        {2, 1000, 3},  kAnswer,      {3, 2000, 4},  kAnswer,       {4, 4000, 5},
        kAnswer,       {5, 8000, 6}, kAnswer,       {6, 16000, 7}, kAnswer,
        {7, 30000, 8}, kAnswer,      {8, 30000, 9}, kAnswer,       {9, 30000, 10}}},
      {"a page that stayed up a minute starts the count again",
       {kAnswer,
        {0, 0, 1},
        kAnswer,
        {1000, 500, 2},
        kAnswer,
        {61000, 0, 1},
        kAnswer,
        {62000, 500, 2}}},
      {"six pages in a row that died before a call: given up",
       {{0, 0, 1},
        {10, 500, 2},
        {20, 1000, 3},
        {30, 2000, 4},
        {40, 4000, 5},
        {50, 8000, 6, false}}},
      {"a call between silent losses keeps it going",
       {kAnswer,
        {0, 0, 1},
        {10, 500, 2},
        {20, 1000, 3},
        {30, 2000, 4},
        {40, 4000, 5},
        kAnswer,
        {50, 8000, 6},
        {60, 16000, 7},
        {70, 30000, 8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageRecovery r;
    int n = 0;
    for (const Step& s : c.steps) {
      if (s.at_ms < 0) {
        r.answered();
        continue;
      }
      SCOPED_TRACE("loss " + std::to_string(++n));
      const PageLoss loss = r.lost(PageLossReason::Crashed, s.at_ms);
      EXPECT_EQ(loss.pause_ms, s.pause_ms);
      EXPECT_EQ(loss.in_a_row, s.in_a_row);
      EXPECT_EQ(loss.reloading, s.reloading);
      EXPECT_EQ(r.given_up(), !s.reloading);
    }
  }
}

shell::Builder page_loss_builder() {
  shell::Builder b = fake::program_builder();
  b.plugin(std::make_unique<lmx::PageLossComponent>());
  return b;
}

PageLoss loss(bool reloading, PageLossReason reason = PageLossReason::Crashed, int in_a_row = 1) {
  PageLoss l;
  l.reason = reason;
  l.in_a_row = in_a_row;
  l.reloading = reloading;
  return l;
}

// The page loaded again hears what happened once it listens (not before:
// it would miss it while it starts), and only once; what the dead page
// listened to is not sent to the new one unasked.
TEST(PageLoss, TheReloadedPageIsToldOnceItListens) {
  fake::AppFixture f(page_loss_builder());
  auto* w = f.window("main");
  f.app->listen("main", "window-visible");
  f.app->on_page_lost(*w, loss(true, PageLossReason::MemoryLimit, 3));
  f.app->emit("window-visible", nullptr);
  EXPECT_TRUE(w->events.empty());
  EXPECT_TRUE(f.platform->dialog_fake.messages.empty());

  f.app->listen("main", lmx::kPageReloadedEvent);
  ASSERT_EQ(w->events.size(), 1u);
  EXPECT_EQ(w->events[0].first, lmx::kPageReloadedEvent);
  EXPECT_EQ(shell::Json::parse(w->events[0].second),
            (shell::Json{{"reason", "memory"}, {"inARow", 3}}));
  f.app->unlisten("main", lmx::kPageReloadedEvent);
  f.app->listen("main", lmx::kPageReloadedEvent);
  EXPECT_EQ(w->events.size(), 1u);
  EXPECT_FALSE(f.app->page_given_up("main"));

  // The colour picker's bubble dies with the same process: the user hears
  // of the main window alone, once.
  f.app->on_page_lost(*f.window("eyedropper"), loss(true));
  f.app->on_page_lost(*f.window("eyedropper"), loss(false));
  f.app->listen("eyedropper", lmx::kPageReloadedEvent);
  EXPECT_TRUE(f.window("eyedropper")->events.empty());
  EXPECT_TRUE(f.platform->dialog_fake.messages.empty());
}

// A page given up on: the empty window goes and a native message says so;
// whatever would show the window (the tray's Show, a second launch, a
// window reset) offers a restart instead, one question at a time.
TEST(PageLoss, APageGivenUpOnIsToldAndShowingTheWindowOffersARestart) {
  const std::vector<std::pair<const char*, std::function<void(shell::App&)>>> shows = {
      {"tray", [](shell::App& app) { lmx::handle_tray_menu_event(app, "toggle"); }},
      {"second launch", [](shell::App& app) { lmx::on_second_instance(app, {"lmx"}, "/"); }},
      {"window reset", [](shell::App& app) { lmx::apply_window_reset(app); }},
  };
  for (const auto& [what, show] : shows) {
    SCOPED_TRACE(what);
    fake::AppFixture f(page_loss_builder());
    auto& dialogs = f.platform->dialog_fake;
    auto* w = f.window("main");
    w->show();
    f.app->on_page_lost(*w, loss(false));
    EXPECT_FALSE(w->visible);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, lmx::kPageLostTitle);
    EXPECT_EQ(dialogs.messages[0].kind, shell::MessageDialogOptions::Kind::Error);
    EXPECT_NE(dialogs.messages[0].message.find("not loaded again"), std::string::npos);
    EXPECT_TRUE(f.app->page_given_up("main"));

    dialogs.defer_messages = true;
    show(*f.app);
    show(*f.app);
    f.platform->drain();
    EXPECT_FALSE(w->visible);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].title, lmx::kRestartTitle);
    EXPECT_EQ(dialogs.messages[1].buttons, shell::MessageDialogOptions::Buttons::YesNo);
    ASSERT_EQ(dialogs.pending_messages.size(), 1u);
    EXPECT_FALSE(f.app->restart_requested());
    dialogs.pending_messages[0](true);
    EXPECT_TRUE(f.app->restart_requested());
    EXPECT_TRUE(f.platform->quit_called);
  }
}

// No: nothing happens, and the next Show asks again.
TEST(PageLoss, ARestartDeclinedIsOfferedAgainAtTheNextShow) {
  fake::AppFixture f(page_loss_builder());
  auto& dialogs = f.platform->dialog_fake;
  f.app->on_page_lost(*f.window("main"), loss(false));
  dialogs.answer_ok = false;
  lmx::handle_tray_menu_event(*f.app, "toggle");
  lmx::handle_tray_menu_event(*f.app, "toggle");
  EXPECT_EQ(dialogs.messages.size(), 3u);
  EXPECT_FALSE(f.app->restart_requested());
  EXPECT_FALSE(f.window("main")->visible);
}

}  // namespace
